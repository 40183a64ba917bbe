// The archive column chooser.
#include "SetZipDetails.h"

#include "Balloon.h"
#include "ErrorReport.h"
#include "FileEntry.h"
#include "Glyphs.h"
#include "Help.h"
#include "Modal.h"
#include "ModalResult.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// The boxes in the order they show, with their flags.
struct TBox {
    // This is a pointer to member, so one static table serves every form instance.
    QCheckBox* TSetZipDetailsForm::*box;
    TZipDetailItems flag;
};
// The table order is the order the boxes appear in. CheckBox1 is the Time box, listed fifth,
// because the pairing goes by member and not by name.
constexpr TBox kBoxes[] = {
    {&TSetZipDetailsForm::CheckBox2, zdCompSize}, {&TSetZipDetailsForm::CheckBox3, zdOrigSize},
    {&TSetZipDetailsForm::CheckBox4, zdCompPcnt}, {&TSetZipDetailsForm::CheckBox5, zdDate},
    {&TSetZipDetailsForm::CheckBox1, zdTime},     {&TSetZipDetailsForm::CheckBox6, zdAttr},
};

} // namespace

TSetZipDetailsForm::TSetZipDetailsForm(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("SetZipDetailsForm"));
    setWindowTitle(QStringLiteral("Set Archive File Details"));
    Balloon1 = new TBalloon(this);
    Balloon1->SetCaption(QStringLiteral("The file details that you have selected to display will only effect "
                                        "the currently active window.   "));
    Balloon1->setWordWrap(true);
    Balloon1->setMinimumSize(300, 48);
    auto* group = new QGroupBox(QStringLiteral("Display which file details?"), this);
    auto* boxes = new QVBoxLayout(group);
    // Each box is created inside the group and added to its column in call order, which sets the
    // order on screen.
    auto check = [&](const char* name, const char* caption) {
        auto* c = new QCheckBox(QString::fromLatin1(caption), group);
        c->setObjectName(QLatin1String(name));
        boxes->addWidget(c);
        return c;
    };
    CheckBox2 = check("CheckBox2", "Compressed &Size");
    CheckBox3 = check("CheckBox3", "&Original Size");
    CheckBox4 = check("CheckBox4", "Compression &Percentage");
    CheckBox5 = check("CheckBox5", "&Date");
    CheckBox1 = check("CheckBox1", "&Time");
    CheckBox6 = check("CheckBox6", "&Attributes");
    OKBtn = new QPushButton(GlyphOk(), QStringLiteral("OK"), this);
    CancelBtn = new QPushButton(GlyphCancel(), QStringLiteral("Cancel"), this);
    HelpBtn = new QPushButton(GlyphHelp(), QStringLiteral("&Help"), this);
    // Auto-default is off on every button so moving focus never changes the default. OK alone is
    // made default, so Enter accepts.
    for (QPushButton* b : {OKBtn, CancelBtn, HelpBtn}) {
        b->setAutoDefault(false);
        b->setMinimumWidth(80);
    }
    OKBtn->setDefault(true);
    auto* box = new QVBoxLayout(this);
    box->addWidget(Balloon1);
    box->addWidget(group);
    auto* row = new QHBoxLayout;
    row->addStretch();
    row->addWidget(OKBtn);
    row->addWidget(CancelBtn);
    row->addWidget(HelpBtn);
    box->addLayout(row);
    // The dialog closes with the mr codes that AskArchiveDetails compares against ExecModal's
    // result.
    connect(OKBtn, &QPushButton::clicked, this, [this] { done(mrOk); });
    connect(CancelBtn, &QPushButton::clicked, this, [this] { done(mrCancel); });
    connect(HelpBtn, &QPushButton::clicked, this, [] { ShowHelpTopic(231); });
}

void TSetZipDetailsForm::SetDetails(uint32_t bits) {
    // A box is checked when the bit of its flag is set; for example, the zdDate bit checks
    // CheckBox5. Bits that have no box are ignored.
    for (const TBox& b : kBoxes)
        (this->*b.box)->setChecked(bits & (1u << b.flag));
}

uint32_t TSetZipDetailsForm::Details() const {
    // The result always starts with zdName and adds one bit per checked box. With only Date
    // checked it is (1u << zdName) | (1u << zdDate). Other bits from SetDetails are not carried
    // over.
    uint32_t bits = 1u << zdName;
    for (const TBox& b : kBoxes)
        if ((this->*b.box)->isChecked()) bits |= 1u << b.flag;
    return bits;
}

bool AskArchiveDetails(uint32_t& bits) {
    try {
        TSetZipDetailsForm form;
        form.SetDetails(bits);
        // Cancel, or closing the window, leaves `bits` as it was.
        if (ExecModal(form) != mrOk) return false;
        bits = form.Details();
        return true;
    } catch (...) {
        ShowErrorReport(std::current_exception());
        return false;
    }
}
