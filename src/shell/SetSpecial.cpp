// The drawer dialog.
#include "SetSpecial.h"

#include "Guard.h"
#include "Help.h"
#include "Main.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

// The position in this array is the special-folder index kept in TDrawerRecord::SpecialFolder. It
// is also the row in ComboBox1, because the constructor adds the names in this order.
constexpr const char* kSpecialNames[kSpecialFolderCount] = {"Control Panel",
                                                            "Dial Up Networking",
                                                            "Desktop",
                                                            "Desktop Directory",
                                                            "Document Directory",
                                                            "Drives",
                                                            "Favorites",
                                                            "Fonts",
                                                            "Net Neighborhood",
                                                            "Net Neighborhood Directory",
                                                            "Printers",
                                                            "Programs",
                                                            "Recent Directory",
                                                            "Recycle Bin",
                                                            "StartMenu",
                                                            "Startup",
                                                            "Templates"};

// Makes a word-wrapped label for the long explanatory texts at the top of each page; `parent` owns
// it.
QLabel* Note(const char* text, QWidget* parent) {
    auto* l = new QLabel(QString::fromLatin1(text), parent);
    l->setWordWrap(true);
    return l;
}

} // namespace

const char* SpecialFolderName(int index) {
    // An out-of-range index gives an empty name instead of reading past the array.
    return index >= 0 && index < kSpecialFolderCount ? kSpecialNames[index] : "";
}

// `form_` may be null; BrowseBtnClick checks it before using it.
TSetSpecialForm::TSetSpecialForm(TMainForm* form) : QDialog(form), form_(form) {
    setObjectName(QStringLiteral("SetSpecialForm"));
    setWindowTitle(QStringLiteral("Special File Folder"));
    auto* top = new QVBoxLayout(this);
    PageControl1 = new QTabWidget(this);
    top->addWidget(PageControl1);

    // Each page widget is created without a parent; addTab later makes the tab widget its owner.
    auto* folder = new QWidget;
    auto* fl = new QGridLayout(folder);
    fl->addWidget(Note("File folder windows may be set to either a special Windows area (which may not be "
                       "modified) or to start at a particular directory (which may be modified).",
                       folder),
                  0, 0, 1, 2);
    // RadioButton1 and RadioButton2 have the same parent, `folder`, so Qt's automatic
    // exclusiveness for radio buttons makes them a single choice. LoadFrom still sets both
    // explicitly.
    RadioButton1 = new QRadioButton(QStringLiteral("Display file list starting at this directory:"), folder);
    RadioButton1->setObjectName(QStringLiteral("RadioButton1"));
    fl->addWidget(RadioButton1, 1, 0, 1, 2);
    Edit1 = new QLineEdit(folder);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    BrowseBtn = new QPushButton(QStringLiteral("&Browse..."), folder);
    BrowseBtn->setObjectName(QStringLiteral("BrowseBtn"));
    fl->addWidget(Edit1, 2, 0);
    fl->addWidget(BrowseBtn, 2, 1);
    RadioButton2 =
        new QRadioButton(QStringLiteral("Display the following Special Window Folder group:"), folder);
    RadioButton2->setObjectName(QStringLiteral("RadioButton2"));
    fl->addWidget(RadioButton2, 3, 0, 1, 2);
    ComboBox1 = new QComboBox(folder);
    ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
    // The rows are filled in array order, which keeps row index equal to special-folder index.
    for (const char* name : kSpecialNames)
        ComboBox1->addItem(QString::fromLatin1(name));
    fl->addWidget(ComboBox1, 4, 0, 1, 2);
    fl->addWidget(new QLabel(QStringLiteral("Name to appear on File Cabinet:"), folder), 5, 0, 1, 2);
    Edit2 = new QLineEdit(folder);
    Edit2->setObjectName(QStringLiteral("Edit2"));
    fl->addWidget(Edit2, 6, 0, 1, 2);
    PageControl1->addTab(folder, QStringLiteral("Folder"));

    auto* attrs = new QWidget;
    auto* al = new QVBoxLayout(attrs);
    al->addWidget(Note("This screen allows you to remove drives, directories, and selected files from being "
                       "viewed in the file folder window. ",
                       attrs));
    al->addWidget(new QLabel(QStringLiteral("Display Files having this file mask:"), attrs));
    MaskEdit = new QLineEdit(attrs);
    MaskEdit->setObjectName(QStringLiteral("MaskEdit"));
    al->addWidget(MaskEdit);
    accessDriveBtn = new QCheckBox(QStringLiteral("Bar access to drives"), attrs);
    accessDriveBtn->setObjectName(QStringLiteral("accessDriveBtn"));
    AccessDirBtn =
        new QCheckBox(QStringLiteral("Bar access to other directories (excluding sub-directories)"), attrs);
    AccessDirBtn->setObjectName(QStringLiteral("AccessDirBtn"));
    CheckBox1 = new QCheckBox(QStringLiteral("Bar acces to file mask"), attrs);
    CheckBox1->setObjectName(QStringLiteral("CheckBox1"));
    al->addWidget(accessDriveBtn);
    al->addWidget(AccessDirBtn);
    al->addWidget(CheckBox1);
    // The three appearance buttons live in their own group box, so they are exclusive among
    // themselves and independent of RadioButton1 and RadioButton2.
    auto* group = new QGroupBox(QStringLiteral("Appearance"), attrs);
    group->setObjectName(QStringLiteral("RadioGroup1"));
    auto* gl = new QVBoxLayout(group);
    FaceCabinet = new QRadioButton(QStringLiteral("File Cabinet "), group);
    FacePlain = new QRadioButton(QStringLiteral("Plain"), group);
    FaceTransparent = new QRadioButton(QStringLiteral("Transparent"), group);
    for (QRadioButton* b : {FaceCabinet, FacePlain, FaceTransparent})
        gl->addWidget(b);
    al->addWidget(group);
    al->addStretch(1);
    PageControl1->addTab(attrs, QStringLiteral("Attributes"));

    // OK and Cancel only close the dialog through accept and reject. The caller reads the controls
    // afterwards with StoreTo.
    auto* buttons =
        new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel | QDialogButtonBox::Help, this);
    top->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // Help shows topic 230 and does not close the dialog.
    connect(buttons, &QDialogButtonBox::helpRequested, this, [] { ShowHelpTopic(230); });
    // The browse click is wrapped in GuardHandler.
    connect(BrowseBtn, &QPushButton::clicked, this, [this] { GuardHandler([this] { BrowseBtnClick(); }); });
}

