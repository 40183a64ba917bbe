// Grabs pictures of the preview pane into a folder (default: shots/ in the current folder), for a
// person to look at: a text file, the same in hex, a picture at its own size and stretched, a
// moving text, and a sound in the player bar (playing). Not a test: run it by hand on a display,
//
//   xvfb-run -a build/test/bin/preview_shots [folder]
//
// It works in a temporary drive C: and home folder of its own.
#include "../WavFixture.h"
#include "PreviewPane.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QElapsedTimer>
#include <QPainter>
#include <QTemporaryDir>
#include <QToolButton>
#include <cstdio>
#include <cstdlib>
#include <fstream>

namespace {

QString gFolder;
QString gDrive;

void Write(const QString& name, const std::string& bytes) {
    std::ofstream(QString(gDrive + "/" + name).toStdString(), std::ios::binary) << bytes;
}

void Settle(int ms) {
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms)
        QApplication::processEvents(QEventLoop::AllEvents, 20);
}

void Save(QWidget& w, const QString& name) {
    Settle(150);
    const QString path = gFolder + "/" + name + ".png";
    if (!w.grab().save(path))
        std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
    else
        std::printf("%s\n", qPrintable(path));
}

} // namespace

int main(int argc, char** argv) {
    QTemporaryDir work;
    gDrive = work.path() + "/c";
    QDir().mkpath(gDrive);
    QDir().mkpath(work.path() + "/home");
    setenv("THISTLEBROOK_DRIVES", qPrintable("C:=" + gDrive + ",3,SHOTS"), 1);
    setenv("THISTLEBROOK_HOME", qPrintable(work.path() + "/home"), 1);
    QApplication app(argc, argv);
    gFolder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("shots");
    QDir().mkpath(gFolder);

    std::string text = "Thistlebrook preview\r\n====================\r\n\r\n";
    for (int i = 1; i <= 40; ++i)
        text += "Line " + std::to_string(i) + "\tof a DOS text file, with a tab and\x01 a control byte\r\n";
    Write("README.TXT", text);
    QImage photo(640, 420, QImage::Format_RGB32);
    for (int y = 0; y < photo.height(); ++y)
        for (int x = 0; x < photo.width(); ++x)
            photo.setPixel(x, y, qRgb(x * 255 / 640, y * 255 / 420, ((x / 40 + y / 40) % 2) * 160 + 60));
    {
        QPainter p(&photo);
        p.setPen(Qt::white);
        QFont f = p.font();
        f.setPixelSize(48);
        p.setFont(f);
        p.drawText(photo.rect(), Qt::AlignCenter, "640 x 420");
    }
    photo.save(gDrive + "/PHOTO.JPG", "JPG");
    Write("NEWS.SCM", "/fc|65535/fh|-28/fn|DejaVu Sans/fs|/ft|1000/bc|8388608/sp|0/sm|Moving text: the "
                      "preview pane shows .SCM files as one line moving to the left/eo|");
    Write("DING.WAV", WavFixture(3.0, true));

    QWidget window;
    window.setWindowTitle("Preview pane");
    window.resize(460, 320);
    auto* pane = new TPreviewPane(&window);
    pane->setGeometry(window.rect());
    window.show();

    pane->PreviewFile("C:\\README.TXT");
    Save(window, "preview-text");
    pane->HexBtn->click();
    Save(window, "preview-hex");
    pane->HexBtn->click();
    pane->PreviewFile("C:\\PHOTO.JPG");
    Save(window, "preview-picture");
    pane->StretchBtn->click();
    Save(window, "preview-picture-stretched");
    pane->StretchBtn->click();
    pane->PreviewFile("C:\\NEWS.SCM");
    for (int i = 0; i < 260; ++i)
        pane->PMultiMedia1->StepMovingText();
    Save(window, "preview-moving-text");
    pane->PreviewFile("C:\\DING.WAV");
    pane->MIMediaPlayer1->PlayBtn->click();
    Settle(600);
    Save(window, pane->MIMediaPlayer1->Playing() ? "preview-sound-playing" : "preview-sound-not-playing");
    pane->Release();
    return 0;
}
