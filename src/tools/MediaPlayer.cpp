// TMIMediaPlayer: the bar's buttons and the Qt media player beneath them.
#include "MediaPlayer.h"

#include "HostPath.h"

#include <QAudioOutput>
#include <QHBoxLayout>
#include <QMediaPlayer>
#include <QStyle>
#include <QToolButton>
#include <QUrl>
#include <QVideoWidget>

// Each of the four buttons is 24 by 20 pixels, sits in a margin-free row with 1 pixel between
// buttons, and reports its click through Clicked with its own TButton value.
TMIMediaPlayer::TMIMediaPlayer(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("MIMediaPlayer1"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(1);
    auto make = [&](const char* name, QStyle::StandardPixmap icon, const char* hint, TButton which) {
        auto* b = new QToolButton(this);
        b->setObjectName(QString::fromLatin1(name));
        b->setIcon(style()->standardIcon(icon));
        b->setToolTip(QString::fromLatin1(hint));
        b->setAutoRaise(false);
        b->setFixedSize(24, 20);
        // The lambda copies `which`, so each button keeps its own value after make returns.
        connect(b, &QToolButton::clicked, this, [this, which] { Clicked(which); });
        row->addWidget(b);
        return b;
    };
    PlayBtn = make("PlayBtn", QStyle::SP_MediaPlay, "Play", btPlay);
    PauseBtn = make("PauseBtn", QStyle::SP_MediaPause, "Pause", btPause);
    StopBtn = make("StopBtn", QStyle::SP_MediaStop, "Stop", btStop);
    BackBtn = make("BackBtn", QStyle::SP_MediaSkipBackward, "Back to the start", btBack);
    // The stretch after the buttons keeps them packed at the left end of the bar.
    row->addStretch(1);
}

TMIMediaPlayer::~TMIMediaPlayer() {
    // player_ is created with this widget as its parent, so Qt deletes it along with the widget;
    // only the stop is done here.
    if (player_) player_->stop();
}

// The media device is made on first use: most windows never play anything.
void TMIMediaPlayer::Open() {
    // Closing first stops any file already playing, and it leaves open_ false until the new source
    // is set.
    Close();
    if (!player_) {
        player_ = new QMediaPlayer(this);
        audio_ = new QAudioOutput(this);
        player_->setAudioOutput(audio_);
        // display_ may still be null here. A display set earlier through SetDisplay is attached at
        // creation.
        player_->setVideoOutput(display_);
    }
    // The stored file name goes through Plat::Resolve, and its host member is the local path the
    // player is given.
    const Plat::TResolved r = Plat::Resolve(fileName_);
    player_->setSource(QUrl::fromLocalFile(QString::fromStdString(r.host)));
    // open_ records only that a source was set. It does not mean the media has loaded.
    open_ = true;
}

void TMIMediaPlayer::Close() {
    if (player_) {
        player_->stop();
        // An empty URL releases the file from the player.
        player_->setSource(QUrl());
    }
    open_ = false;
}

void TMIMediaPlayer::Play() {
    // Play, Pause, Stop, Rewind and Playing test open_. It becomes true only after Open has
    // created player_, so they never dereference a null player.
    if (open_) player_->play();
}

void TMIMediaPlayer::Pause() {
    if (open_) player_->pause();
}

void TMIMediaPlayer::Stop() {
    if (open_) player_->stop();
}

void TMIMediaPlayer::Rewind() {
    if (open_) player_->setPosition(0);
}

bool TMIMediaPlayer::Playing() const {
    return open_ && player_->playbackState() == QMediaPlayer::PlayingState;
}

int64_t TMIMediaPlayer::Position() const {
    // Position and Length test player_ rather than open_. They return 0 only before the first
    // Open; after Close they return whatever the player reports.
    return player_ ? player_->position() : 0;
}

int64_t TMIMediaPlayer::Length() const {
    return player_ ? player_->duration() : 0;
}

void TMIMediaPlayer::SetDisplay(QVideoWidget* display) {
    display_ = display;
    // The display is stored even when no player exists yet, so the first Open attaches it.
    if (player_) player_->setVideoOutput(display);
}

void TMIMediaPlayer::Clicked(TButton button) {
    switch (button) {
    case btPlay:
        Play();
        break;
    case btPause:
        Pause();
        break;
    case btStop:
        Stop();
        break;
    case btBack:
        Rewind();
        break;
    }
    // OnClick runs after the button's action, so a handler already sees the new playback state.
    if (OnClick) OnClick(button);
}
