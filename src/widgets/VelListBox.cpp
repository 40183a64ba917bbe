// The list box.
#include "VelListBox.h"

#include <QEvent>
#include <QPainter>
#include <QStyledItemDelegate>

namespace {

// Gives every row the list's ItemHeight and, in ExtendedDraw, hands the painting to OnDrawItem.
class TVelListDelegate : public QStyledItemDelegate {
public:
    explicit TVelListDelegate(TVelListBox* list) : QStyledItemDelegate(list), list_(list) {}

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        QSize s = QStyledItemDelegate::sizeHint(option, index);
        s.setHeight(list_->ItemHeight());
        return s;
    }

    void paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        QStyleOptionViewItem opt(option);
        const bool selected = opt.state & QStyle::State_Selected;
        // With ShowSelection off, selected and focused rows draw as plain ones in both modes.
        if (!list_->ShowSelection()) opt.state &= ~(QStyle::State_Selected | QStyle::State_HasFocus);
        // Either ExtendedDraw off or no OnDrawItem falls back to the style's own item painting.
        if (!list_->ExtendedDraw() || !list_->OnDrawItem) {
            QStyledItemDelegate::paint(p, opt, index);
            return;
        }
        const bool highlight = selected && list_->ShowSelection();
        const QPalette& pal = list_->palette();
        // Saved and restored so the owner's pen, brush or clip changes stay inside this row.
        p->save();
        p->fillRect(opt.rect, highlight ? pal.highlight() : pal.base());
        p->setPen(highlight ? pal.color(QPalette::HighlightedText) : pal.color(QPalette::Text));
        list_->OnDrawItem(*p, index.row(), opt.rect, highlight);
        p->restore();
        // Tests the untouched option, since opt may have had its focus flag cleared.
        if (list_->ShowSelection() && (option.state & QStyle::State_HasFocus)) {
            p->save();
            QPen dots(pal.color(QPalette::Text), 1, Qt::DotLine);
            p->setPen(dots);
            p->setBrush(Qt::NoBrush);
            p->drawRect(opt.rect.adjusted(0, 0, -1, -1));
            p->restore();
        }
    }

private:
    TVelListBox* list_;
};

} // namespace

TVelListBox::TVelListBox(QWidget* parent) : QListWidget(parent) {
    setItemDelegate(new TVelListDelegate(this));
    setUniformItemSizes(true);
    // Fills the viewport with the Base colour, so the space below the last item matches the list.
    viewport()->setAutoFillBackground(true);
    viewport()->setBackgroundRole(QPalette::Base);
}

void TVelListBox::SetShowSelection(bool on) {
    showSelection_ = on;
    viewport()->update();
}

void TVelListBox::SetExtendedDraw(bool on) {
    extendedDraw_ = on;
    viewport()->update();
}

int TVelListBox::ItemHeight() const {
    const int h = std::max(18, fontMetrics().height());
    // Rounds up to even: a 19-pixel font gives 20, a 12-pixel one gives 18.
    return (h + 1) & ~1;
}

void TVelListBox::changeEvent(QEvent* event) {
    // Heights follow the font, so a font change lays the items out again.
    if (event->type() == QEvent::FontChange) doItemsLayout();
    QListWidget::changeEvent(event);
}
