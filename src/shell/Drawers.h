// The drawer bar: the file cabinet drawers along the right edge of the main window, their set-up
// mode (add, remove, bring to front, send to back, edit, drag, the move pad, resizing the bar) and
// what a click on a drawer opens.
//
// The drawers live in the main window's DrawerList (back-most first); each node owns its button, a
// TQXButton on the bar's surface, and keeps its record beside it. The bar only arranges them.
//
// Dragging: a drawer pressed in set-up mode follows the mouse as an outline of its size; released,
// it is placed where the outline is, as long as the outline lies inside the bar (left and top not
// before the bar's own). A release without a move leaves the drawer where it was and selects it.
#pragma once

#include "Config.h"

#include <QObject>
#include <QPoint>
#include <QRect>

class QHBoxLayout;
class QMouseEvent;
class QRubberBand;
class QTimer;
class QToolButton;
class QWidget;
class TMainForm;
class TQXButton;
class TQXStar;

// The rule of the outline: a drawer may be placed at `topLeft` of the bar's surface.
bool DrawerPlaceAllowed(QPoint topLeft);

// The size every drawer button has.
inline constexpr int kDrawerWidth = 58, kDrawerHeight = 50;

// Gives a button the look every drawer has (size, colour, pictures, outline, centred caption).
void DecorateDrawerButton(TQXButton& button);

class TDrawerBar : public QObject {
    Q_OBJECT
public:
    // Builds the tools (inside `setupPanel`), the splitter (into `body`, before the bar) and the
    // bar's surface inside the main window's ScrollBox1.
    TDrawerBar(TMainForm& form, QWidget* setupPanel, QHBoxLayout* body);

    // ---- controls ----
    QWidget* Panel2;
    QToolButton *SpeedButton6, *DelCabBtn, *CabBackBtn, *CabFrontBtn, *EditCabBtn;
    TQXStar* QXStar1;
    QWidget* Panel3;  // the splitter, shown in set-up mode
    QWidget* Surface; // the scroll box's content: the drawers sit on it

    // ---- state ----
    bool SetupMode() const { return setupMode_; }
    // The selected drawer's index in DrawerList (-1: none).
    int SelectedIndex() const;
    TQXButton* Button(const TDrawer& drawer) const;

    // ---- operations ----
    // Gives every drawer of DrawerList that has none its button (after the configuration is loaded).
    void Rebuild();
    // The drawer font of the settings on every drawer.
    void ApplyFont();
    // The drawer tools are enabled only while a drawer is selected.
    void ToolsRule();
    void EditBtnClick();      // "Setup" / "Done"
    void SpeedButton6Click(); // add
    void DelCabBtnClick();    // remove the selected drawer
    void CabFrontBtnClick();  // in front of all others
    void CabBackBtnClick();   // behind all others
    void EditCabBtnClick();   // the drawer dialog for the selected drawer
    void Select(int index);   // -1: none
    void SurfaceClicked();    // a click on the empty bar
    // Opens the drawer as a click does outside set-up mode.
    void OpenDrawer(int index);
    // The drawer dialog for the drawer at `index`; true when "OK" changed it.
    bool EditDrawer(int index);
    // The move pad's step (also what the timer does every 100 milliseconds while it is held).
    void MoveStep();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Wire(TQXButton* button);
    void ShowRecord(TDrawer& drawer);
    int IndexOf(const TQXButton* button) const;
    void Mark(bool on);
    void Restack();
    void FitSurface();
    void DrawerMouseDown(TQXButton* button, QMouseEvent& e);
    void DrawerMouseMove(TQXButton* button, QMouseEvent& e);
    void DrawerMouseUp(TQXButton* button, QMouseEvent& e);
    bool SplitterEvent(QEvent* e);

    TMainForm& form_;
    bool setupMode_ = false;
    TQXButton* selected_ = nullptr;
    bool dragging_ = false;
    QPoint downPoint_;            // global position of the press
    QPoint origin_;               // the drawer's place on the surface at the press
    QWidget* viewport_ = nullptr; // the scroll box's viewport
    QRubberBand* outline_ = nullptr;
    QRubberBand* splitLine_ = nullptr;
    bool splitDrag_ = false;
    QTimer* moveTimer_ = nullptr;
    int speedX_ = 0, speedY_ = 0;
};
