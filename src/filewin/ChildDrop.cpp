// The file window's drag and drop and its splitter.
//
// Drags between file lists: a press on a selected entry arms a drag (the open-hand cursor shows it),
// moving the mouse past the drag distance starts it with the dragging-hand cursor. A press without
// modifiers on one of several selected entries is held back until the mouse is released, so that the
// whole selection can be dragged; released without a drag, it acts as an ordinary click.
//
// Over a list, folder rows (drives, root, parent, directories) and archive files are drop targets and
// are framed while the mouse is over them; the drop's target is ChildDropTarget. Over the buttons that
// take drops, a drag from this window's own list presses the button (drags from other windows are
// refused, so a destructive button never acts on entries the user did not drag).
//
// Files dragged from the desktop arrive as file URLs: where they land on the window decides what is
// done with them (FilesDropped).
#include "Child.h"

#include "ErrorReport.h"
#include "FileOps.h"
#include "Guard.h"
#include "HostPath.h"
#include "InOutError.h"
#include "MessageDialogs.h"
#include "PathAccess.h"
#include "QXSpeedButton.h"

#include <QApplication>
#include <QDrag>
#include <QDropEvent>
#include <QHeaderView>
#include <QLabel>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QRubberBand>
#include <QUrl>

namespace {

// The frame round a drop target row, drawn by inverting the pixels under its outline.
class TDropHighlight : public QWidget {
public:
    explicit TDropHighlight(QWidget* parent) : QWidget(parent) {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setAttribute(Qt::WA_NoSystemBackground);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
        p.setPen(QPen(Qt::white, 1));
        p.setBrush(Qt::NoBrush);
        p.drawRect(rect().adjusted(0, 0, -1, -1));
    }
};

TTreeFileList* ListSource(const QDropEvent* e) {
    return qobject_cast<TTreeFileList*>(e->source());
}

// Windows paths of dropped file URLs; a file outside every drive gives an empty path.
std::vector<std::string> DroppedPaths(const QMimeData* data) {
    std::vector<std::string> paths;
    for (const QUrl& url : data->urls())
        if (url.isLocalFile()) paths.push_back(Plat::ToWinPath(url.toLocalFile().toStdString()));
    return paths;
}

bool IsDesktopDrop(const QDropEvent* e) {
    return !ListSource(e) && e->mimeData()->hasUrls();
}

} // namespace

bool TChildForm::eventFilter(QObject* watched, QEvent* event) {
    if (watched == HeaderPanel && event->type() == QEvent::Resize) {
        // HeaderPanelResize: both headers take the strip's width.
        Header1->resize(HeaderPanel->width(), Header1->height());
        Header->resize(HeaderPanel->width(), Header->height());
        return false;
    }
    if (watched == SplitterPanel) return SplitterEvent(event);
    if (watched != TreeFileList1->viewport()) return false;
    bool consumed = false;
    GuardHandler([&] {
        switch (event->type()) {
        case QEvent::MouseButtonPress:
            consumed = ListMousePress(static_cast<QMouseEvent*>(event));
            break;
        case QEvent::MouseButtonRelease:
            consumed = ListMouseRelease(static_cast<QMouseEvent*>(event));
            break;
        case QEvent::MouseMove:
            consumed = ListMouseMove(static_cast<QMouseEvent*>(event));
            break;
        case QEvent::DragEnter:
        case QEvent::DragMove:
            if (ListSource(static_cast<QDropEvent*>(event))) {
                ListDragOver(static_cast<QDragMoveEvent*>(event));
                consumed = true;
            }
            break;
        case QEvent::DragLeave:
            HideHighlight();
            break;
        case QEvent::Drop:
            if (ListSource(static_cast<QDropEvent*>(event))) {
                ListDrop(static_cast<QDropEvent*>(event));
                consumed = true;
            }
            break;
        default:
            break;
        }
    });
    return consumed;
}

// ---------------------------------------------------------------- dragging from the list