// Fills every control from the record. The record's Face selects the appearance button: 1 checks
// Plain, 0 checks Transparent, and any other value checks File Cabinet.
void TSetSpecialForm::LoadFrom(const TDrawerRecord& d) {
    // A SpecialFolder outside 0..16 shows as row 0.
    ComboBox1->setCurrentIndex(d.SpecialFolder >= 0 && d.SpecialFolder < kSpecialFolderCount ? d.SpecialFolder
                                                                                             : 0);
    Edit1->setText(QString::fromStdString(d.Directory));
    Edit2->setText(QString::fromStdString(d.Caption));
    AccessDirBtn->setChecked(d.BarDirectories);
    accessDriveBtn->setChecked(d.BarDrives);
    CheckBox1->setChecked(d.BarMask);
    RadioButton1->setChecked(d.OpenAtDirectory);
    RadioButton2->setChecked(!d.OpenAtDirectory);
    // An empty stored mask is shown as "*.*", the same default that StoreTo writes.
    MaskEdit->setText(QString::fromStdString(d.Mask.empty() ? "*.*" : d.Mask));
    (d.Face == 1 ? FacePlain : d.Face == 0 ? FaceTransparent : FaceCabinet)->setChecked(true);
}

// Directory and Caption are stored exactly as typed; only the mask is trimmed.
void TSetSpecialForm::StoreTo(TDrawerRecord& d) const {
    d.Directory = Edit1->text().toStdString();
    d.SpecialFolder = ComboBox1->currentIndex();
    // Directory mode is read from RadioButton1 alone; RadioButton2 is its complement.
    d.OpenAtDirectory = RadioButton1->isChecked();
    d.BarDirectories = AccessDirBtn->isChecked();
    d.BarDrives = accessDriveBtn->isChecked();
    d.Caption = Edit2->text().toStdString();
    d.BarMask = CheckBox1->isChecked();
    const std::string mask = MaskEdit->text().trimmed().toStdString();
    // A blank mask is stored as "*.*", so LoadFrom and StoreTo agree on the default.
    d.Mask = mask.empty() ? "*.*" : mask;
    // File Cabinet, or no appearance checked, stores 29. A loaded Face other than 0 or 1 therefore
    // comes back as 29.
    d.Face = FacePlain->isChecked() ? 1 : FaceTransparent->isChecked() ? 0 : 29;
}

void TSetSpecialForm::BrowseBtnClick() {
    // The directory selector starts from whatever Edit1 holds now.
    std::string dir = Edit1->text().toStdString();
    // With no main form, or when the selector is cancelled, Edit1 stays unchanged.
    if (!form_ || !form_->RunDirectorySelector("Enter a directory to view", dir)) return;
    Edit1->setText(QString::fromStdString(dir));
    // Picking a directory switches the drawer to directory mode, so the choice takes effect.
    RadioButton1->setChecked(true);
}
