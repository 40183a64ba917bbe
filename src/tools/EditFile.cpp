// The text editor window: its controls, commands, states and closing.
#include "EditFile.h"

#include "ChildGlyphs.h"
#include "ChildServices.h"
#include "ClipboardViewer.h"
#include "EditorFind.h"
#include "FileOps.h"
#include "Filesel.h"
#include "Find.h"
#include "Guard.h"
#include "Help.h"
#include "HostPath.h"
#include "MessageDialogs.h"
#include "ModalResult.h"
#include "OvcEditor.h"
#include "PathAccess.h"

#include <QActionGroup>
#include <QApplication>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QLabel>
#include <QMenuBar>
#include <QScreen>
#include <QStatusBar>
#include <QStyle>
#include <QToolBar>
#include <QToolButton>

// A single function-local static serves every editor window; WordWrap stays null until something
// sets it.
TEditorHost& EditorHost() {
    static TEditorHost host;
    return host;
}

namespace {

// The barred drives of the published policy, as the selectors take them.
TBarredDrives BarredNow() {
    // The list is rebuilt from DriveAllowed on each call, so every selector sees the policy as it
    // stands then. A drive is barred exactly when it is not allowed.
    TBarredDrives barred{};
    for (size_t i = 0; i < barred.size(); ++i)
        barred[i] = !FileWindowHost().DriveAllowed[i];
    return barred;
}

// Nothing on a barred drive is read or written, whichever way its name came in.
void CheckEditorPath(const std::string& path) {
    CheckPathAllowed(path);
}

std::string OpenName(std::string path) {
    // One trailing dot is dropped before the full path is formed, so "README." becomes "README". A
    // lone "." has fewer than two characters and is kept.
    if (path.size() >= 2 && path.back() == '.') path.pop_back();
    return Plat::FullWinPath(path);
}

} // namespace

std::string EditorSizeText(int64_t lines, int64_t bytes) {
    // The singular is used only for exactly one line: (1, 10) gives " File size: 1 line (", while
    // 0 or 2 lines read "lines". The byte count goes through GroupDigits.
    return " File size: " + std::to_string(lines) + " line" + (lines == 1 ? "" : "s") + " (" +
           GroupDigits(bytes) + " bytes)";
}

// ---------------------------------------------------------------- creation

TEditForm::TEditForm(QWidget* owner) : QMainWindow(owner) {
    setObjectName(QStringLiteral("EditForm"));
    setWindowFlag(Qt::Window);
    setAttribute(Qt::WA_DeleteOnClose);
    FileEditor = new TOvcTextFileEditor(this);
    setCentralWidget(FileEditor);
    BuildButtons();
    BuildMenus();
    BuildStatusBar();
    connect(FileEditor, &TOvcTextFileEditor::ShowStatus, this, [this] {
        UpdateButtons();
        FileEditorShowStatus();
    });
    // FormCreate: wrapping at the window edge as the program last kept it.
    Untitled = false;
    // With no host setting the window wraps at its edge. The matching wrap item is checked so the
    // menu shows the mode the editor got.
    const bool atEdge = EditorHost().WordWrap ? *EditorHost().WordWrap : true;
    FileEditor->SetWrapAtWindowEdge(atEdge);
    (atEdge ? WrapWindowItem : WrapColumnItem)->setChecked(true);
    resize(720, 520);
    // Moving after resize lets rect().center() use the final size when centring on the primary
    // screen.
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
    // The buttons and panels are set once here; after this they follow the editor's ShowStatus
    // signal.
    UpdateButtons();
    FileEditorShowStatus();
}

TEditForm* TEditForm::NewWindow(QWidget* owner) {
    auto* form = new TEditForm(owner);
    form->FileEditor->SetFileName(kUntitledName);
    form->setWindowTitle(QString::fromLatin1(kUntitledName));
    // An untitled window sends its first Save through Save As, so the placeholder name is never
    // written as it stands.
    form->Untitled = true;
    form->show();
    form->FileEditor->setFocus();
    return form;
}

TEditForm* TEditForm::OpenWindow(QWidget* owner, const std::string& path) {
    // The path is normalised and checked against barred drives before any window exists, so a
    // refusal leaves nothing to clean up.
    const std::string name = OpenName(path);
    CheckEditorPath(name);
    auto* form = new TEditForm(owner);
    form->FileEditor->SetFileName(name);
    try {
        form->FileEditor->Open();
    } catch (...) {
        delete form; // never shown: nothing refers to it yet
        throw;
    }
    // The title is the full normalised path, not the path as passed in.
    form->setWindowTitle(QString::fromStdString(name));
    form->show();
    form->FileEditor->setFocus();
    return form;
}