bool TChildForm::ListMousePress(QMouseEvent* e) {
    pressPending_ = false;
    pressIndex_ = -1;
    if (e->button() != Qt::LeftButton) return false;
    const int i = TreeFileList1->ItemAt(e->position().toPoint());
    if (i < 0 || !TreeFileList1->Selected(i)) return false;
    pressIndex_ = i;
    pressPos_ = e->position().toPoint();
    if (e->modifiers() != Qt::NoModifier) {
        pressIndex_ = e->modifiers() & Qt::ControlModifier ? -1 : i; // Ctrl toggles: no drag
        return false;
    }
    if (TreeFileList1->SelCount() > 1) {
        pressPending_ = true; // held back: a drag keeps the selection
        return true;
    }
    return false;
}

bool TChildForm::ListMouseRelease(QMouseEvent* e) {
    if (pressPending_) {
        pressPending_ = false;
        pressIndex_ = -1;
        // Not dragged: the held-back press acts now, as an ordinary click.
        QMouseEvent press(QEvent::MouseButtonPress, e->position(), e->globalPosition(), Qt::LeftButton,
                          Qt::LeftButton, Qt::NoModifier);
        TreeFileList1->viewport()->removeEventFilter(this);
        QCoreApplication::sendEvent(TreeFileList1->viewport(), &press);
        TreeFileList1->viewport()->installEventFilter(this);
    }
    pressIndex_ = -1;
    return false;
}

bool TChildForm::ListMouseMove(QMouseEvent* e) {
    TTreeFileList& l = *TreeFileList1;
    const std::array<QCursor, 4>& cursors = FileWindowHost().Cursors;
    if (dragging_) {
        l.viewport()->setCursor(cursors[2]);
        return false;
    }
    if (pressIndex_ >= 0 && (e->buttons() & Qt::LeftButton) &&
        (e->position().toPoint() - pressPos_).manhattanLength() >= QApplication::startDragDistance()) {
        pressPending_ = false;
        pressIndex_ = -1;
        StartListDrag();
        return true;
    }
    const int i = l.ItemAt(e->position().toPoint());
    if (i >= 0 && l.Selected(i)) {
        l.viewport()->setCursor(cursors[1]);
        StatusLabel->setText(QString::fromLatin1(kDragHintText));
    } else {
        l.viewport()->setCursor(cursors[2]);
        UpdateStatus();
    }
    return false;
}

void TChildForm::StartListDrag() {
    dragging_ = true;
    StartFileListDrag(*TreeFileList1);
    dragging_ = false;
    HideHighlight();
}

void StartFileListDrag(TTreeFileList& l) {
    auto* data = new QMimeData; // owned by the drag
    data->setData(kFileListDragMime, QByteArray());
    // Outside the program the selection travels as file URLs; the items of an archive are no files
    // (a name of one would be taken for a file of the current folder).
    QList<QUrl> urls;
    TItemInfo info;
    for (int cursor = 0; !l.IsZipFile() && l.NextSelected(cursor, info);) {
        Plat::TResolved r = Plat::Resolve(info.Path);
        if (r.exists) urls << QUrl::fromLocalFile(QString::fromStdString(r.host));
    }
    data->setUrls(urls);
    QDrag drag(&l);
    drag.setMimeData(data);
    const QPixmap hand = FileWindowHost().Cursors[3].pixmap();
    drag.setDragCursor(hand, Qt::CopyAction);
    drag.setDragCursor(hand, Qt::MoveAction);
    drag.exec(Qt::CopyAction | Qt::MoveAction, Qt::CopyAction);
}

// ---------------------------------------------------------------- dropping on the list

void TChildForm::ListDragOver(QDragMoveEvent* e) {
    TTreeFileList& l = *TreeFileList1;
    e->setDropAction(Qt::CopyAction);
    e->accept();
    const int i = l.ItemAt(e->position().toPoint());
    const bool alt = e->modifiers() & Qt::AltModifier;
    if (i < 0 || alt || l.IsZipFile()) {
        HideHighlight();
        return;
    }
    const char kind = l.TreeView() ? l.TreeEntryKind(i) : l.EntryKind(i);
    const bool target = kind == 'B' || kind == 'C' || kind == 'D' || kind == 'E' ||
                        (kind == 'F' && l.EntryIcon(i) == FileEntry::icArchive);
    if (target)
        ShowHighlight(i);
    else
        HideHighlight();
}

