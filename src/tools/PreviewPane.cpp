// TPreviewPane: the pane's controls, its routes and its handlers.
#include "PreviewPane.h"

#include "Guard.h"
#include "WinPath.h"

#include <QApplication>
#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Gives the extension of the bare file name in upper case, dot included. For example, "notes.txt"
// gives ".TXT" and "README" gives an empty string.
std::string UpperExtension(const std::string& path) {
    const std::string name = Plat::WinFileName(path);
    const size_t dot = name.rfind('.');
    return dot == std::string::npos ? std::string() : Plat::UpperCase(name.substr(dot));
}

bool OneOf(const std::string& ext, std::initializer_list<const char*> list) {
    for (const char* e : list)
        if (ext == e) return true;
    return false;
}

} // namespace

TPreviewRoute PreviewRoute(const std::string& path) {
    // Every entry is four characters and begins with the only dot in it. A four-character
    // extension can therefore match only a whole entry; ".JP" is refused by the size check.
    static const std::string routed = ".WMF.ICO.BMP.PCX.JPG.PNG.TIF.MOV.AVI.MID.WAV.RMI.PCD.CMS.SCM";
    const std::string ext = UpperExtension(path);
    TPreviewRoute r;
    // Any other extension, or none, goes to the text viewer with the Hex checkbox.
    if (ext.size() != 4 || routed.find(ext) == std::string::npos) {
        r.HexBtn = true;
        return r;
    }
    r.Multimedia = true;
    // An icon gets no bottom bar. Sound and video get no progress panel and no Cancel; they show
    // Stretch instead. Of these, only ".AVI" keeps the button panel, so Stretch is visible for it
    // alone. Pictures start with the gauge and Cancel, and Stretch stays hidden until loading
    // ends.
    r.BottomBar = ext != ".ICO";
    r.ProgressPanel = !OneOf(ext, {".MOV", ".AVI", ".MID", ".WAV", ".RMI"});
    r.CancelBtn = r.ProgressPanel;
    r.StretchBtn = !r.ProgressPanel;
    r.ButtonPanel = !OneOf(ext, {".MOV", ".MID", ".WAV", ".RMI"});
    return r;
}

TPreviewPane::TPreviewPane(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("PreviewPane"));
    auto* top = new QVBoxLayout(this);
    top->setContentsMargins(0, 0, 0, 0);
    top->setSpacing(0);
    // The two displays fill the same place; the multimedia control lies on top while visible.
    auto* displays = new QWidget(this);
    // Both displays share cell 0, 0 of one grid, so they overlap exactly. PreviewFile raises the
    // multimedia control over the viewer when it is needed.
    auto* stack = new QGridLayout(displays);
    stack->setContentsMargins(0, 0, 0, 0);
    TextViewer = new TOvcFileViewer(displays);
    PMultiMedia1 = new TPMultiMedia(displays);
    stack->addWidget(TextViewer, 0, 0);
    stack->addWidget(PMultiMedia1, 0, 0);
    PMultiMedia1->hide();
    top->addWidget(displays, 1);

    Panel8 = new QWidget(this);
    Panel8->setObjectName(QStringLiteral("Panel8"));
    auto* bar = new QHBoxLayout(Panel8);
    bar->setContentsMargins(2, 1, 2, 1);
    bar->setSpacing(2);
    Panel11 = new QWidget(Panel8);
    Panel11->setObjectName(QStringLiteral("Panel11"));
    auto* info = new QHBoxLayout(Panel11);
    info->setContentsMargins(0, 0, 0, 0);
    InfoLabel = new QLabel(Panel11);
    InfoLabel->setObjectName(QStringLiteral("InfoLabel"));
    info->addWidget(InfoLabel, 1);
    Panel4 = new QWidget(Panel11);
    Panel4->setObjectName(QStringLiteral("Panel4"));
    auto* gauge = new QHBoxLayout(Panel4);
    gauge->setContentsMargins(0, 0, 0, 0);
    Gauge1 = new QProgressBar(Panel4);
    Gauge1->setObjectName(QStringLiteral("Gauge1"));
    Gauge1->setRange(0, 100);
    Gauge1->setValue(0);
    Gauge1->setFixedHeight(14);
    gauge->addWidget(Gauge1);
    info->addWidget(Panel4, 2);
    // The player bar sits beside the gauge, hidden until a media file is loaded.
    MIMediaPlayer1 = new TMIMediaPlayer(Panel11);
    MIMediaPlayer1->hide();
    info->addWidget(MIMediaPlayer1, 2);
    HexBtn = new QCheckBox(QStringLiteral("Hex Mode"), Panel11);
    HexBtn->setObjectName(QStringLiteral("HexBtn"));
    info->addWidget(HexBtn);
    bar->addWidget(Panel11, 1);
    Panel10 = new QWidget(Panel8);
    Panel10->setObjectName(QStringLiteral("Panel10"));
    auto* buttons = new QHBoxLayout(Panel10);
    buttons->setContentsMargins(0, 0, 0, 0);
    auto button = [&](const char* name, QStyle::StandardPixmap icon, const char* hint) {
        auto* b = new QToolButton(Panel10);
        b->setObjectName(QString::fromLatin1(name));
        b->setIcon(style()->standardIcon(icon));
        b->setToolTip(QString::fromLatin1(hint));
        b->setFixedSize(22, 20);
        buttons->addWidget(b);
        return b;
    };
    CancelBtn = button("CancelBtn", QStyle::SP_BrowserStop, "Cancel loading of image");
    StretchBtn = button("StretchBtn", QStyle::SP_TitleBarMaxButton, "Stretch image to fit screen");
    StretchBtn->setCheckable(true);
    bar->addWidget(Panel10);
    top->addWidget(Panel8);
    // The bottom bar stays hidden until the first preview decides its parts.
    Panel8->hide();

    // The pane owns the player bar and lends it to the multimedia control, which plays sound and
    // video through it.
    PMultiMedia1->MediaPlayer = MIMediaPlayer1;
    // Every handler runs inside GuardHandler, including the progress handler that the multimedia
    // control calls during a decode.
    PMultiMedia1->OnProgress = [this](TPMultiMedia& s, int p, const std::string& m, bool& c) {
        GuardHandler([&] { PMultiMedia1Progress(s, p, m, c); });
    };
    MIMediaPlayer1->OnClick = [this](TMIMediaPlayer::TButton) {
        GuardHandler([&] { MIMediaPlayer1Click(); });
    };
    connect(HexBtn, &QCheckBox::clicked, this, [this] { GuardHandler([&] { HexBtnClick(); }); });
    connect(StretchBtn, &QToolButton::clicked, this, [this] { GuardHandler([&] { StretchBtnClick(); }); });
    connect(CancelBtn, &QToolButton::clicked, this, [this] { GuardHandler([&] { CancelBtnClick(); }); });
}

