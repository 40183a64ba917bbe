// TWaitForm: the small "please wait" window shown while files are split. No border, always on top,
// centred on the screen: a still image beside the text, and a second image that is shown and hidden
// on every tick of the timer (one second by default), so the picture blinks while the caller works
// (the caller processes pending events in its loop).
//
// Work the user may stop shows, with SetCancellable, a status line and a "Cancel" button under the
// text (Escape presses it); the caller asks Cancelled() as it goes.
#pragma once

#include <QTimer>
#include <QWidget>

class QLabel;
class QPushButton;
class TVelImage;

class TWaitForm : public QWidget {
    Q_OBJECT
public:
    explicit TWaitForm(QWidget* parent = nullptr);

    int Interval() const { return Timer1.interval(); }
    void SetInterval(int milliseconds);

    TVelImage* Image1; // the still image
    TVelImage* Image2; // the blinking one
    QLabel* Label1;
    QLabel* StatusLabel;    // hidden unless cancellable
    QPushButton* CancelBtn; // hidden unless cancellable
    QTimer Timer1;

    void SetCancellable(bool on);
    void SetStatus(const QString& text);
    bool Cancelled() const { return cancelled_; }

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void Timer1Timer();
    bool cancelled_ = false;
    QSize plainSize_;
};