void TChildForm::ListDrop(QDropEvent* e) {
    HideHighlight();
    TTreeFileList* source = ListSource(e);
    const int index = TreeFileList1->ItemAt(e->position().toPoint());
    const Qt::KeyboardModifiers mods = e->modifiers();
    e->setDropAction(Qt::CopyAction);
    e->accept();
    TreeFileList1DragDrop(*source, index, mods & Qt::ControlModifier, mods & Qt::AltModifier);
}

void TChildForm::TreeFileList1DragDrop(TTreeFileList& source, int index, bool ctrlHeld, bool altHeld) {
    const TDropTarget target = ChildDropTarget(*TreeFileList1, index, &source == TreeFileList1, altHeld);
    if (target.Empty()) return;
    TFileWindowHost& host = FileWindowHost();
    // A drop is the command it carries out: the policy may have taken it away.
    if (!PolicyAllows(target.IsArchive || source.IsZipFile() ? &TAccessPolicy::AllowArchive
                      : ctrlHeld                             ? &TAccessPolicy::AllowMove
                                                             : &TAccessPolicy::AllowCopy))
        return;
    if (target.IsArchive) {
        if (host.ConfirmArchive && !AskYesNo("Confirm Archive", "Add selected files to Archive?")) return;
        FileWindowServices().AddToArchive(*this, target.Path, source, source.Directory());
        return;
    }
    if (source.IsZipFile()) {
        FileWindowServices().ExtractSelection(*this, source, target.Path, false);
        return;
    }
    FileWindowServices().CopyOrMoveSelection(source, target.Path, ctrlHeld);
}

void TChildForm::ShowHighlight(int index) {
    if (!highlight_) highlight_ = new TDropHighlight(TreeFileList1->viewport());
    QRect r = TreeFileList1->ItemRect(index);
    highlight_->setGeometry(1, r.y(), TreeFileList1->viewport()->width() - 2, r.height());
    highlightIndex_ = index;
    highlight_->show();
    highlight_->update();
}

void TChildForm::HideHighlight() {
    highlightIndex_ = -1;
    if (highlight_) highlight_->hide();
}

// ---------------------------------------------------------------- dropping on the buttons

void TChildForm::WireButtonDrops(TQXSpeedButton* button) {
    button->Drag.OnDragOver = [this](QDragMoveEvent& e, bool& accept) {
        accept = AcceptButtonDrop(e.source(), e.mimeData()->hasUrls());
    };
    button->Drag.OnDragDrop = [this, button](QDropEvent& e) {
        GuardHandler([&] {
            ButtonDropped(button, e.source(), DroppedPaths(e.mimeData()),
                          button->mapToGlobal(e.position().toPoint()));
        });
    };
}

bool TChildForm::AcceptButtonDrop(const QObject* source, bool hasUrls) const {
    if (source) return source == TreeFileList1;
    return hasUrls;
}

void TChildForm::ButtonDropped(TQXSpeedButton* button, const QObject* source,
                               const std::vector<std::string>& paths, QPoint globalPos) {
    if (!AcceptButtonDrop(source, !paths.empty())) return;
    if (source)
        button->click();
    else
        FilesDropped(paths, globalPos);
}

void TChildForm::dragEnterEvent(QDragEnterEvent* event) {
    if (IsDesktopDrop(event))
        event->acceptProposedAction();
    else
        event->ignore();
}

void TChildForm::dragMoveEvent(QDragMoveEvent* event) {
    if (IsDesktopDrop(event))
        event->acceptProposedAction();
    else
        event->ignore();
}

void TChildForm::dropEvent(QDropEvent* event) {
    if (!IsDesktopDrop(event)) {
        event->ignore();
        return;
    }
    event->acceptProposedAction();
    const QPoint global = mapToGlobal(event->position().toPoint());
    const std::vector<std::string> paths = DroppedPaths(event->mimeData());
    GuardHandler([&] { FilesDropped(paths, global); });
}

