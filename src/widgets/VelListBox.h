// TVelListBox: a list box with even item heights that follow the font (at least 18 pixels), the free
// part below the last item in the list's colour, and an owner-drawn mode (ExtendedDraw) in which the
// owner's OnDrawItem paints each item on a background that shows the selection when ShowSelection
// is on.
#pragma once

#include <QListWidget>
#include <functional>

class TVelListBox : public QListWidget {
    Q_OBJECT
public:
    explicit TVelListBox(QWidget* parent = nullptr);

    bool ShowSelection() const { return showSelection_; }
    void SetShowSelection(bool on);
    bool ExtendedDraw() const { return extendedDraw_; }
    void SetExtendedDraw(bool on);

    // The height of every item: the font's line height, at least 18, rounded up to even.
    int ItemHeight() const;

    // Owner drawing (ExtendedDraw on): paint item `index` into `rect`; the painter's pen is already
    // the text colour that fits the background.
    std::function<void(QPainter& painter, int index, const QRect& rect, bool selected)> OnDrawItem;

protected:
    void changeEvent(QEvent* event) override;

private:
    bool showSelection_ = true;
    bool extendedDraw_ = false;
};