void TEditForm::BuildButtons() {
    ButtonBar = addToolBar(QStringLiteral("Buttons"));
    ButtonBar->setObjectName(QStringLiteral("ButtonBar"));
    ButtonBar->setMovable(false);
    ButtonBar->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    // Every button runs its handler through GuardHandler. The result is cast away so that handlers
    // returning bool, such as SaveBtnClick, fit the same lambda.
    auto button = [this](const char* name, const QString& caption, const QIcon& icon, auto handler) {
        auto* b = new QToolButton(ButtonBar);
        b->setObjectName(QLatin1String(name));
        b->setText(caption);
        b->setIcon(icon);
        b->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
        // NoFocus keeps keyboard focus in the editor when a button is clicked.
        b->setFocusPolicy(Qt::NoFocus);
        ButtonBar->addWidget(b);
        connect(b, &QToolButton::clicked, this,
                [this, handler] { GuardHandler([&] { (void)(this->*handler)(); }); });
        return b;
    };
    QStyle* s = style();
    NewBtn = button("NewBtn", QStringLiteral("New"), s->standardIcon(QStyle::SP_FileIcon),
                    &TEditForm::NewBtnClick);
    OpenBtn = button("OpenBtn", QStringLiteral("Open"), s->standardIcon(QStyle::SP_DialogOpenButton),
                     &TEditForm::OpenBtnClick);
    SaveBtn = button("SaveBtn", QStringLiteral("Save"), s->standardIcon(QStyle::SP_DialogSaveButton),
                     &TEditForm::SaveBtnClick);
    PrintBtn = button("PrintBtn", QStringLiteral("Print"), s->standardIcon(QStyle::SP_ComputerIcon),
                      &TEditForm::PrintBtnClick);
    ButtonBar->addSeparator();
    CutBtn = button("CutBtn", QStringLiteral("Cut"), ChildGlyph(TChildGlyph::Move), &TEditForm::CutBtnClick);
    copyBtn =
        button("copyBtn", QStringLiteral("Copy"), ChildGlyph(TChildGlyph::Copy), &TEditForm::CopyBtnClick);
    PasteBtn =
        button("PasteBtn", QStringLiteral("Paste"), ChildGlyph(TChildGlyph::Edit), &TEditForm::PasteBtnClick);
    UndoBtn = button("UndoBtn", QStringLiteral("Undo"), s->standardIcon(QStyle::SP_ArrowBack),
                     &TEditForm::UndoBtnClick);
    RedoBtn = button("RedoBtn", QStringLiteral("Redo"), s->standardIcon(QStyle::SP_ArrowForward),
                     &TEditForm::RedoBtnClick);
    ButtonBar->addSeparator();
    FindBtn =
        button("FindBtn", QStringLiteral("Find"), ChildGlyph(TChildGlyph::Info), &TEditForm::FindBtnClick);
    FindNextBtn = button("FindNextBtn", QStringLiteral("Find Next"), s->standardIcon(QStyle::SP_ArrowDown),
                         &TEditForm::FindNextBtnClick);
}

