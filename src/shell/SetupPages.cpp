// The pages of the preferences dialog: their controls and captions (what the controls do is in
// Setup.cpp).
#include "Setup.h"

#include "AccessPolicy.h"
#include "Drawers.h"
#include "Passdlg.h"
#include "QXButton.h"
#include "SetupColorGrid.h"
#include "TreeFILELIST.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace {

// The captions of the "Disable" boxes, in the order of kAllowFlags.
constexpr std::array<const char*, 17> kAllowCaptions = {
    "&Copying Files and Directories",
    "&Moving Files and Directories",
    "&Deleting/Recycling Files and Directories",
    "Renaming Files and Directories",
    "&Editing Files",
    "Searching for a file or directory",
    "Creating Archive (&ZIP) Files",
    "&Viewing of System/Hidden Files",
    "Setting up the file cabinet drawers",
    "Running &Applications",
    "Creating New File Folder Window",
    "Popup Context Menu",
    "Disable Formating of Disk",
    "Disable Disk Copy feature",
    "Encrypt/Decrypt files",
    "Creating New Directory Folder",
    "Modifing File attributes (Date,Time,etc)",
};
// Their control names, in the same order.
constexpr std::array<const char*, 17> kAllowBoxNames = {
    "AllowCopyBtn",   "AllowMoveBtn",    "AllowDelBtn",    "AllowRenameBtn", "AllowEditBtn",
    "AllowSearchBtn", "AllowArchiveBtn", "AllowHiddenBtn", "AllowSetupBtn",  "AllowRunBtn",
    "AllowNewBtn",    "AllowPopupBtn",   "FormatBtn",      "DiskCopyBtn",    "EncryptBtn",
    "AllowNewDirBtn", "AllowAttribBtn",
};
// The build stops here if the caption table and kAllowFlags differ in length, so a flag cannot be
// added without a caption. The box-name table is not checked this way and must be kept in step by
// hand.
static_assert(std::size(kAllowFlags) == kAllowCaptions.size());

// A small steel safe, 32 by 40: the body with its feet and, closed, a door with a dial and a
// handle; open, the door swung out to the left and the dark inside showing.
QPixmap Safe(bool closed) {
    // Draws on a transparent 32 by 40 pixmap with antialiasing, and one dark pen set here outlines
    // every shape below. The body runs from 6.5 to 30.5 across and 8.5 to 34.5 down. The
    // half-pixel offsets centre the 1.2-wide outline on pixel rows. The two feet are plain fills
    // under the body, at x 8 to 12 and 25 to 29.
    QPixmap pm(32, 40);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing, true);
    QLinearGradient steel(0, 6, 32, 38);
    steel.setColorAt(0, QColor(170, 176, 186));
    steel.setColorAt(1, QColor(86, 92, 104));
    p.setPen(QPen(QColor(40, 44, 52), 1.2));
    p.setBrush(steel);
    p.drawRoundedRect(QRectF(6.5, 8.5, 24, 26), 2, 2);
    p.fillRect(QRectF(8, 35, 4, 3), QColor(40, 44, 52));
    p.fillRect(QRectF(25, 35, 4, 3), QColor(40, 44, 52));
    // Closed: a lighter door inset 3 pixels on every side of the body (9.5 to 27.5 across, 11.5 to
    // 31.5 down). It carries a gold dial of diameter 9 centred at (18.5, 21.5), a tick running 3
    // pixels down from the dial's top, and a dark 2 by 6 handle bar just right of the dial.
    if (closed) {
        p.setBrush(QColor(150, 156, 168));
        p.drawRect(QRectF(9.5, 11.5, 18, 20));
        p.setBrush(QColor(220, 200, 90));
        p.drawEllipse(QRectF(14, 17, 9, 9));
        p.drawLine(QPointF(18.5, 17), QPointF(18.5, 20));
        p.fillRect(QRectF(24, 19, 2, 6), QColor(40, 44, 52));
    } else {
        // Open: the same door rectangle, filled near black, stands for the empty inside.
        p.setBrush(QColor(30, 30, 36));
        p.drawRect(QRectF(9.5, 11.5, 18, 20));
        // The door, seen edge-on as it swings out to the left.
        QPolygonF door;
        // The inner edge is the hinge line at x 9.5. The outer edge at x 1.5 is drawn taller (7.5
        // to 35.5 against 11.5 to 31.5), which makes the swung door look nearer. The narrow gold
        // ellipse drawn after it is the dial seen from the side.
        door << QPointF(9.5, 11.5) << QPointF(1.5, 7.5) << QPointF(1.5, 35.5) << QPointF(9.5, 31.5);
        p.setBrush(QColor(150, 156, 168));
        p.drawPolygon(door);
        p.setBrush(QColor(220, 200, 90));
        p.drawEllipse(QRectF(3, 18, 4, 6));
    }
    return pm;
}

