// TPMultiMedia: the multimedia control of the preview. Shows a picture (decoded by our picture layer,
// ImageLib.h), plays sound and video through an attached media player bar, or moves a text
// (".SCM", ".CMS", MovingText.h).
//
// A picture is drawn at its own size from the top left corner, with scroll bars and a grab hand to
// drag it when it is larger than the control, or, with Stretch on, scaled to fill the control.
#pragma once

#include "ImageLib.h"
#include "MovingText.h"

#include <QAbstractScrollArea>
#include <QImage>
#include <QPixmap>
#include <functional>
#include <memory>
#include <string>

class QTimer;
class QVideoWidget;
class TMIMediaPlayer;

enum TLoadResolution { lColorVga, lMonoChrome, lColor16, lColor256, lColorTrue, lAutoMatic };
// Bits per pixel of a load resolution; lAutoMatic follows the screen's depth.
int LoadResolutionBits(TLoadResolution resolution, int screenDepth);

class TPMultiMedia : public QAbstractScrollArea {
    Q_OBJECT
public:
    explicit TPMultiMedia(QWidget* parent = nullptr);
    ~TPMultiMedia() override;

    // Loads and shows the named file; an empty name clears the control.
    void SetMediaName(const std::string& path);
    const std::string& MediaName() const { return mediaName_; }

    bool Stretch() const { return stretch_; }
    void SetStretch(bool on);
    bool Scrolling = true;
    bool AutoPlayMultiMedia = false;
    bool AutoRePlayMultiMedia = false;
    bool AutoHideMediaPlayer = true;
    bool ImageDither = false;
    TLoadResolution ImageReadRes = lAutoMatic;
    int TiffPage = 1;
    int ZoomBy = 10;
    // The player bar that sound and video go through (not owned; may be null).
    TMIMediaPlayer* MediaPlayer = nullptr;

    // Picture information of the last picture loaded.
    const TPictureInfo& PictureInfo() const { return info_; }
    const QImage& Picture() const { return picture_; }
    bool MovingText() const { return moving_ != nullptr; }

    // OnProgress(sender, progress 0..100, message, cancel): `cancel` set stops a picture decode.
    std::function<void(TPMultiMedia&, int, const std::string&, bool&)> OnProgress;
    // OnIlibError(sender, code, text); when empty an error box shows the text.
    std::function<void(TPMultiMedia&, int, const std::string&)> OnIlibError;

    // Steps of the moving text so far (for tests: the text clock advances them).
    void StepMovingText();
    int MovingTextX() const { return textX_; }
    int MovingTextY() const { return textY_; }
    int MovingTextLine() const { return textLine_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void Clear();
    void StopMedia();
    void LoadMedia(const std::string& ext);
    void LoadMovingText(const std::string& ext);
    void LoadPicture(const std::string& ext);
    void ReportError(int code);
    bool Progress(int percent);
    void MediaTick();
    void TextTick();
    void PrepareLine();
    void UpdateScrollBars();

    std::string mediaName_;
    QImage picture_;
    TPictureInfo info_;
    bool stretch_ = false;
    int loads_ = 0; // counts loads, so that a load overtaken by a nested one drops its result
    QTimer* mediaTimer_;
    QTimer* textClock_;
    QVideoWidget* video_ = nullptr;
    // Moving text.
    std::unique_ptr<TMovingText> moving_;
    QFont textFont_;
    QPixmap linePixmap_;
    int textX_ = 0, textY_ = 0, textLine_ = 0, ticks_ = 0;
    // Grab-hand dragging.
    bool grabbing_ = false;
    QPoint grabFrom_;
};
