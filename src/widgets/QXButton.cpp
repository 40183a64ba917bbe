// The drawn button: properties, mouse, accelerator and painting (the pictures are in QXButtonArt.cpp).
#include "QXButton.h"

#include <QApplication>
#include <QEvent>
#include <QFileInfo>
#include <QImageReader>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QShortcutEvent>
#include <QStringList>
#include <algorithm>

namespace {

// Indexed by TBtnStyle, so the order must match the enum exactly; BtnStyleName guards the index
// range.
constexpr const char* kStyleNames[kBtnStyleCount] = {"qxClear",
                                                     "qx3DBorder",
                                                     "qx3DFatBorder",
                                                     "qxDoubleBorder",
                                                     "qx3DFrame",
                                                     "qxChiseled",
                                                     "qxLowBeveled",
                                                     "qxHiBeveled",
                                                     "qx3DEllipse",
                                                     "qxDoubleEllipse",
                                                     "qxEllipse",
                                                     "qxRoundRect",
                                                     "qxRectangle",
                                                     "qxFrameBtn",
                                                     "qxPushBtn",
                                                     "qxGrad3DBorder",
                                                     "qxGrad3DFatBorder",
                                                     "qxGradDoubleBorder",
                                                     "qxGrad3DFrame",
                                                     "qxGradChiseled",
                                                     "qxGradLowBeveled",
                                                     "qxGradHiBeveled",
                                                     "qxGrad3DEllipse",
                                                     "qxGradDoubleEllipse",
                                                     "qxGradDoubleRectangle",
                                                     "qxGradDepressed",
                                                     "qxGradDoubleDepressed",
                                                     "qxDepressed",
                                                     "qxDoubleDepressed",
                                                     "qxBitMap"};

const QColor kLit(255, 255, 255);
const QColor kShade(128, 128, 128);

// The gradient styles form one contiguous range of the enum, values 15 to 26; inserting a style
// inside it would change this test.
bool IsGradientStyle(TBtnStyle s) {
    return s >= qxGrad3DBorder && s <= qxGradDoubleDepressed;
}

// A bevel of `depth` pixels inside `r`: raised (lit top-left) or sunken.
void Bevel(QPainter& p, QRect r, int depth, bool raised) {
    const QColor tl = raised ? kLit : kShade, br = raised ? kShade : kLit;
    // Each pass draws one ring and shrinks r by one pixel on every side, stopping early when the
    // rectangle collapses. The top and left lines stop one pixel short, so the bottom-right colour
    // owns the top-right and bottom-left corners.
    for (int i = 0; i < depth && r.width() > 1 && r.height() > 1; ++i) {
        p.setPen(tl);
        p.drawLine(r.left(), r.top(), r.right() - 1, r.top());
        p.drawLine(r.left(), r.top(), r.left(), r.bottom() - 1);
        p.setPen(br);
        p.drawLine(r.left(), r.bottom(), r.right(), r.bottom());
        p.drawLine(r.right(), r.top(), r.right(), r.bottom());
        r.adjust(1, 1, -1, -1);
    }
}

// An etched frame: a line of one colour with a line of the other one pixel right and below.
void Etched(QPainter& p, const QRect& r, bool chiseled) {
    const QColor first = chiseled ? kLit : kShade, second = chiseled ? kShade : kLit;
    p.setBrush(Qt::NoBrush);
    p.setPen(second);
    // The second colour goes one pixel right and down; the first is drawn over it at the origin.
    // Both rectangles are shrunk so they stay inside r.
    p.drawRect(r.adjusted(1, 1, -1, -1));
    p.setPen(first);
    p.drawRect(r.adjusted(0, 0, -2, -2));
}

// The rim of an ellipse: lit on the upper left half, shaded on the lower right.
void EllipseRim(QPainter& p, const QRect& r, int width, bool raised) {
    QPen pen(raised ? kLit : kShade, width);
    pen.setCapStyle(Qt::FlatCap);
    p.setBrush(Qt::NoBrush);
    // The arc rectangle is inset by half the pen width so the stroke stays inside r. Angles are in
    // sixteenths of a degree: 45 to 225 is the upper-left half, and 225 onward is the lower-right
    // half.
    const QRectF e = QRectF(r).adjusted(width / 2.0, width / 2.0, -width / 2.0 - 1, -width / 2.0 - 1);
    p.setPen(pen);
    p.drawArc(e, 45 * 16, 180 * 16);
    pen.setColor(raised ? kShade : kLit);
    p.setPen(pen);
    p.drawArc(e, 225 * 16, 180 * 16);
}

} // namespace

