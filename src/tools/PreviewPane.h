// TPreviewPane: the content of a file window's preview pane: the text viewer, the multimedia control
// on top of it, and the bottom bar with the information line, the progress bar, the media player
// bar, "Hex Mode", Cancel and Stretch. The main window puts one into each file window's ViewerPanel
// and previews through it (its PreviewFile service).
//
// Which display a file goes to and which parts of the bottom bar show is PreviewRoute, by the
// upper-cased extension: only ".WMF.ICO.BMP.PCX.JPG.PNG.TIF.MOV.AVI.MID.WAV.RMI.PCD.CMS.SCM" go to
// the multimedia control; every other file goes to the text viewer.
#pragma once

#include "FileViewer.h"
#include "MediaPlayer.h"
#include "PMultiMedia.h"

#include <QWidget>
#include <string>

class QCheckBox;
class QLabel;
class QProgressBar;
class QToolButton;

struct TPreviewRoute {
    bool Multimedia = false; // else the text viewer
    bool BottomBar = true;   // Panel8
    bool ProgressPanel = false;
    bool CancelBtn = false;
    bool StretchBtn = false;
    bool ButtonPanel = false; // Panel10, holding Cancel and Stretch
    bool HexBtn = false;
    bool operator==(const TPreviewRoute&) const = default;
};
TPreviewRoute PreviewRoute(const std::string& path);

class TPreviewPane : public QWidget {
    Q_OBJECT
public:
    explicit TPreviewPane(QWidget* parent = nullptr);

    TOvcFileViewer* TextViewer;
    TPMultiMedia* PMultiMedia1;
    QWidget* Panel8;  // bottom bar
    QWidget* Panel11; // information line, with the progress panel, the player bar and "Hex Mode"
    QLabel* InfoLabel;
    QWidget* Panel4; // progress panel
    QProgressBar* Gauge1;
    TMIMediaPlayer* MIMediaPlayer1;
    QCheckBox* HexBtn;
    QWidget* Panel10;
    QToolButton* CancelBtn;
    QToolButton* StretchBtn;

    // Previews a file (the window has checked that it is a file and that the pane shows).
    void PreviewFile(const std::string& path);
    // Lets go of everything shown: the text viewer is closed and the media name cleared.
    void Release();
    bool CancelRequest() const { return cancel_; }

    // ---- handlers ----
    void HexBtnClick();
    void StretchBtnClick();
    void CancelBtnClick();
    void PMultiMedia1Progress(TPMultiMedia& sender, int progress, const std::string& message,
                              bool& cancelProcess);
    void MIMediaPlayer1Click();

private:
    bool cancel_ = false;
};
