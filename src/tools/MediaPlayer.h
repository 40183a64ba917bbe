// TMIMediaPlayer: the media player bar of the preview (sound and video), over Qt Multimedia.
//
// Emulates: the platform's MCI media player control as the preview uses it: a file name, open and
// close of the device, play, pause, stop, rewind, position and length in milliseconds, whether it
// plays, a display for video, and a click event for any of its buttons.
#pragma once

#include <QWidget>
#include <functional>
#include <memory>
#include <string>

class QAudioOutput;
class QMediaPlayer;
class QToolButton;
class QVideoWidget;

class TMIMediaPlayer : public QWidget {
    Q_OBJECT
public:
    enum TButton { btPlay, btPause, btStop, btBack };

    explicit TMIMediaPlayer(QWidget* parent = nullptr);
    ~TMIMediaPlayer() override;

    void SetFileName(const std::string& path) { fileName_ = path; }
    const std::string& FileName() const { return fileName_; }
    // Opens the device on the file (nothing plays yet); Close lets go of the file.
    void Open();
    void Close();
    bool IsOpen() const { return open_; }
    void Play();
    void Pause();
    void Stop();
    void Rewind();
    bool Playing() const;
    int64_t Position() const;
    int64_t Length() const;
    // Video goes to `display` (null: none).
    void SetDisplay(QVideoWidget* display);

    // Any button pressed (after it acted).
    std::function<void(TButton)> OnClick;

    QToolButton *PlayBtn, *PauseBtn, *StopBtn, *BackBtn;

private:
    void Clicked(TButton button);

    QMediaPlayer* player_ = nullptr;
    QAudioOutput* audio_ = nullptr;
    QVideoWidget* display_ = nullptr;
    std::string fileName_;
    bool open_ = false;
};