const char* BtnStyleName(TBtnStyle style) {
    // A value outside the enum gives an empty string, not an out-of-range read.
    return style >= 0 && style < kBtnStyleCount ? kStyleNames[style] : "";
}

bool IsEllipseStyle(TBtnStyle s) {
    return s == qx3DEllipse || s == qxDoubleEllipse || s == qxEllipse || s == qxGrad3DEllipse ||
           s == qxGradDoubleEllipse;
}

QString ButtonCaptionText(const QString& caption, const QKeySequence& speedKey, bool speedKeyOn) {
    const QString key = speedKey.toString(QKeySequence::NativeText);
    // With the switch on and a key with a text, "Open" becomes "Open = " followed by the key's
    // native text; otherwise the caption is unchanged.
    if (speedKeyOn && !key.isEmpty()) return caption + QStringLiteral(" = ") + key;
    return caption;
}

// Traced: "A&&B" gives "A&B", "&x" gives "x", and a trailing lone "&" is dropped. The index skips
// the character after each "&" once it has been handled.
QString StripAccelerator(const QString& line) {
    QString out;
    for (int i = 0; i < line.size(); ++i) {
        if (line[i] == QLatin1Char('&')) {
            if (i + 1 < line.size() && line[i + 1] == QLatin1Char('&')) out += QLatin1Char('&');
            ++i;
            if (i < line.size() && line[i] != QLatin1Char('&')) out += line[i];
            continue;
        }
        out += line[i];
    }
    return out;
}

// ---------------------------------------------------------------- properties

TQXButton::TQXButton(QWidget* parent) : TVelGraphicControl(parent), pen_(QColor(0, 0, 0), 1) {
    // A new button starts 65 by 65.
    resize(65, 65);
}

void TQXButton::Changed() {
    update();
}

void TQXButton::SetCaption(const QString& caption) {
    caption_ = caption;
    // The accessible name is the shown caption without accelerator marks and with each "~" line
    // break turned into a space, so "&Open~File" reads "Open File".
    setAccessibleName(StripAccelerator(DisplayCaption()).replace(QLatin1Char('~'), QLatin1Char(' ')));
    UpdateAccelerator();
    Changed();
}

void TQXButton::UpdateAccelerator() {
    // The old shortcut is released first, so a changed caption leaves no stale accelerator;
    // shortcutId_ 0 means that none is grabbed.
    if (shortcutId_) releaseShortcut(shortcutId_);
    shortcutId_ = 0;
    // The key marked by "&" in the caption, if any, becomes a window-wide shortcut handled in
    // event().
    const QKeySequence mnemonic = QKeySequence::mnemonic(caption_);
    if (!mnemonic.isEmpty()) shortcutId_ = grabShortcut(mnemonic, Qt::WindowShortcut);
}

void TQXButton::SetFont(const QFont& f) {
    setFont(f);
    Changed();
}

void TQXButton::SetTextAlign(TBtnDirection align) {
    textAlign_ = align;
    Changed();
}

void TQXButton::SetBtnStyle(TBtnStyle style) {
    // Values outside the enum are pulled to the first or the last style.
    style_ = std::clamp(style, qxClear, qxBitMap);
    Changed();
}

void TQXButton::SetColor(const QColor& c) {
    color_ = c;
    Changed();
}

void TQXButton::SetColor2(const QColor& c) {
    color2_ = c;
    Changed();
}

void TQXButton::SetPenColor(const QColor& c) {
    penColor_ = c;
    Changed();
}

void TQXButton::SetPen(const QPen& pen) {
    pen_ = pen;
    Changed();
}

void TQXButton::SetPenWidth(int width) {
    // A negative width becomes 0, which means no outline.
    pen_.setWidth(std::max(0, width));
    Changed();
}

void TQXButton::SetBrush(const QBrush& brush) {
    brush_ = brush;
    Changed();
}

void TQXButton::SetPattern(int pattern) {
    // 0 fills with brush_, 1 to 6 with the tiled pattern, and 7 with nothing (see FillBrush).
    pattern_ = std::clamp(pattern, 0, 7);
    Changed();
}

void TQXButton::SetTransparent(bool on) {
    transparent_ = on;
    Changed();
}

