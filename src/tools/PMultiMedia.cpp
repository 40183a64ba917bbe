// TPMultiMedia: loading by extension, pictures with scrolling and stretch, media through the player
// bar, and the moving text on its clock.
#include "PMultiMedia.h"

#include "ErrorReport.h"
#include "Files.h"
#include "Find.h"
#include "Mci.h"
#include "MediaPlayer.h"
#include "WinPath.h"

#include <QApplication>
#include <QFileInfo>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QScreen>
#include <QScrollBar>
#include <QTimer>
#include <QVideoWidget>

namespace {

// Each tick of the text clock may move the moving text one pixel, so the line moves at most about
// 66 pixels a second.
constexpr int kTextClockMs = 15;
// The media timer polls the player twice a second to feed the progress handler and drive auto
// replay.
constexpr int kMediaTimerMs = 500;

// Takes the extension from the bare file name, dot included, in upper case. For example,
// "c:\pics\photo.jpg" gives ".JPG", and a name without a dot gives an empty string.
std::string ExtensionOf(const std::string& path) {
    const std::string name = Plat::WinFileName(path);
    const size_t dot = name.rfind('.');
    return dot == std::string::npos ? std::string() : Plat::UpperCase(name.substr(dot));
}

// Unpacks a packed colour: the low byte is red, the next byte green, the third byte blue. For
// example, 0x00FF8000 gives red 0x00, green 0x80 and blue 0xFF.
QColor FromColorRef(long c) {
    return QColor(static_cast<int>(c & 0xFF), static_cast<int>((c >> 8) & 0xFF),
                  static_cast<int>((c >> 16) & 0xFF));
}

// True only when the attribute query succeeds and the attribute bit tested here is clear. A
// missing path therefore counts as no file, and SetMediaName clears the control for it.
bool IsFile(const std::string& path) {
    uint32_t attr = 0;
    return Plat::GetFileAttributes(path, attr) == Plat::kErrSuccess && !(attr & 0x10);
}

// These extensions go to the player bar rather than the picture decoder.
bool IsMedia(const std::string& ext) {
    return ext == ".MID" || ext == ".RMI" || ext == ".AVI" || ext == ".MOV" || ext == ".WAV";
}

} // namespace

// Explicit resolutions map straight to a bit count. lAutoMatic falls through to the screen depth:
// a depth of 4 or less gives 4, a depth of 8 gives 8, and 16 or 32 give 24.
int LoadResolutionBits(TLoadResolution resolution, int screenDepth) {
    switch (resolution) {
    case lColorVga:
        return 0;
    case lMonoChrome:
        return 1;
    case lColor16:
        return 4;
    case lColor256:
        return 8;
    case lColorTrue:
        return 24;
    case lAutoMatic:
        break;
    }
    return screenDepth <= 4 ? 4 : screenDepth < 16 ? 8 : 24;
}

TPMultiMedia::TPMultiMedia(QWidget* parent)
    : QAbstractScrollArea(parent), mediaTimer_(new QTimer(this)), textClock_(new QTimer(this)) {
    setObjectName(QStringLiteral("PMultiMedia1"));
    setFrameShape(QFrame::NoFrame);
    viewport()->setBackgroundRole(QPalette::Window);
    viewport()->setAutoFillBackground(true);
    mediaTimer_->setInterval(kMediaTimerMs);
    textClock_->setInterval(kTextClockMs);
    connect(mediaTimer_, &QTimer::timeout, this, &TPMultiMedia::MediaTick);
    connect(textClock_, &QTimer::timeout, this, &TPMultiMedia::TextTick);
}

TPMultiMedia::~TPMultiMedia() {
    ++loads_; // a decode still waiting drops its result
}

// ---------------------------------------------------------------- loading

void TPMultiMedia::SetMediaName(const std::string& path) {
    // Each call takes a new load number. Anything that started before it and checks the counter
    // later sees a mismatch and drops its result.
    const int load = ++loads_;
    const QPointer<TPMultiMedia> alive(this);
    mediaName_ = path;
    Progress(0); // its handler may let events run: a newer load, or the end of this control
    // Progress(0) may have run events that destroyed the control or started a newer load. Either
    // case ends this call before it touches the player or the picture.
    if (!alive || load != loads_) return;
    if (MediaPlayer) MediaPlayer->Stop();
    // An empty name or a path that is not a plain file clears the picture and closes the player,
    // so nothing stale stays on screen.
    if (path.empty() || !IsFile(path)) {
        Clear();
        if (MediaPlayer) MediaPlayer->Close();
        return;
    }
    StopMedia();
    const std::string ext = ExtensionOf(path);
    if (IsMedia(ext)) return LoadMedia(ext);
    // A non-media file hides the player bar only when AutoHideMediaPlayer is set. Otherwise the
    // bar stays visible, but closed.
    if (MediaPlayer && AutoHideMediaPlayer) {
        MediaPlayer->Close();
        MediaPlayer->hide();
    }
    if (ext == ".SCM" || ext == ".CMS") return LoadMovingText(ext);
    LoadPicture(ext);
}