void TEditForm::BuildMenus() {
    auto item = [this](QMenu* menu, const QString& caption, const QKeySequence& key, auto handler) {
        QAction* a = menu->addAction(caption, this,
                                     [this, handler] { GuardHandler([&] { (void)(this->*handler)(); }); });
        // An empty key sequence leaves the item without a shortcut.
        if (!key.isEmpty()) a->setShortcut(key);
        return a;
    };
    FileMenu = menuBar()->addMenu(QStringLiteral("&File"));
    NewItem = item(FileMenu, QStringLiteral("&New"), QKeySequence::New, &TEditForm::NewBtnClick);
    OpenItem = item(FileMenu, QStringLiteral("&Open"), QKeySequence::Open, &TEditForm::OpenBtnClick);
    SaveItem = item(FileMenu, QStringLiteral("&Save"), QKeySequence::Save, &TEditForm::SaveBtnClick);
    SaveAsItem = item(FileMenu, QStringLiteral("Save &As"), {}, &TEditForm::SaveAsClick);
    FileMenu->addSeparator();
    PrintItem = item(FileMenu, QStringLiteral("&Print"), QKeySequence::Print, &TEditForm::PrintBtnClick);
    FileMenu->addSeparator();
    // Close needs no guard of its own: close() runs closeEvent, which guards the close query
    // itself.
    CloseItem = FileMenu->addAction(QStringLiteral("&Close"), this, [this] { close(); });

    EditMenu = menuBar()->addMenu(QStringLiteral("&Edit"));
    UndoItem = item(EditMenu, QStringLiteral("&Undo"), QKeySequence::Undo, &TEditForm::UndoBtnClick);
    RedoItem =
        item(EditMenu, QStringLiteral("&Redo"), QKeySequence(Qt::CTRL | Qt::Key_Y), &TEditForm::RedoBtnClick);
    EditMenu->addSeparator();
    CutItem = item(EditMenu, QStringLiteral("&Cut"), QKeySequence::Cut, &TEditForm::CutBtnClick);
    CopyItem = item(EditMenu, QStringLiteral("&Copy"), QKeySequence::Copy, &TEditForm::CopyBtnClick);
    PasteItem = item(EditMenu, QStringLiteral("&Paste"), QKeySequence::Paste, &TEditForm::PasteBtnClick);
    DeleteItem = item(EditMenu, QStringLiteral("&Delete"), {}, &TEditForm::DeleteClick);
    EditMenu->addSeparator();
    ClipboardItem = item(EditMenu, QStringLiteral("Show Clipboard"), {}, &TEditForm::ShowClipboardClick);
    // Menu items get their states only as the menu opens, while the buttons follow every status
    // change.
    connect(EditMenu, &QMenu::aboutToShow, this, [this] { EditMenuPopup(); });
    // Shortcuts act whatever the menu showed when it last dropped down.
    connect(EditMenu, &QMenu::aboutToHide, this, [this] {
        // PasteItem is absent because EditMenuPopup never disables it.
        for (QAction* a : {SaveItem, CutItem, CopyItem, DeleteItem, UndoItem, RedoItem})
            a->setEnabled(true);
    });

    OptionsMenu = menuBar()->addMenu(QStringLiteral("&Options"));
    FindItem = item(OptionsMenu, QStringLiteral("&Find"), QKeySequence::Find, &TEditForm::FindBtnClick);
    FindNextItem = item(OptionsMenu, QStringLiteral("Find &Next"), QKeySequence(Qt::Key_F3),
                        &TEditForm::FindNextBtnClick);
    OptionsMenu->addSeparator();
    WrapMenu = OptionsMenu->addMenu(QStringLiteral("WordWrap"));
    WrapColumnItem = item(WrapMenu, QStringLiteral("Wrap at Column"), {}, &TEditForm::WrapAtColumnClick);
    WrapWindowItem =
        item(WrapMenu, QStringLiteral("Wrap at window boundary"), {}, &TEditForm::WrapAtWindowClick);
    NoWrapItem = item(WrapMenu, QStringLiteral("None"), {}, &TEditForm::NoWrapClick);
    // The action group makes the three wrap items exclusive, so checking one unchecks the others.
    auto* wraps = new QActionGroup(this);
    for (QAction* a : {WrapColumnItem, WrapWindowItem, NoWrapItem}) {
        a->setCheckable(true);
        wraps->addAction(a);
    }
    ShowBarItem = item(OptionsMenu, QStringLiteral("Show &Button Bar"), {}, &TEditForm::ShowButtonBarClick);
    ShowBarItem->setCheckable(true);
    ShowBarItem->setChecked(true);
    // Help sits directly on the menu bar as an action, with F1 as its key.
    HelpItem =
        menuBar()->addAction(QStringLiteral("&Help"), this, [this] { GuardHandler([&] { HelpClick(); }); });
    HelpItem->setShortcut(QKeySequence(Qt::Key_F1));
}

void TEditForm::BuildStatusBar() {
    auto panel = [this](const char* name, int stretch) {
        auto* l = new QLabel(this);
        l->setObjectName(QLatin1String(name));
        l->setFrameShape(QFrame::Panel);
        l->setFrameShadow(QFrame::Sunken);
        statusBar()->addWidget(l, stretch);
        return l;
    };
    // The location and insert panels keep their own width; the size and word-count panels share
    // the rest in a 3 to 2 ratio.
    LocationPanel = panel("LocationPanel", 0);
    LocationPanel->setMinimumWidth(90);
    InfoPanel = panel("InfoPanel", 3);
    Panel3 = panel("Panel3", 2);
    InsertPanel = panel("InsertPanel", 0);
    InsertPanel->setMinimumWidth(80);
}