bool TAccessPolicy::*TChildForm::ButtonFlag(const TQXSpeedButton* button) const {
    const std::pair<const TQXSpeedButton*, bool TAccessPolicy::*> flags[] = {
        {InfoBtn, &TAccessPolicy::AllowAttrib},   {ZipBtn, &TAccessPolicy::AllowArchive},
        {unZipBtn, &TAccessPolicy::AllowArchive}, {copyBtn, &TAccessPolicy::AllowCopy},
        {MoveBtn, &TAccessPolicy::AllowMove},     {RenameBtn, &TAccessPolicy::AllowRename},
        {DelBtn, &TAccessPolicy::AllowDelete},    {EditBtn, &TAccessPolicy::AllowEdit},
        {mkDirBtn, &TAccessPolicy::AllowNewDir},
    };
    for (auto [b, flag] : flags)
        if (b == button) return flag;
    return nullptr;
}

TQXSpeedButton* TChildForm::DropButtonAt(QPoint globalPos) const {
    for (TQXSpeedButton* b :
         {InfoBtn, ZipBtn, unZipBtn, copyBtn, MoveBtn, RenameBtn, DelBtn, EditBtn, mkDirBtn}) {
        if (!b->isVisibleTo(const_cast<TChildForm*>(this)) || !PolicyAllows(ButtonFlag(b))) continue;
        if (b->rect().contains(b->mapFromGlobal(globalPos))) return b;
    }
    return nullptr;
}

void TChildForm::FilesDropped(const std::vector<std::string>& paths, QPoint globalPos) {
    TQXSpeedButton* on = DropButtonAt(globalPos);
    TFileWindowServices& services = FileWindowServices();
    std::vector<std::string> deletions, copies;
    bool zipPressed = false;
    for (const std::string& path : paths) {
        try {
            if (path.empty())
                throw EInOutError(Plat::kErrPathNotFound, "a dropped file lies outside every drive");
            // A dropped file is held to what this window's own list would offer.
            CheckDroppedFile(path, *TreeFileList1);
            if (on == InfoBtn) {
                TreeFileList1->ShellMenu(path, 0, 0, "P&ROPERTIES");
            } else if (on == ZipBtn) {
                // The archive button acts on the window's selection: pressed once for the drop.
                if (!zipPressed) ZipBtnClick();
                zipPressed = true;
            } else if (on == EditBtn) {
                services.OpenEditor(path);
            } else if (on == DelBtn) {
                deletions.push_back(path);
            } else if (on == copyBtn) {
                copies.push_back(path);
            }
        } catch (...) {
            ShowErrorReport(std::current_exception());
            break;
        }
    }
    TOwnChange change(*this);
    if (!deletions.empty()) {
        services.RunFileOperation(foDelete, deletions, "", false);
    } else if (!copies.empty()) {
        std::string dir;
        if (!services.RunDirectorySelector("Enter a directory to copy the selected files to", dir)) return;
        CheckDriveAllowed(dir, *TreeFileList1);
        services.RunFileOperation(foCopy, copies, dir, false);
    }
}

// ---------------------------------------------------------------- splitter

bool TChildForm::SplitterEvent(QEvent* e) {
    // Only the three mouse events below are mouse events: the cast waits for the type check.
    auto mouse = [e] { return static_cast<QMouseEvent*>(e); };
    switch (e->type()) {
    case QEvent::MouseButtonPress:
        if (mouse()->button() != Qt::LeftButton) return false;
        splitDrag_ = true;
        if (!splitLine_) splitLine_ = new QRubberBand(QRubberBand::Line, MainPanel);
        splitLine_->setGeometry(SplitterPanel->x(), 0, SplitterPanel->width(), MainPanel->height());
        splitLine_->show();
        return true;
    case QEvent::MouseMove:
        if (!splitDrag_) return false;
        {
            const int x = std::clamp(SplitterPanel->x() + static_cast<int>(mouse()->position().x()), 0,
                                     MainPanel->width() - SplitterPanel->width());
            splitLine_->move(x, 0);
        }
        return true;
    case QEvent::MouseButtonRelease:
        if (!splitDrag_) return false;
        splitDrag_ = false;
        splitLine_->hide();
        {
            const int w =
                FileListPanel->width() + static_cast<int>(mouse()->position().x()) - SplitterPanel->width();
            FileListPanel->setFixedWidth(std::clamp(w, 60, std::max(60, MainPanel->width() - 40)));
            listPaneWidth_ = FileListPanel->width();
        }
        return true;
    default:
        return false;
    }
}