void TPMultiMedia::Clear() {
    // Stopping first removes any moving text, so paintEvent falls back to drawing the picture,
    // which is now null.
    StopMedia();
    picture_ = QImage();
    info_ = TPictureInfo{};
    UpdateScrollBars();
    viewport()->update();
}

void TPMultiMedia::StopMedia() {
    mediaTimer_->stop();
    textClock_->stop();
    moving_.reset();
    // The default palette undoes the background colour that LoadMovingText set.
    viewport()->setPalette(QPalette());
    if (video_) video_->hide();
    viewport()->update();
}

void TPMultiMedia::LoadMedia(const std::string& ext) {
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // Media loads only when a player bar is attached and a device is known for the extension
    // without its dot, for example "WAV". Otherwise the call only flashes the wait cursor and the
    // control keeps showing nothing.
    if (MediaPlayer && !Plat::MciDeviceOf(ext.substr(1)).empty()) {
        Clear();
        MediaPlayer->show();
        MediaPlayer->SetFileName(mediaName_);
        MediaPlayer->Open();
        if (ext == ".AVI" || ext == ".MOV") {
            // The video widget is created once as a child of the viewport and reused. It fills the
            // viewport here and again on each resize.
            if (!video_) video_ = new QVideoWidget(viewport());
            video_->setAspectRatioMode(stretch_ ? Qt::IgnoreAspectRatio : Qt::KeepAspectRatio);
            video_->setGeometry(viewport()->rect());
            video_->show();
            MediaPlayer->SetDisplay(video_);
        } else {
            MediaPlayer->SetDisplay(nullptr);
        }
        if (AutoPlayMultiMedia) MediaPlayer->Play();
        // Polling starts even without auto play, but MediaTick does nothing until the player plays
        // or auto replay is on.
        mediaTimer_->start();
    }
    QApplication::restoreOverrideCursor();
}

void TPMultiMedia::MediaTick() {
    if (!MediaPlayer || !(MediaPlayer->Playing() || AutoRePlayMultiMedia)) return;
    const int64_t length = MediaPlayer->Length();
    // The position is given as a rounded percentage of the length. For example, position 1495 of
    // length 3000 gives (149500 + 1500) / 3000 = 50. A zero length reports 0 instead of dividing
    // by it.
    const int percent =
        length > 0 ? static_cast<int>((MediaPlayer->Position() * 100 + length / 2) / length) : 0;
    Progress(percent);
    // With auto replay, reaching 100 rewinds and plays again, so the media loops.
    if (percent >= 100 && AutoRePlayMultiMedia) {
        MediaPlayer->Rewind();
        MediaPlayer->Play();
    }
}

void TPMultiMedia::LoadPicture(const std::string& ext) {
    // No new number is taken here. The load number from SetMediaName is reused, so a nested call
    // during a progress report makes this decode stop.
    const int load = loads_;
    const QPointer<TPMultiMedia> alive(this);
    const int bits = LoadResolutionBits(ImageReadRes, screen() ? screen()->depth() : 24);
    TPictureInfo info;
    int page = 1;
    int code = ReadPictureInfo(mediaName_, info);
    // TiffPage is clamped to the pages the file reports. For example, 5 in a 3-page file gives
    // page 3, and a file reporting 0 pages gives page 1.
    if (code == ilOk && ext == ".TIF") page = std::clamp(TiffPage, 1, std::max(1, info.Pages));
    QImage picture;
    if (code == ilOk)
        code =
            ReadPicture(mediaName_, ext == ".TIF" && info.BitsPerPixel < 4 ? 1 : bits, ImageDither, page,
                        picture, [&](int percent) { return alive && load == loads_ && Progress(percent); });
    if (!alive || load != loads_) return; // destroyed, or a newer load took over
    if (code != ilOk) {
        Clear();
        ReportError(code);
        return;
    }
    // For these formats the type text is the extension without its dot, and Colors is set to 0.
    if (ext == ".ICO" || ext == ".WMF") {
        info.TypeText = ext.substr(1);
        info.Colors = 0;
    }
    // The picture and its information are stored only after every check has passed, so a failed or
    // overtaken load leaves the previous state untouched.
    picture_ = picture;
    info_ = info;
    UpdateScrollBars();
    viewport()->update();
}