// ---------------------------------------------------------------- states

void TEditForm::UpdateButtons() {
    // Save needs unsaved changes, and Cut and Copy need a selection. Paste and the other buttons
    // are left as they are.
    SaveBtn->setEnabled(FileEditor->Modified());
    CutBtn->setEnabled(FileEditor->HasSelection());
    copyBtn->setEnabled(FileEditor->HasSelection());
    UndoBtn->setEnabled(FileEditor->CanUndo());
    RedoBtn->setEnabled(FileEditor->CanRedo());
}

void TEditForm::EditMenuPopup() {
    SaveItem->setEnabled(FileEditor->Modified());
    for (QAction* a : {CutItem, CopyItem, DeleteItem})
        a->setEnabled(FileEditor->HasSelection());
    UndoItem->setEnabled(FileEditor->CanUndo());
    RedoItem->setEnabled(FileEditor->CanRedo());
}

void TEditForm::FileEditorShowStatus() {
    const TEditText& text = FileEditor->Text();
    // The caret shows as line:column, for example "12:5".
    LocationPanel->setText(
        QStringLiteral("%1:%2").arg(FileEditor->CaretLine()).arg(FileEditor->CaretColumn()));
    // The editor's paragraph count is what the panel calls lines.
    InfoPanel->setText(QString::fromStdString(EditorSizeText(text.ParaCount(), text.FileSize())));
    Panel3->setText(QStringLiteral("Word Count: %1").arg(text.WordCount()));
    InsertPanel->setText(FileEditor->InsertMode() ? QStringLiteral("Insert") : QStringLiteral("Overwrite"));
}

// ---------------------------------------------------------------- file commands

void TEditForm::NewBtnClick() {
    // The new window gets this window's parent as owner, so it is a sibling of this one rather
    // than its child.
    NewWindow(parentWidget());
}

void TEditForm::OpenBtnClick() {
    // The selector starts in the program's own folder, converted to Windows form, and lists every
    // file.
    std::string dir = Plat::ToWinPath(QCoreApplication::applicationDirPath().toStdString());
    std::string mask = "*.*", name;
    if (!RunFileSelector("Select a File to Open", dir, mask, FileWindowHost().FileExtMask, BarredNow(), true,
                         false, name))
        return;
    // OpenWindow checks the drive and loads the file; a failure raises inside the guard around
    // this handler, and no window is left.
    OpenWindow(parentWidget(), name);
}

bool TEditForm::SaveBtnClick() {
    // An untitled window has no real file yet, so Save becomes Save As and returns its result.
    if (Untitled) return SaveAsClick();
    // The path is checked again at every save, not only when it was chosen.
    CheckEditorPath(FileEditor->FileName());
    FileEditor->SaveFile();
    // The method reaches true only when SaveFile came back without raising.
    return true;
}

bool TEditForm::SaveAsClick() {
    const std::string current = FileEditor->FileName();
    std::string dir = ParentPath(current), mask = " *.TXT", name = current;
    if (!RunFileSelector("Save File as...", dir, mask, FileWindowHost().FileExtMask, BarredNow(), true, false,
                         name))
        return false;
    // The chosen name is made absolute first, so the drive check and the existence test both see
    // the path that will be written.
    name = Plat::FullWinPath(name);
    CheckEditorPath(name);
    uint32_t attr = 0;
    // Overwriting is asked about only when the name's attributes can be read, that is, when
    // something already exists there. Answering No returns false with nothing written.
    if (Plat::GetFileAttributes(name, attr) == Plat::kErrSuccess &&
        !AskYesNo("File already exists", name + "\r" + " already exists on the system, Overwrite?"))
        return false;
    // SaveFile writes to the editor's file name, so the new name is set first. If the write
    // raises, the old name is restored and the window stays on its former file.
    FileEditor->SetFileName(name);
    try {
        FileEditor->SaveFile();
    } catch (...) {
        FileEditor->SetFileName(current);
        throw;
    }
    // The title and Untitled change only after a successful write.
    setWindowTitle(QString::fromStdString(name));
    Untitled = false;
    return true;
}

// ---------------------------------------------------------------- edit commands

void TEditForm::CutBtnClick() {
    FileEditor->CutToClipboard();
}

void TEditForm::CopyBtnClick() {
    FileEditor->CopyToClipboard();
}

void TEditForm::PasteBtnClick() {
    FileEditor->PasteFromClipboard();
}