void TQXButton::SetDither(bool on) {
    dither_ = on;
    Changed();
}

void TQXButton::SetIcon(const QIcon& icon) {
    icon_ = icon;
    showIcon_ = true;
    Changed();
}

void TQXButton::SetShowIcon(bool on) {
    showIcon_ = on;
    Changed();
}

void TQXButton::SetAniIcon(const QString& fileName) {
    aniIcon_ = fileName;
    // compare() is nonzero when the suffix differs from "ani" in any case, so only files that are
    // not .ani are read. An .ani name, or a file that cannot be read, leaves icon_ unchanged.
    if (!fileName.isEmpty() &&
        QFileInfo(fileName).suffix().compare(QLatin1String("ani"), Qt::CaseInsensitive)) {
        // The first image of the file: the first icon of an icon file, or the picture itself.
        QImageReader reader(fileName);
        const QImage first = reader.read();
        if (!first.isNull()) icon_ = QIcon(QPixmap::fromImage(first));
    }
    showIcon_ = true;
    Changed();
}

void TQXButton::SetShowCursor(bool on) {
    showCursor_ = on;
    if (on)
        setCursor(Qt::PointingHandCursor);
    else
        unsetCursor();
}

void TQXButton::SetBitMapUp(const QPixmap& picture) {
    bitMapUp_ = picture;
    Changed();
}

void TQXButton::SetBitMapDown(const QPixmap& picture) {
    bitMapDown_ = picture;
    Changed();
}

void TQXButton::ModifyBitMapUp(const std::function<void(QPixmap&)>& change) {
    change(bitMapUp_);
    Changed();
}

void TQXButton::ModifyBitMapDown(const std::function<void(QPixmap&)>& change) {
    change(bitMapDown_);
    Changed();
}

void TQXButton::SetNumGlyphs(int n) {
    // Values below 1 become 1.
    numGlyphs_ = std::max(1, n);
}

void TQXButton::SetSpeedKey(const QKeySequence& key) {
    speedKey_ = key;
    // The caption is applied again because the shown text, the accessible name and the repaint all
    // depend on the speed key.
    SetCaption(caption_);
}

void TQXButton::SetSpeedKeyOn(bool on) {
    speedKeyOn_ = on;
    SetCaption(caption_);
}

// ---------------------------------------------------------------- mouse and accelerator

bool TQXButton::PressableAt(QPoint point) const {
    if (!rect().contains(point)) return false;
    if (!IsEllipseStyle(style_)) return true;
    // Inside the ellipse that fills the button: (x/a)^2 + (y/b)^2 <= 1 around its centre.
    const double a = width() / 2.0, b = height() / 2.0;
    // Coordinates are measured from the pixel centre. On a 65 by 65 button a = b = 32.5, so the
    // corner pixel gives 0.97 + 0.97 > 1 and is refused, while the centre pixel gives 0.
    const double x = point.x() + 0.5 - a, y = point.y() + 0.5 - b;
    return (x * x) / (a * a) + (y * y) / (b * b) <= 1.0;
}

bool TQXButton::event(QEvent* e) {
    // Only this button's own shortcut is handled. It raises OnClick when the button is enabled and
    // visible, and it is consumed even when the button is not.
    if (e->type() == QEvent::Shortcut && static_cast<QShortcutEvent*>(e)->shortcutId() == shortcutId_) {
        if (isEnabled() && isVisible() && OnClick) OnClick();
        return true;
    }
    return TVelGraphicControl::event(e);
}

void TQXButton::mousePressEvent(QMouseEvent* e) {
    // Every press clears the double-click flag. A press that is not left, or that falls outside
    // the shape, returns before the base handler and leaves the pressed state unchanged.
    lastDouble_ = false;
    if (e->button() != Qt::LeftButton || !PressableAt(e->position().toPoint())) return;
    pressed_ = true;
    // repaint rather than update, so the pressed look is on screen before the base handler runs
    // its callbacks.
    repaint();
    TVelGraphicControl::mousePressEvent(e);
}

void TQXButton::mouseDoubleClickEvent(QMouseEvent* e) {
    // A double click presses nothing; its release follows as usual.
    lastDouble_ = true;
    TVelGraphicControl::mouseDoubleClickEvent(e);
}