void TPMultiMedia::ReportError(int code) {
    // When OnIlibError is set, it alone handles the error and no error box appears.
    if (OnIlibError) return OnIlibError(*this, code, ImageLibErrorText(code));
    ShowError(ImageLibErrorText(code));
}

bool TPMultiMedia::Progress(int percent) {
    bool cancel = false;
    // The message is the whole text lower-cased, the path included. The handler reports
    // cancellation through its last argument.
    if (OnProgress) OnProgress(*this, percent, Plat::LowerCase("Reading " + mediaName_), cancel);
    return !cancel;
}

// ---------------------------------------------------------------- moving text

void TPMultiMedia::LoadMovingText(const std::string& ext) {
    Clear();
    std::string text;
    Plat::TFile f;
    uint64_t size = 0;
    if (f.Open(mediaName_, Plat::faccRead, Plat::fshReadWrite, Plat::fcOpenExisting) == Plat::kErrSuccess &&
        f.Size(size) == Plat::kErrSuccess) {
        // The read is capped at 1 << 20 bytes, so a larger file is parsed from its first 1 MiB
        // only. A file that fails to open or report its size leaves the text empty.
        text.resize(static_cast<size_t>(std::min<uint64_t>(size, 1 << 20)));
        size_t got = 0;
        f.Read(text.data(), text.size(), got);
        text.resize(got);
    }
    moving_ = std::make_unique<TMovingText>(ext == ".SCM" ? ParseScm(text) : ParseCms(text));
    QFont font(QString::fromStdString(moving_->FontName));
    // The pixel size comes from the absolute font height, at least 1. A positive FontSize then
    // sets a point size, which replaces the pixel size.
    font.setPixelSize(std::max(1, static_cast<int>(std::labs(moving_->FontHeight))));
    if (moving_->FontSize > 0) font.setPointSize(static_cast<int>(moving_->FontSize));
    // Without a style in the file, the style flags carry over from the previous moving-text font.
    if (moving_->Style) {
        font.setBold(moving_->Style->Bold);
        font.setItalic(moving_->Style->Italic);
        font.setUnderline(moving_->Style->Underline);
        font.setStrikeOut(moving_->Style->StrikeOut);
    } else {
        font.setBold(textFont_.bold());
        font.setItalic(textFont_.italic());
        font.setUnderline(textFont_.underline());
        font.setStrikeOut(textFont_.strikeOut());
    }
    textFont_ = font;
    QPalette pal = viewport()->palette();
    pal.setColor(QPalette::Window, FromColorRef(moving_->BackColor));
    viewport()->setPalette(pal);
    textLine_ = 0;
    ticks_ = 0;
    // PrepareLine must run before the clock starts, because TextTick moves a picture that
    // PrepareLine has built and placed.
    PrepareLine();
    textClock_->start();
    Progress(100); // loaded: the bar makes way for Stretch
}

// Draws the current line once into an off-screen picture and puts it at its starting place.
void TPMultiMedia::PrepareLine() {
    if (!moving_ || moving_->Lines.empty()) return;
    const QString line = QString::fromStdString(moving_->Lines[static_cast<size_t>(textLine_)]);
    const QFontMetrics fm(textFont_);
    // The picture is at least 1 by 1 pixel, so an empty line still gets a drawable picture.
    QPixmap pm(std::max(1, fm.horizontalAdvance(line)), std::max(1, fm.height()));
    pm.fill(FromColorRef(moving_->BackColor));
    QPainter p(&pm);
    p.setFont(textFont_);
    p.setPen(FromColorRef(moving_->FontColor));
    p.drawText(0, fm.ascent(), line);
    linePixmap_ = pm;
    const QSize area = viewport()->size();
    // A rising line starts just below the bottom edge, centred across. Any other line starts at
    // the right edge, centred vertically.
    if (moving_->Rising) {
        textX_ = (area.width() - pm.width()) / 2;
        textY_ = area.height();
    } else {
        textX_ = area.width();
        textY_ = (area.height() - pm.height()) / 2;
    }
}

void TPMultiMedia::TextTick() {
    if (!moving_) return;
    // The text moves on one tick out of Speed + 1. For example, Speed 2 moves it every third tick,
    // about every 45 ms. A negative Speed counts as 0, so the text moves on every tick.
    if (++ticks_ % (std::max(0L, moving_->Speed) + 1) != 0) return;
    StepMovingText();
}

