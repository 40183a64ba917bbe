// TQXButton: the drawn button of the file cabinet drawers. A caption of several lines ("~" starts a
// new line, "&" underlines the next character and makes it the button's accelerator), an optional
// icon, thirty drawing styles and a pressed state that follows the left mouse button.
//
// Pressed state: a left press that is not a double click, inside the button (inside the ellipse that
// fills it for the ellipse styles), presses the button and raises OnMouseDown; any other press leaves
// it as it is and raises nothing. A release raises OnMouseUp first, then lets go of the button.
//
// The look of the decorative styles 2 to 28 is ours: bevels are white on the lit edges and mid grey
// on the shaded ones (swapped while pressed), gradients run from Color on the left to Color2 on the
// right. Displays have true colour, so Dither changes nothing.
#pragma once

#include "VelGraphic.h"

#include <QIcon>
#include <QKeySequence>
#include <QPixmap>
#include <QString>
#include <functional>

enum TBtnDirection { qxLeft, qxCenter, qxRight };

enum TBtnStyle {
    qxClear,
    qx3DBorder,
    qx3DFatBorder,
    qxDoubleBorder,
    qx3DFrame,
    qxChiseled,
    qxLowBeveled,
    qxHiBeveled,
    qx3DEllipse,
    qxDoubleEllipse,
    qxEllipse,
    qxRoundRect,
    qxRectangle,
    qxFrameBtn,
    qxPushBtn,
    qxGrad3DBorder,
    qxGrad3DFatBorder,
    qxGradDoubleBorder,
    qxGrad3DFrame,
    qxGradChiseled,
    qxGradLowBeveled,
    qxGradHiBeveled,
    qxGrad3DEllipse,
    qxGradDoubleEllipse,
    qxGradDoubleRectangle,
    qxGradDepressed,
    qxGradDoubleDepressed,
    qxDepressed,
    qxDoubleDepressed,
    qxBitMap
};
inline constexpr int kBtnStyleCount = 30;

// The name of a style as the code spells it ("qx3DBorder").
const char* BtnStyleName(TBtnStyle style);
bool IsEllipseStyle(TBtnStyle style);
// Styles from qxFrameBtn upward are the extended styles.
inline bool IsExtendedStyle(TBtnStyle style) {
    return style >= qxFrameBtn;
}

// The 8-by-8 fill patterns "P1" to "P6": black where the pattern draws, white where Color2 shows.
QImage ButtonPattern(int number);
// The drawer pictures: "FileClose" (a closed drawer) and "FileOpen" (the drawer pulled out), drawn by
// us at 58 by 50; any other name gives an empty picture.
QPixmap CabinetPicture(const QString& name);

// The caption as shown: `caption`, followed by " = " and the shortcut's text when `speedKeyOn` is set
// and the shortcut has a text.
QString ButtonCaptionText(const QString& caption, const QKeySequence& speedKey, bool speedKeyOn);
// One caption line without its accelerator marks ("&&" stays as one "&").
QString StripAccelerator(const QString& line);

class TQXButton : public TVelGraphicControl {
    Q_OBJECT
public:
    explicit TQXButton(QWidget* parent = nullptr);

    QString Caption() const { return caption_; }
    void SetCaption(const QString& caption);
    QFont Font() const { return font(); }
    void SetFont(const QFont& font);
    TBtnDirection TextAlign() const { return textAlign_; }
    void SetTextAlign(TBtnDirection align);
    TBtnStyle BtnStyle() const { return style_; }
    void SetBtnStyle(TBtnStyle style);
    QColor Color() const { return color_; }
    void SetColor(const QColor& c);
    QColor Color2() const { return color2_; }
    void SetColor2(const QColor& c);
    QColor PenColor() const { return penColor_; }
    void SetPenColor(const QColor& c);
    QPen Pen() const { return pen_; }
    void SetPen(const QPen& pen);
    // The outline's width (0: no outline).
    void SetPenWidth(int width);
    QBrush Brush() const { return brush_; }
    void SetBrush(const QBrush& brush);
    int Pattern() const { return pattern_; }
    void SetPattern(int pattern); // kept within 0..7
    bool Transparent() const { return transparent_; }
    void SetTransparent(bool on);
    bool Dither() const { return dither_; }
    void SetDither(bool on);
    QIcon Icon() const { return icon_; }
    void SetIcon(const QIcon& icon); // also sets ShowIcon
    bool ShowIcon() const { return showIcon_; }
    void SetShowIcon(bool on);
    QString AniIcon() const { return aniIcon_; }
    // A file that is not an ".ANI" file gives its first icon (or picture) to Icon; ShowIcon is set.
    void SetAniIcon(const QString& fileName);
    bool ShowCursor() const { return showCursor_; }
    void SetShowCursor(bool on);
    QPixmap BitMapUp() const { return bitMapUp_; }
    void SetBitMapUp(const QPixmap& picture);
    QPixmap BitMapDown() const { return bitMapDown_; }
    void SetBitMapDown(const QPixmap& picture);
    // Changes a picture in place; the button repaints afterwards.
    void ModifyBitMapUp(const std::function<void(QPixmap&)>& change);
    void ModifyBitMapDown(const std::function<void(QPixmap&)>& change);
    int NumGlyphs() const { return numGlyphs_; }
    void SetNumGlyphs(int n); // kept at 1 or more
    QKeySequence SpeedKey() const { return speedKey_; }
    void SetSpeedKey(const QKeySequence& key);
    bool SpeedKeyOn() const { return speedKeyOn_; }
    void SetSpeedKeyOn(bool on);

    bool Pressed() const { return pressed_; }
    // The last press was a double click (its release follows).
    bool LastPressWasDouble() const { return lastDouble_; }
    // Whether a left press at `point` presses the button (inside it; inside the ellipse for the
    // ellipse styles).
    bool PressableAt(QPoint point) const;
    // The text drawn: the caption with the shortcut when SpeedKeyOn.
    QString DisplayCaption() const { return ButtonCaptionText(caption_, speedKey_, speedKeyOn_); }

protected:
    void Paint(QPainter& painter) override;
    bool event(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    QRect InnerRect() const;
    void PaintFace(QPainter& p, const QRect& inner);
    void PaintBorder(QPainter& p, const QRect& inner);
    void PaintContent(QPainter& p, QRect inner);
    QBrush FillBrush() const;
    void Changed();
    void UpdateAccelerator();

    QString caption_;
    TBtnDirection textAlign_ = qxLeft;
    TBtnStyle style_ = qx3DBorder;
    QColor color_{0, 0, 255}, color2_{255, 255, 255}, penColor_{0, 0, 0};
    QPen pen_;
    QBrush brush_{Qt::SolidPattern};
    int pattern_ = 0;
    bool transparent_ = false, dither_ = false;
    QIcon icon_;
    bool showIcon_ = false;
    QString aniIcon_;
    bool showCursor_ = false;
    QPixmap bitMapUp_, bitMapDown_;
    int numGlyphs_ = 1;
    QKeySequence speedKey_;
    bool speedKeyOn_ = false;
    bool pressed_ = false, lastDouble_ = false;
    int shortcutId_ = 0;
};