void TQXButton::mouseReleaseEvent(QMouseEvent* e) {
    // The pressed state is read before the base handler, whose callbacks may change or free the
    // button.
    const bool was = pressed_;
    // OnMouseUp may free the button (a drawer removed, a window opened): keep the wrapper safe.
    QPointer<TQXButton> self(this);
    TVelGraphicControl::mouseReleaseEvent(e);
    // If the button is gone, no member may be touched. If it was not pressed, there is nothing to
    // undo.
    if (!self || !was) return;
    pressed_ = false;
    // The area under a see-through button shows again in full.
    if (style_ == qxClear || transparent_ || pattern_ == 1) {
        if (QWidget* p = parentWidget()) p->update(geometry());
    }
    repaint();
}

// ---------------------------------------------------------------- painting

QRect TQXButton::InnerRect() const {
    QRect r = rect();
    const int w = pen_.width();
    // The frame button is inset 2 pixels and the push button 1. Other outlined styles are inset by
    // half the pen width, rounded up: a pen of 3 gives 2.
    if (style_ == qxFrameBtn) return r.adjusted(2, 2, -2, -2);
    if (style_ == qxPushBtn) return r.adjusted(1, 1, -1, -1);
    if (w > 0 && style_ != qxClear) {
        const int inset = (w + 1) / 2;
        r.adjust(inset, inset, -inset, -inset);
    }
    return r;
}

QBrush TQXButton::FillBrush() const {
    // Gradient styles get no brush because PaintFace fills their gradient separately; pattern 7
    // means no fill at all.
    if (pattern_ == 7 || IsGradientStyle(style_)) return Qt::NoBrush;
    // The pressed ellipse, round-rect, rectangle and frame-button styles fill black, and
    // PaintContent draws their text white to match.
    if (pressed_ && style_ >= qxEllipse && style_ <= qxFrameBtn) return QBrush(Qt::black);
    if (pattern_ >= 1 && pattern_ <= 6) {
        // Each tile pixel is recoloured: dark pixels become Color, and light ones (gray above 127)
        // become Color2, or fully transparent when Transparent is set.
        QImage tile = ButtonPattern(pattern_).convertToFormat(QImage::Format_ARGB32);
        for (int y = 0; y < tile.height(); ++y)
            for (int x = 0; x < tile.width(); ++x) {
                const bool white = qGray(tile.pixel(x, y)) > 127;
                // Transparent: the background shows where the pattern is white.
                tile.setPixel(x, y,
                              white ? (transparent_ ? qRgba(0, 0, 0, 0) : color2_.rgba()) : color_.rgba());
            }
        return QBrush(tile);
    }
    // Otherwise brush_ keeps its style but takes Color as its colour.
    QBrush b = brush_;
    b.setColor(color_);
    return b;
}

void TQXButton::PaintFace(QPainter& p, const QRect& inner) {
    const int w = pen_.width();
    if (w > 0)
        p.setPen(QPen(penColor_, w, pen_.style() == Qt::NoPen ? Qt::SolidLine : pen_.style(), Qt::SquareCap,
                      Qt::MiterJoin));
    else
        p.setPen(Qt::NoPen);
    // The unpressed frame button shows no fill, only its outline.
    p.setBrush(style_ == qxFrameBtn && !pressed_ ? QBrush(Qt::NoBrush) : FillBrush());
    // The outline is centred on the edge of the shape: a pen of width w covers the outer w pixels.
    const QRectF shape = w > 0 ? QRectF(rect()).adjusted(w / 2.0, w / 2.0, -w / 2.0, -w / 2.0)
                               : QRectF(rect()).adjusted(0, 0, -1, -1);
    // The clear style draws no face, only border and content.
    if (style_ == qxClear) return;
    if (style_ == qxFrameBtn) {
        // The pressed frame button fills its inner rectangle with the brush of FillBrush, which is
        // black here.
        if (pressed_) p.fillRect(inner, FillBrush());
        if (w > 0) p.drawRect(shape);
        return;
    }
    if (IsGradientStyle(style_)) {
        // The gradient runs horizontally across the inner rectangle and is clipped to an ellipse
        // for the gradient ellipse styles. The outline below then draws with no brush, since
        // FillBrush gives none for these styles.
        QLinearGradient g(inner.topLeft(), inner.topRight());
        g.setColorAt(0, color_);
        g.setColorAt(1, color2_);
        QPainterPath clip;
        if (IsEllipseStyle(style_))
            clip.addEllipse(QRectF(inner));
        else
            clip.addRect(QRectF(inner));
        p.save();
        p.setRenderHint(QPainter::Antialiasing, IsEllipseStyle(style_));
        p.fillPath(clip, g);
        p.restore();
    }
    if (style_ == qxRoundRect) {
        // The corners have a 10-pixel radius.
        p.drawRoundedRect(shape, 10, 10);
    } else if (IsEllipseStyle(style_)) {
        p.save();
        p.setRenderHint(QPainter::Antialiasing);
        p.drawEllipse(shape);
        p.restore();
    } else {
        p.drawRect(shape);
    }
}