// The label is fixed to exactly the pixmap's 32 by 40, so it never stretches inside the grid cell
// it shares with its partner picture.
QLabel* SafeLabel(QWidget* parent, const char* name, bool closed) {
    auto* label = new QLabel(parent);
    label->setObjectName(QLatin1String(name));
    label->setPixmap(Safe(closed));
    label->setFixedSize(32, 40);
    return label;
}

// Word wrap lets a long note follow the width the layout gives it instead of widening the page;
// the text is read as UTF-8.
QLabel* Note(QWidget* parent, const char* text) {
    auto* label = new QLabel(QString::fromUtf8(text), parent);
    label->setWordWrap(true);
    return label;
}

// Sets the object name and hands back the very pointer it was given, so a new widget can be named
// inside the same expression that stores it.
template <typename T> T* Named(T* widget, const char* name) {
    widget->setObjectName(QLatin1String(name));
    return widget;
}

// Qt clamps any typed or set value into low..high inclusive: 6..50 for the size boxes beside the
// font lists, 1..10 for the wipe count.
QSpinBox* SizeSpin(QWidget* parent, const char* name, int low, int high) {
    auto* spin = Named(new QSpinBox(parent), name);
    spin->setRange(low, high);
    return spin;
}

// A password field with its note, its label and its pair of pictures sharing one place.
QGroupBox* PasswordGroup(QWidget* parent, const char* note, QLineEdit*& field, QLabel* open, QLabel* closed,
                         const char* fieldName) {
    // The note spans all three columns of row 0. Row 1 holds the caption, the field and, in column
    // 2, both pictures in the same cell, so the two overlap unless one of them is hidden. Only
    // column 1 stretches, so spare width goes to the field.
    auto* group = new QGroupBox(parent);
    auto* grid = new QGridLayout(group);
    grid->addWidget(Note(group, note), 0, 0, 1, 3);
    auto* label = new QLabel(QStringLiteral("&Password:"), group);
    // The field is written through the reference, which is how the caller's member pointer
    // (PasswordEdit or FMPassEdit) gets set. Input is capped at 255 characters, and the buddy link
    // makes the caption's &P mnemonic focus the field.
    field = Named(new QLineEdit(group), fieldName);
    field->setMaxLength(255);
    label->setBuddy(field);
    grid->addWidget(label, 1, 0);
    grid->addWidget(field, 1, 1);
    grid->addWidget(open, 1, 2);
    grid->addWidget(closed, 1, 2);
    grid->setColumnStretch(1, 1);
    return group;
}

} // namespace