void TPMultiMedia::StepMovingText() {
    if (!moving_) return;
    if (moving_->Rising) {
        // A rising line moves up one pixel per step. Once it is more than 5 pixels past the top
        // edge, the next line is prepared, and the last line wraps round to the first.
        if (--textY_ < -(linePixmap_.height() + 5)) {
            textLine_ = (textLine_ + 1) % static_cast<int>(moving_->Lines.size());
            PrepareLine();
        }
    } else if (--textX_ + linePixmap_.width() < 0) {
        textX_ = viewport()->width();
    }
    viewport()->update();
}

// ---------------------------------------------------------------- drawing and dragging

void TPMultiMedia::SetStretch(bool on) {
    stretch_ = on;
    if (video_) video_->setAspectRatioMode(on ? Qt::IgnoreAspectRatio : Qt::KeepAspectRatio);
    UpdateScrollBars();
    viewport()->update();
}

void TPMultiMedia::UpdateScrollBars() {
    // Scrolling applies only to a picture shown at its own size. With Stretch on, or with no
    // picture, both ranges are 0 and both bars are hidden.
    const bool scroll = Scrolling && !stretch_ && !picture_.isNull();
    const QSize area = viewport()->size();
    // For example, a 1000 x 600 picture in an 800 x 600 viewport gives a horizontal range of
    // 0..200 and a vertical range of 0. Only the horizontal bar is shown.
    horizontalScrollBar()->setRange(0, scroll ? std::max(0, picture_.width() - area.width()) : 0);
    verticalScrollBar()->setRange(0, scroll ? std::max(0, picture_.height() - area.height()) : 0);
    horizontalScrollBar()->setPageStep(area.width());
    verticalScrollBar()->setPageStep(area.height());
    setHorizontalScrollBarPolicy(scroll && picture_.width() > area.width() ? Qt::ScrollBarAlwaysOn
                                                                           : Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(scroll && picture_.height() > area.height() ? Qt::ScrollBarAlwaysOn
                                                                           : Qt::ScrollBarAlwaysOff);
    const bool draggable = scroll && (picture_.width() > area.width() || picture_.height() > area.height());
    // The open hand marks a draggable picture. mousePressEvent starts a drag only when this cursor
    // is set.
    viewport()->setCursor(draggable ? Qt::OpenHandCursor : Qt::ArrowCursor);
}

void TPMultiMedia::resizeEvent(QResizeEvent* event) {
    QAbstractScrollArea::resizeEvent(event);
    // The video is refitted to the viewport first, then the ranges are recomputed for the new
    // size.
    if (video_) video_->setGeometry(viewport()->rect());
    UpdateScrollBars();
}

void TPMultiMedia::paintEvent(QPaintEvent*) {
    QPainter p(viewport());
    // While text is moving, only the line picture is drawn, even if a picture is still held.
    if (moving_) {
        p.drawPixmap(textX_, textY_, linePixmap_);
        return;
    }
    if (picture_.isNull()) return;
    if (stretch_) {
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        p.drawImage(viewport()->rect(), picture_);
    } else {
        // The picture is shifted by the scroll values, so a horizontal value of 200 shows its
        // columns from 200 onwards.
        p.drawImage(-horizontalScrollBar()->value(), -verticalScrollBar()->value(), picture_);
    }
}

void TPMultiMedia::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton || viewport()->cursor().shape() != Qt::OpenHandCursor) return;
    grabbing_ = true;
    grabFrom_ = event->position().toPoint();
    viewport()->setCursor(Qt::ClosedHandCursor);
}

void TPMultiMedia::mouseMoveEvent(QMouseEvent* event) {
    if (!grabbing_) return;
    // Each move scrolls by the distance from the last point, so the picture follows the hand.
    // Dragging right by 10 pixels lowers the horizontal value by 10, and the scroll bar keeps the
    // value within its range.
    const QPoint at = event->position().toPoint(), d = at - grabFrom_;
    grabFrom_ = at;
    horizontalScrollBar()->setValue(horizontalScrollBar()->value() - d.x());
    verticalScrollBar()->setValue(verticalScrollBar()->value() - d.y());
    viewport()->update();
}

void TPMultiMedia::mouseReleaseEvent(QMouseEvent*) {
    if (!grabbing_) return;
    grabbing_ = false;
    // Rebuilding the scroll bars also puts back the open-hand cursor that the press replaced.
    UpdateScrollBars();
}