void TQXButton::PaintBorder(QPainter& p, const QRect& inner) {
    // The bevel colours swap while pressed: lit top-left when up, sunken when down.
    const bool up = !pressed_;
    p.setBrush(Qt::NoBrush);
    switch (style_) {
    case qx3DBorder:
    case qxGrad3DBorder:
        Bevel(p, inner, 2, up);
        break;
    case qx3DFatBorder:
    case qxGrad3DFatBorder:
        Bevel(p, inner, 4, up);
        break;
    case qxDoubleBorder:
    case qxGradDoubleBorder:
        Bevel(p, inner, 1, up);
        Bevel(p, inner.adjusted(3, 3, -3, -3), 1, up);
        break;
    case qx3DFrame:
    case qxGrad3DFrame:
        // The 3D frame and the chiseled style use opposite etchings, and both swap when pressed.
        Etched(p, inner, !up);
        break;
    case qxChiseled:
    case qxGradChiseled:
        Etched(p, inner, up);
        break;
    case qxLowBeveled:
    case qxGradLowBeveled:
        Bevel(p, inner, 1, up);
        break;
    case qxHiBeveled:
    case qxGradHiBeveled:
        Bevel(p, inner, 3, up);
        // A 3-pixel bevel, then a one-pixel bevel of the opposite sense 3 pixels further in.
        Bevel(p, inner.adjusted(3, 3, -3, -3), 1, !up);
        break;
    case qx3DEllipse:
    case qxGrad3DEllipse:
        p.save();
        p.setRenderHint(QPainter::Antialiasing);
        EllipseRim(p, inner, 2, up);
        p.restore();
        break;
    case qxDoubleEllipse:
    case qxGradDoubleEllipse:
        p.save();
        p.setRenderHint(QPainter::Antialiasing);
        EllipseRim(p, inner, 2, up);
        // A second rim, 4 pixels inside the first, shaded the opposite way.
        EllipseRim(p, inner.adjusted(4, 4, -4, -4), 2, !up);
        p.restore();
        break;
    case qxPushBtn: {
        // The push button's edges: white and black outside, light and dark grey inside.
        const QRect r = rect().adjusted(0, 0, -1, -1);
        p.setPen(up ? kLit : Qt::black);
        p.drawLine(r.topLeft(), r.topRight());
        p.drawLine(r.topLeft(), r.bottomLeft());
        p.setPen(up ? Qt::black : kLit);
        p.drawLine(r.bottomLeft(), r.bottomRight());
        p.drawLine(r.topRight(), r.bottomRight());
        const QRect i = r.adjusted(1, 1, -1, -1);
        p.setPen(up ? QColor(0xDF, 0xDF, 0xDF) : kShade);
        p.drawLine(i.topLeft(), i.topRight());
        p.drawLine(i.topLeft(), i.bottomLeft());
        p.setPen(up ? kShade : QColor(0xDF, 0xDF, 0xDF));
        p.drawLine(i.bottomLeft(), i.bottomRight());
        p.drawLine(i.topRight(), i.bottomRight());
        break;
    }
    case qxGradDoubleRectangle:
        // Two one-colour rectangles, 3 pixels apart: shaded when up, lit while pressed.
        p.setPen(pressed_ ? kLit : kShade);
        p.drawRect(inner.adjusted(1, 1, -2, -2));
        p.drawRect(inner.adjusted(4, 4, -5, -5));
        break;
    case qxGradDepressed:
    case qxDepressed:
        // The depressed styles look sunken when up and raised while pressed.
        Bevel(p, inner, 2, !up);
        break;
    case qxGradDoubleDepressed:
    case qxDoubleDepressed:
        Bevel(p, inner, 4, !up);
        break;
    case qxBitMap: {
        const QPixmap& pic = pressed_ ? bitMapDown_ : bitMapUp_;
        // The picture is scaled into the inner rectangle; a null picture leaves the face as it is.
        if (!pic.isNull()) p.drawPixmap(inner, pic);
        break;
    }
    default:
        break;
    }
}