// Lays out a two-column grid. The preview (a title bar over a file list) fills column 0 down rows
// 0 to 5, the "File List" group sits at (0,1) and the drawers group at (1,1). Row 2 takes spare
// height and column 0 spare width, so the groups stay packed at the top right while the preview
// grows.
QWidget* TSetupDialog::BuildAppearancePage() {
    auto* page = new QWidget;
    auto* grid = new QGridLayout(page);
    // The preview list with its title bar above it.
    auto* frame = new QWidget(page);
    auto* column = new QVBoxLayout(frame);
    // Zero margins and spacing let the title label sit flush on the list like a window's caption
    // bar.
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    WindowTitle = Named(new QLabel(frame), "WindowTitle");
    // A QLabel paints no background of its own; autofill is needed for the navy Window colour set
    // below to show at all.
    WindowTitle->setAutoFillBackground(true);
    QPalette title = WindowTitle->palette();
    title.setColor(QPalette::Window, QColor(0, 0, 128));
    title.setColor(QPalette::WindowText, Qt::white);
    WindowTitle->setPalette(title);
    WindowTitle->setContentsMargins(4, 2, 4, 2);
    TreeFileList1 = Named(new TTreeFileList(frame), "TreeFileList1");
    TreeFileList1->setMinimumSize(260, 200);
    column->addWidget(WindowTitle);
    // Stretch 1 gives all extra height to the list, so the title keeps a single line's height.
    column->addWidget(TreeFileList1, 1);
    grid->addWidget(frame, 0, 0, 6, 1);

    ElementList = Named(new QComboBox(page), "ElementList");
    ElementList->addItems({QStringLiteral("Normal Text"), QStringLiteral("Inverted Text")});
    ColorGrid = Named(new TColorGrid(page), "ColorGrid");
    ComboBox2 = Named(new QComboBox(page), "ComboBox2");
    SpinEdit2 = SizeSpin(page, "SpinEdit2", 6, 50);
    TextCaseBox = Named(new QComboBox(page), "TextCaseBox");
    TextCaseBox->addItems({QStringLiteral("Lower"), QStringLiteral("Upper"), QStringLiteral("Automatic"),
                           QStringLiteral("Normal")});
    auto* colours = new QGroupBox(QStringLiteral("File List"), page);
    auto* c = new QGridLayout(colours);
    auto* element = new QLabel(QStringLiteral("&Element:"), colours);
    element->setBuddy(ElementList);
    c->addWidget(element, 0, 0);
    // The element list and the text-case list span columns 1 and 2, while the font row splits the
    // same width between the font list and its size box.
    c->addWidget(ElementList, 0, 1, 1, 2);
    c->addWidget(ColorGrid, 1, 0, 1, 3);
    auto* font = new QLabel(QStringLiteral("&Font:"), colours);
    font->setBuddy(ComboBox2);
    c->addWidget(font, 2, 0);
    c->addWidget(ComboBox2, 2, 1);
    c->addWidget(SpinEdit2, 2, 2);
    auto* textCase = new QLabel(QStringLiteral("Te&xt Case:"), colours);
    textCase->setBuddy(TextCaseBox);
    c->addWidget(textCase, 3, 0);
    c->addWidget(TextCaseBox, 3, 1, 1, 2);
    grid->addWidget(colours, 0, 1);

    auto* drawers = new QGroupBox(QStringLiteral("File Cabinet Drawers"), page);
    auto* d = new QGridLayout(drawers);
    // A sample drawer button spanning two rows of column 0 at a fixed 58 by 50, beside its font
    // caption, font list and size box.
    QXButton1 = Named(new TQXButton(drawers), "QXButton1");
    DecorateDrawerButton(*QXButton1);
    QXButton1->SetCaption(QStringLiteral("File"));
    QXButton1->setFixedSize(58, 50);
    ComboBox3 = Named(new QComboBox(drawers), "ComboBox3");
    SpinEdit3 = SizeSpin(drawers, "SpinEdit3", 6, 50);
    d->addWidget(QXButton1, 0, 0, 2, 1);
    auto* cabFont = new QLabel(QStringLiteral("Dra&wer Font:"), drawers);
    cabFont->setBuddy(ComboBox3);
    d->addWidget(cabFont, 0, 1, 1, 2);
    d->addWidget(ComboBox3, 1, 1);
    d->addWidget(SpinEdit3, 1, 2);
    d->setColumnStretch(1, 1);
    grid->addWidget(drawers, 1, 1);
    grid->setRowStretch(2, 1);
    grid->setColumnStretch(0, 1);
    return page;
}

// The padlock and safe pictures are made first because PasswordGroup places them: the padlocks go
// with the preference-screen password, the safes with the program password. Each group stores its
// new field into the member passed by reference.
QWidget* TSetupDialog::BuildPasswordPage() {
    auto* page = new QWidget;
    auto* column = new QVBoxLayout(page);
    LockOpen = PadlockLabel(page, "LockOpen", false);
    LockClosed = PadlockLabel(page, "LockClosed", true);
    SafeOpen = SafeLabel(page, "SafeOpen", false);
    SafeClosed = SafeLabel(page, "SafeClosed", true);
    column->addWidget(PasswordGroup(page,
                                    "A password may be set to bar access to this Preference screen. Please "
                                    "enter a password in the space provided below:",
                                    PasswordEdit, LockOpen, LockClosed, "PasswordEdit"));
    column->addWidget(PasswordGroup(page,
                                    "A password may be set to bar access to running this Application. Please "
                                    "enter a password in the space provided below:",
                                    FMPassEdit, SafeOpen, SafeClosed, "FMPassEdit"));
    column->addWidget(Note(page,
                           "If you type a password here, anyone attempting to change the file manager's "
                           "settings will be required to enter this password before being allowed to "
                           "make changes. If you set the password, be sure to remember it."));
    // The trailing stretch keeps the groups at the top when the page is taller than they need.
    column->addStretch(1);
    return page;
}