void TEditForm::DeleteClick() {
    FileEditor->DeleteSelection();
}

void TEditForm::UndoBtnClick() {
    FileEditor->Undo();
}

void TEditForm::RedoBtnClick() {
    FileEditor->Redo();
}

void TEditForm::ShowClipboardClick() {
    ShowClipboardViewer();
}

// ---------------------------------------------------------------- find

void TEditForm::FindBtnClick() {
    // When RunFindDialog returns false, no search runs.
    if (!RunFindDialog(SharedFindSettings(), this)) return;
    RunSearch();
}

void TEditForm::FindNextBtnClick() {
    RunSearch();
}

void TEditForm::RunSearch() {
    // The copied shared settings map onto the editor's options: Direction 1 means backward and
    // Origin 1 means from the start.
    const TFindSettings s = SharedFindSettings();
    TSearchOptions options;
    options.Backward = s.Direction == 1;
    options.MatchCase = s.MatchCase;
    options.WholeWords = s.WholeWords;
    options.FromStart = s.Origin == 1;
    bool found = false;
    // An empty replacement text means a plain search; any other text means a replace.
    if (s.ReplaceText.empty()) {
        found = FileEditor->Search(s.SearchText, options);
    } else {
        options.ReplaceAll = s.ReplaceAll;
        int result = FileEditor->Replace(s.SearchText, s.ReplaceText, options);
        // 0: the next occurrence was only selected; once more replaces it and selects the following.
        if (result == 0) result = FileEditor->Replace(s.SearchText, s.ReplaceText, options);
        // Replace gives -1 when nothing was found; any other result counts as found.
        found = result != -1;
    }
    if (!found) ShowAlert("Search Results", "Cannot find \"" + s.SearchText + "\".");
}

// ---------------------------------------------------------------- options

void TEditForm::WrapAtColumnClick() {
    // Column wrapping means word wrap on with the window-edge flag off. The item is checked here
    // so the menu matches the editor.
    FileEditor->SetWordWrap(true);
    FileEditor->SetWrapAtWindowEdge(false);
    WrapColumnItem->setChecked(true);
}

void TEditForm::WrapAtWindowClick() {
    FileEditor->SetWordWrap(true);
    FileEditor->SetWrapAtWindowEdge(true);
    WrapWindowItem->setChecked(true);
}

void TEditForm::NoWrapClick() {
    // No wrap turns word wrap off and leaves the edge flag as it was.
    FileEditor->SetWordWrap(false);
    NoWrapItem->setChecked(true);
}

void TEditForm::ShowButtonBarClick() {
    // The check mark is taken from the bar's visibility after the toggle, so the two cannot drift
    // apart.
    ButtonBar->setVisible(!ButtonBar->isVisible());
    ShowBarItem->setChecked(ButtonBar->isVisible());
}

void TEditForm::HelpClick() {
    ShowHelpTopic(212);
}

// ---------------------------------------------------------------- closing

bool TEditForm::FormCloseQuery() {
    if (FileEditor->Modified()) {
        // Only "Yes" and "No" are offered; any other result, such as closing the question, keeps
        // the window open.
        const int answer =
            AskUser("Save", FileEditor->FileName() + "\r" + "has not been saved. Save?", "Yes", "", "No");
        // The question closed without an answer, or a wanted save that did not happen: the window stays.
        if (answer != mrYes && answer != mrNo) return false;
        if (answer == mrYes) {
            bool saved = false;
            // The save runs inside GuardHandler, so a failed or cancelled save leaves saved false
            // and the window open.
            GuardHandler([&] { saved = SaveBtnClick(); });
            if (!saved) return false;
        }
    }
    FileEditor->CloseFile();
    // Only wrapping at the window edge is stored as true; column wrapping or no wrap store false.
    // The next window is then built with the edge flag off and "Wrap at Column" checked. With no
    // host setting, nothing is written.
    if (EditorHost().WordWrap)
        *EditorHost().WordWrap = FileEditor->WordWrap() && FileEditor->WrapAtWindowEdge();
    return true;
}

void TEditForm::closeEvent(QCloseEvent* event) {
    // The flag is reset first, so a raise inside FormCloseQuery, caught by GuardHandler, leaves it
    // false and the close is ignored; ClosedByQuery reports the same flag.
    closeAllowed_ = false;
    GuardHandler([&] { closeAllowed_ = FormCloseQuery(); });
    if (closeAllowed_)
        event->accept();
    else
        event->ignore();
}