void TPreviewPane::PreviewFile(const std::string& path) {
    // Clearing the flag keeps a Cancel from an earlier load from stopping this one.
    cancel_ = false;
    InfoLabel->clear();
    HexBtn->hide();
    TextViewer->Close();
    const TPreviewRoute r = PreviewRoute(path);
    if (r.Multimedia) {
        Panel8->setVisible(r.BottomBar);
        Panel4->setVisible(r.ProgressPanel);
        CancelBtn->setVisible(r.CancelBtn);
        StretchBtn->setVisible(r.StretchBtn);
        Panel10->setVisible(r.ButtonPanel);
        PMultiMedia1->show();
        PMultiMedia1->raise();
        // SetMediaName reports progress, and PMultiMedia1Progress lets events run, so the pane may
        // be destroyed before the call returns.
        const QPointer<TPreviewPane> alive(this);
        PMultiMedia1->SetMediaName(path);
        if (!alive) return; // the window went away while the picture loaded
        const TPictureInfo& info = PMultiMedia1->PictureInfo();
        // The label shows width, height and colours, for example "  640 x 480 x 256". A colour
        // count of 0 or less shows "16M".
        if (info.Width > 0)
            InfoLabel->setText(QString::fromStdString(
                "  " + std::to_string(info.Width) + " x " + std::to_string(info.Height) + " x " +
                (info.Colors <= 0 ? std::string("16M") : std::to_string(info.Colors))));
        return;
    }
    // For text, the bar shows only the label and the Hex checkbox.
    Panel8->show();
    Panel10->hide();
    Panel4->hide();
    MIMediaPlayer1->Close();
    MIMediaPlayer1->hide();
    PMultiMedia1->hide();
    // An empty name stops any moving text or media and drops the picture.
    PMultiMedia1->SetMediaName(""); // nothing moves or plays behind the text
    TextViewer->SetFileName(path);
    TextViewer->Open();
    HexBtn->show();
}

void TPreviewPane::Release() {
    TextViewer->Close();
    PMultiMedia1->SetMediaName("");
}

void TPreviewPane::HexBtnClick() {
    TextViewer->SetInHexMode(HexBtn->isChecked());
}

void TPreviewPane::StretchBtnClick() {
    PMultiMedia1->SetStretch(!PMultiMedia1->Stretch());
    StretchBtn->setChecked(PMultiMedia1->Stretch());
    const std::string name = PMultiMedia1->MediaName();
    // ".AVI" is searched for anywhere in the upper-cased name, not only at its end. Such a file is
    // reloaded from the start under the new setting: the empty name first stops and closes the
    // player.
    if (Plat::UpperCase(name).find(".AVI") != std::string::npos) {
        PMultiMedia1->SetMediaName("");
        PMultiMedia1->SetMediaName(name);
    }
}

void TPreviewPane::CancelBtnClick() {
    // Loading does not stop here. The next progress report reads this flag and hands it to the
    // decoder.
    cancel_ = true;
}

void TPreviewPane::PMultiMedia1Progress(TPMultiMedia&, int progress, const std::string&,
                                        bool& cancelProcess) {
    Gauge1->setValue(progress);
    const QPointer<TPreviewPane> alive(this);
    // Running events here repaints the gauge and lets a click on Cancel set the flag before it is
    // read below. The same events may destroy the pane, which the check below catches.
    QApplication::processEvents();
    if (!alive) return;
    // At the end of a load, or on cancel, the gauge resets and the progress panel gives way to
    // Stretch.
    if (cancel_ || progress == 100) {
        Gauge1->setValue(0);
        StretchBtn->show();
        CancelBtn->hide();
        Panel4->hide();
    }
    // TPMultiMedia::Progress turns this flag into false, which stops the picture decode.
    cancelProcess = cancel_;
}

void TPreviewPane::MIMediaPlayer1Click() {
    // A click on any player button enables Stretch.
    StretchBtn->setEnabled(true);
}