// A three-column grid: captions in column 0, fields in column 1 (the only one that stretches) and
// the Browse button in column 2. The note spans all three columns, while the checkbox and both
// method lists span columns 1 and 2. Row 5 absorbs spare height.
QWidget* TSetupDialog::BuildDirectoriesPage() {
    auto* page = new QWidget;
    auto* grid = new QGridLayout(page);
    grid->addWidget(Note(page, "Certain operations, such as compressing files, require that information be "
                               "temporarily written to the disk. If you wish these temporary files to be "
                               "placed in a directory other than Windows, then specify the drive and folder "
                               "location you wish to use. "),
                    0, 0, 1, 3);
    TempDirLabel = Named(new QLabel(QStringLiteral("&Temp Directory:"), page), "TempDirLabel");
    TempDirBox = Named(new QLineEdit(page), "TempDirBox");
    TempDirLabel->setBuddy(TempDirBox);
    TempDirBrowse = Named(new QPushButton(QStringLiteral("&Browse..."), page), "TempDirBrowse");
    grid->addWidget(TempDirLabel, 1, 0);
    grid->addWidget(TempDirBox, 1, 1);
    grid->addWidget(TempDirBrowse, 1, 2);
    UseDOSTemp = Named(new QCheckBox(QStringLiteral("&Use Windows Temp Directory"), page), "UseDOSTemp");
    grid->addWidget(UseDOSTemp, 2, 1, 1, 2);
    auto* method = new QLabel(QStringLiteral("Encryption Method:"), page);
    ComboBox4 = Named(new QComboBox(page), "ComboBox4");
    // ComboBox4 gets a single item. ComboBox5, below it in row 4, has no caption of its own and
    // sits under the same "Encryption Method:" label, whose buddy is ComboBox4.
    ComboBox4->addItem(QStringLiteral("Random Number Generator (32 bit key)"));
    method->setBuddy(ComboBox4);
    ComboBox5 = Named(new QComboBox(page), "ComboBox5");
    // The literals are plain ASCII read as Latin-1 and added in this order, so an index into
    // ComboBox5 follows this list: 0 is the first BlowFish entry, 9 the last Quick Cipher one.
    for (const char* item :
         {"BlowFish Block Cipher (128 bit key)", "BlowFish Block Cipher CBC mode (128 bit key)",
          "Defense Encryption Standard (56 bit key)", "Defense Encryption CBC mode (56 bit key)",
          "Triple Defense Encryption Standard (128 bit key)",
          "Triple Defense Encryption CBC mode (128 bit key)", "Block Cipher (128 bit key)",
          "Block Cipher CBC mode (128 bit key)", "Quick Cipher (128 bit key)",
          "Quick Cipher CBC mode (128 bit key)"})
        ComboBox5->addItem(QString::fromLatin1(item));
    grid->addWidget(method, 3, 0);
    grid->addWidget(ComboBox4, 3, 1, 1, 2);
    grid->addWidget(ComboBox5, 4, 1, 1, 2);
    grid->setRowStretch(5, 1);
    grid->setColumnStretch(1, 1);
    return page;
}