void TQXButton::PaintContent(QPainter& p, QRect inner) {
    // The content moves 2 pixels right and down while pressed, but only for styles 1 to 9 and 14
    // to 23. The bitmap style has its own offset below.
    const bool shift = pressed_ && ((style_ >= qx3DBorder && style_ <= qxDoubleEllipse) ||
                                    (style_ >= qxPushBtn && style_ <= qxGradDoubleEllipse));
    if (shift) inner.translate(2, 2);
    const int margin = IsEllipseStyle(style_) ? 12 : 6;
    const QStringList lines = DisplayCaption().split(QLatin1Char('~'));
    const QFontMetrics fm(font());
    const int lineHeight = fm.height();
    // Each "~" line takes one font height. The block is empty only when the caption is empty and
    // SpeedKeyOn is off, and then only the icon is drawn.
    const int blockHeight =
        caption_.isEmpty() && !speedKeyOn_ ? 0 : lineHeight * static_cast<int>(lines.size());
    const bool withIcon = showIcon_ && !icon_.isNull();
    // The icon is drawn at most 32 by 32.
    const QSize iconSize = withIcon ? icon_.actualSize(QSize(32, 32)) : QSize();
    int textLeft = inner.left() + margin, textRight = inner.right() + 1 - margin;
    int top = inner.top() + (inner.height() - blockHeight) / 2;
    if (withIcon) {
        QRect at(QPoint(), iconSize);
        // With left or right alignment the icon sits at that margin, centred vertically, and the
        // text keeps 4 pixels from it. Centred, icon and text form one vertical block with a
        // 3-pixel gap: with inner height 65, icon 32 and one 16-pixel line, the icon starts at 7
        // and the text at 42.
        if (textAlign_ == qxLeft) {
            at.moveTo(inner.left() + margin, inner.top() + (inner.height() - iconSize.height()) / 2);
            textLeft = at.right() + 1 + 4;
        } else if (textAlign_ == qxRight) {
            at.moveTo(inner.right() + 1 - margin - iconSize.width(),
                      inner.top() + (inner.height() - iconSize.height()) / 2);
            textRight = at.left() - 4;
        } else {
            const int both = iconSize.height() + (blockHeight ? 3 + blockHeight : 0);
            at.moveTo(inner.left() + (inner.width() - iconSize.width()) / 2,
                      inner.top() + (inner.height() - both) / 2);
            top = at.bottom() + 1 + 3;
        }
        icon_.paint(&p, at);
    }
    if (!blockHeight) return;
    // The text turns white on the black pressed fill, which is FillBrush for the ellipse-to-frame
    // styles and the box drawn per line for the clear style.
    const bool white = pressed_ && (style_ == qxClear || (style_ >= qxEllipse && style_ <= qxFrameBtn));
    const QColor text = white ? QColor(Qt::white) : palette().color(QPalette::WindowText);
    p.setFont(font());
    for (const QString& line : lines) {
        // The width is measured without the "&" marks, because TextShowMnemonic draws them as
        // underlines and not as characters.
        const int w = fm.horizontalAdvance(StripAccelerator(line));
        int x = textLeft;
        if (textAlign_ == qxCenter)
            x = withIcon ? inner.left() + (inner.width() - w) / 2 : textLeft + (textRight - textLeft - w) / 2;
        else if (textAlign_ == qxRight)
            x = textRight - w;
        int y = top;
        // The pressed bitmap style moves the text 3 pixels left and 2 down.
        if (pressed_ && style_ == qxBitMap) {
            x -= 3;
            y += 2;
        }
        if (pressed_ && style_ == qxClear) p.fillRect(QRect(x - 2, y, w + 4, lineHeight), Qt::black);
        p.setPen(text);
        // The box is one pixel wider than the measured text, with no clipping, so the last glyph
        // is never cut off.
        p.drawText(QRect(x, y, w + 1, lineHeight), Qt::TextShowMnemonic | Qt::TextDontClip | Qt::AlignLeft,
                   line);
        top += lineHeight;
    }
}

void TQXButton::Paint(QPainter& p) {
    // The face is painted first, then the border over it, then icon and text on top, all sharing
    // one inner rectangle.
    const QRect inner = InnerRect();
    PaintFace(p, inner);
    PaintBorder(p, inner);
    PaintContent(p, inner);
}
