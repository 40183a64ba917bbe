// TLabel3D: an embossed label. The caption is drawn three times: in white moved by -Offset on both
// axes, in black moved by +Offset, then in the font colour in place; lsLowered swaps light and
// shadow. With AsButton the label behaves like a button face: a left press lowers it, moving with
// the button held lowers it inside and raises it outside, and the release raises it again.
#pragma once

#include <QLabel>
#include <functional>

enum TLabelStyle { lsRaised, lsLowered };

class TLabel3D : public QLabel {
    Q_OBJECT
public:
    explicit TLabel3D(QWidget* parent = nullptr);
    explicit TLabel3D(const QString& caption, QWidget* parent = nullptr);

    TLabelStyle LabelStyle() const { return style_; }
    void SetLabelStyle(TLabelStyle style);
    int Offset() const { return offset_; }
    void SetOffset(int offset);
    bool AsButton() const { return asButton_; }
    void SetAsButton(bool on);

    // The usual mouse events (with AsButton they come after the label's own press handling).
    std::function<void(QMouseEvent&)> OnMouseDown, OnMouseMove, OnMouseUp;
    std::function<void()> OnClick;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    TLabelStyle style_ = lsRaised;
    int offset_ = 1;
    bool asButton_ = false;
    bool held_ = false;
    TLabelStyle restStyle_ = lsRaised;
};