QWidget* TSetupDialog::BuildConfirmPage() {
    auto* page = new QWidget;
    auto* column = new QVBoxLayout(page);
    auto* ask = new QGroupBox(QStringLiteral("Ask for Confirmation before attempting to ... "), page);
    auto* a = new QVBoxLayout(ask);
    CopyMoveBtn =
        Named(new QCheckBox(QStringLiteral("&Copy/Move Files and Directories"), ask), "CopyMoveBtn");
    DelRecycleBtn =
        Named(new QCheckBox(QStringLiteral("&Delete/Recycle Files and Directories"), ask), "DelRecycleBtn");
    RunBtn = Named(new QCheckBox(QStringLiteral("Run &Applications"), ask), "RunBtn");
    ArchiveBtn =
        Named(new QCheckBox(QStringLiteral("Add to existing Archi&ve (ZIP) Files"), ask), "ArchiveBtn");
    // Added in creation order, which is the top-to-bottom order on the page.
    for (QWidget* w : {CopyMoveBtn, DelRecycleBtn, RunBtn, ArchiveBtn})
        a->addWidget(w);
    column->addWidget(ask);

    auto* what = new QGroupBox(QStringLiteral("The Delete Function does What?"), page);
    auto* w = new QVBoxLayout(what);
    // Both radio buttons share the parent `what`, so Qt's auto-exclusion allows only one of them
    // to be checked. WipeBtn is a checkbox and stays independent of the pair.
    DelKeyIsDelete =
        Named(new QRadioButton(QStringLiteral("D&eletes Selected Files"), what), "DelKeyIsDelete");
    DelKeyIsRecycle =
        Named(new QRadioButton(QStringLiteral("&Recycle Selected Files"), what), "DelKeyIsRecycle");
    w->addWidget(DelKeyIsDelete);
    w->addWidget(DelKeyIsRecycle);
    // Created without a parent; addLayout below makes it a child of the group's layout.
    auto* wipe = new QHBoxLayout;
    WipeBtn = Named(new QCheckBox(QStringLiteral("&Wipes Selected Files"), what), "WipeBtn");
    SpinEdit1 = SizeSpin(what, "SpinEdit1", 1, 10);
    // The text after the spin box is a plain label, not a buddy, so the spin box carries that text
    // as its accessible name.
    SpinEdit1->setAccessibleName(QStringLiteral("times when deleting"));
    wipe->addWidget(WipeBtn);
    wipe->addWidget(SpinEdit1);
    wipe->addWidget(new QLabel(QStringLiteral("times when deleting"), what));
    wipe->addStretch(1);
    w->addLayout(wipe);
    column->addWidget(what);
    column->addStretch(1);
    return page;
}

// The Drives group sits at (0,0) and the Disable group at (1,0); the file-type list fills column 1
// across both rows, and only column 0 stretches.
QWidget* TSetupDialog::BuildLimitPage() {
    auto* page = new QWidget;
    auto* grid = new QGridLayout(page);
    auto* drives = new QGroupBox(QStringLiteral("Drives"), page);
    auto* d = new QHBoxLayout(drives);
    ComboBox1 = Named(new QComboBox(drives), "ComboBox1");
    // No caption labels the drive list, so it gets an accessible name instead.
    ComboBox1->setAccessibleName(QStringLiteral("Drive"));
    DisableDriveBtn = Named(new QCheckBox(QStringLiteral("Disable this drive"), drives), "DisableDriveBtn");
    d->addWidget(ComboBox1);
    d->addWidget(DisableDriveBtn);
    d->addStretch(1);
    grid->addWidget(drives, 0, 0);

    auto* features = new QGroupBox(QStringLiteral("Disable"), page);
    auto* f = new QGridLayout(features);
    // Each box takes its caption and object name from the two tables at the same index. Boxes fill
    // column 0 top to bottom first, with i % 9 as the row and i / 9 as the column. With 17 boxes,
    // column 0 holds rows 0 to 8 and column 1 rows 0 to 7; for example, i = 12 lands at row 3,
    // column 1.
    for (size_t i = 0; i < AllowBoxes.size(); ++i) {
        AllowBoxes[i] =
            Named(new QCheckBox(QString::fromLatin1(kAllowCaptions[i]), features), kAllowBoxNames[i]);
        f->addWidget(AllowBoxes[i], static_cast<int>(i % 9), static_cast<int>(i / 9));
    }
    grid->addWidget(features, 1, 0);

    auto* types = new QGroupBox(QStringLiteral("Hide File Types"), page);
    auto* t = new QVBoxLayout(types);
    OvcCheckList1 = Named(new QListWidget(types), "OvcCheckList1");
    OvcCheckList1->setAccessibleName(QStringLiteral("Hide File Types"));
    // A minimum width keeps the list usable beside the wider Disable group, which takes all the
    // stretch.
    OvcCheckList1->setMinimumWidth(110);
    t->addWidget(OvcCheckList1);
    grid->addWidget(types, 0, 1, 2, 1);
    grid->setColumnStretch(0, 1);
    return page;
}
