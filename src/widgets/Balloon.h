// TBalloon: a speech balloon with a caption, the label of the message dialogs.
//
// A rounded rectangle in BackgroundColor with a black outline, inset by StemSize on the side named by
// StemPos; from the middle of that side (moved by StemOffset) a stem, StemWidth pixels to each side
// of the middle, reaches out to the control's edge. The caption is drawn inside the rectangle inset
// by XOffset and YOffset, word-wrapped, tabs expanded, aligned by Alignment, centred vertically.
#pragma once

#include <QColor>
#include <QLabel>
#include <QPointer>
#include <functional>

class QMouseEvent;

enum TStemPos { spLeft, spTop, spRight, spBottom };

// It is a label underneath, so its caption is the label's text (what tests and accessibility read);
// the label's own painting is replaced by the balloon.
class TBalloon : public QLabel {
    Q_OBJECT
public:
    explicit TBalloon(QWidget* parent = nullptr);

    QString Caption() const { return text(); }
    void SetCaption(const QString& caption);
    // Horizontal alignment of the caption: Qt::AlignLeft (default), Qt::AlignHCenter, Qt::AlignRight.
    Qt::Alignment Alignment() const { return alignment_; }
    void SetAlignment(Qt::Alignment alignment);
    // The control that takes the focus when the caption's accelerator is pressed.
    QWidget* FocusControl() const { return focusControl_; }
    void SetFocusControl(QWidget* control);
    // "&" marks an accelerator only when on (default off: "&" is shown as it is).
    bool ShowAccelChar() const { return showAccelChar_; }
    void SetShowAccelChar(bool on);
    // Without transparency the client area is first filled with the control's colour.
    bool Transparent() const { return transparent_; }
    void SetTransparent(bool on);

    int CornerSize = 16;
    QColor BackgroundColor = Qt::white;
    int XOffset = 5;
    int YOffset = 3;
    TStemPos StemPos = spLeft;
    int StemSize = 12;
    int StemWidth = 4;
    int StemOffset = 0;

    // The rectangle of the balloon's body and the one its caption is drawn in.
    QRect BodyRect() const;
    QRect TextRect() const;
    // The flags the caption is measured and drawn with.
    int TextFlags() const;

    void PaintTo(QPainter& painter);

    // The usual mouse events.
    std::function<void(QMouseEvent&)> OnMouseDown, OnMouseMove, OnMouseUp;
    std::function<void()> OnClick;

protected:
    void paintEvent(QPaintEvent* event) override;
    bool event(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void UpdateShortcut();

    Qt::Alignment alignment_ = Qt::AlignLeft;
    QPointer<QWidget> focusControl_;
    bool showAccelChar_ = false;
    bool transparent_ = false;
    int shortcutId_ = 0;
};
