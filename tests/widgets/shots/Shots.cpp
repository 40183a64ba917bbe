// Grabs offscreen pictures of the message dialogs, the rename and new-directory dialogs, the wait
// window, the move pad and the embossed label into a folder (default: shots/ in the current
// folder), for a person to look at. Not a test: run it by hand after changing how they look.
//
//   QT_QPA_PLATFORM=offscreen build-<you>/bin/widget_shots [folder]
#include "Balloon.h"
#include "CreateDir.h"
#include "Label3D.h"
#include "MessageDialogs.h"
#include "Rename.h"
#include "VelGraphic.h"
#include "WaitForm.h"

#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <cstdio>
#include <cstdlib>

namespace {

// Output folder, set in main before any Save.
QString gFolder;

// A window grabbed with a plain title bar drawn above it, since the offscreen platform has none.
void Save(QWidget& w, const QString& name, bool titleBar = true) {
    // The window is shown and events are processed first, so it has laid itself out and painted
    // before grab().
    w.show();
    QApplication::processEvents();
    const QPixmap body = w.grab();
    const int bar = titleBar ? 24 : 0;
    // A one-pixel frame on every side plus a 24-pixel bar when asked: a 300 by 120 window gives a
    // 302 by 146 image.
    QImage out(body.width() + 2, body.height() + bar + 2, QImage::Format_ARGB32);
    out.fill(QColor(0x50, 0x50, 0x60));
    QPainter p(&out);
    if (titleBar) {
        p.fillRect(1, 1, body.width(), bar, QColor(0x2c, 0x3e, 0x6e));
        p.setPen(Qt::white);
        QFont f = p.font();
        f.setBold(true);
        p.setFont(f);
        p.drawText(QRect(8, 1, body.width() - 8, bar), Qt::AlignVCenter, w.windowTitle());
    }
    p.drawPixmap(1, 1 + bar, body);
    p.end();
    const QString path = gFolder + "/" + name + ".png";
    // A failed write is reported and skipped, and the remaining pictures are still made.
    if (!out.save(path))
        std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
    else
        std::printf("%s\n", qPrintable(path));
    // Hidden again so the next window is grabbed on its own.
    w.hide();
}

} // namespace

int main(int argc, char** argv) {
    // The platform must be chosen before QApplication is built; an existing setting is kept.
    if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication app(argc, argv);
    // The first argument is the folder; without it, shots under the current folder is used.
    gFolder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("shots");
    QDir().mkpath(gFolder);

    TAlertDialog alert;
    // Prepare fills in the dialog, and Save only shows it without running it modally, so nothing
    // has to answer it.
    alert.Prepare("Thistlebrook",
                  MessageText("Access denied! The file is set to Read Only, is currently in use by "
                              "another\r\napplication or the disk has been write protected."));
    Save(alert, "alert");

    TAlertDialog shortAlert;
    shortAlert.Prepare("Thistlebrook", "Done.");
    Save(shortAlert, "alert-short");

    TAskUserDialog two;
    // An empty middle caption leaves two buttons.
    two.Prepare("File already exists", "C:\\DATA\\REPORT.TXT already exists on the system, Overwrite?", "Yes",
                "", "No");
    Save(two, "question-two");

    TAskUserDialog three;
    three.Prepare("Save changes", "The file NOTES.TXT has been changed.\nDo you want to save the changes?",
                  "Yes", "Cancel", "No");
    Save(three, "question-three");

    TAskUserDialog okCancel;
    okCancel.Prepare("Archive...", "Please insert the last disk of spanned disk set.", "Ok", "", "Cancel");
    Save(okCancel, "question-okcancel");

    TRenameOneDialog rename;
    rename.SetName("QUARTERLY REPORT.DOC");
    Save(rename, "rename");

    TDirForm dir;
    dir.Edit1->setText("C:\\DATA\\2024\\INVOICES");
    Save(dir, "newdir");

    TWaitForm wait;
    // The wait window is grabbed without a drawn title bar.
    Save(wait, "wait", false);

    QWidget pads;
    pads.setWindowTitle("TQXStar");
    pads.resize(170, 85);
    auto* star = new TQXStar(&pads);
    star->move(10, 10);
    auto* pressed = new TQXStar(&pads);
    pressed->move(95, 10);
    // A press without a release leaves the second pad drawn pressed, beside the released one.
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(60, 32), QPointF(60, 32), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(pressed, &press);
    Save(pads, "qxstar");

    QWidget labels;
    labels.setWindowTitle("TLabel3D");
    labels.resize(260, 100);
    QFont big = labels.font();
    big.setPointSize(18);
    big.setBold(true);
    auto* raised = new TLabel3D("Raised cabinet", &labels);
    raised->setFont(big);
    raised->SetOffset(1);
    raised->move(14, 10);
    raised->adjustSize();
    // Six pixels are added each way after adjustSize to leave extra room around the embossed text.
    raised->resize(raised->width() + 6, raised->height() + 6);
    auto* lowered = new TLabel3D("Lowered, offset 2", &labels);
    lowered->setFont(big);
    lowered->SetOffset(2);
    lowered->SetLabelStyle(lsLowered);
    lowered->move(14, 52);
    lowered->adjustSize();
    lowered->resize(lowered->width() + 6, lowered->height() + 6);
    QPalette pal = labels.palette();
    pal.setColor(QPalette::Window, QColor(0xC0, 0xC0, 0xC0));
    pal.setColor(QPalette::WindowText, QColor(0x7b, 0x4f, 0xa6));
    labels.setPalette(pal);
    // Without automatic fill, the palette's Window colour would not be painted behind the labels.
    labels.setAutoFillBackground(true);
    Save(labels, "label3d");
    return 0;
}
