// TWaitForm: the small "please wait" window shown while files are split. No border, always on top,
// centred on the screen: a still image beside the text, and a second image that is shown and hidden
// on every tick of the timer (one second by default), so the picture blinks while the caller works
// (the caller processes pending events in its loop).
#pragma once

#include <QTimer>
#include <QWidget>

class QLabel;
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
    QTimer Timer1;

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void Timer1Timer();
};
