// The progress window of the archive commands.
#include "ZipProgress.h"

#include "Glyphs.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

namespace {

QProgressBar* Gauge(QWidget* parent, const char* name) {
    auto* g = new QProgressBar(parent);
    g->setObjectName(QLatin1String(name));
    // Gauges take percentages; QProgressBar ignores a value outside 0..100 and keeps its last one.
    g->setRange(0, 100);
    g->setValue(0);
    g->setTextVisible(true);
    g->setMinimumWidth(320);
    // Red on the button colour.
    g->setStyleSheet(QStringLiteral("QProgressBar { background: palette(button); border: 1px solid gray; "
                                    "text-align: center; } QProgressBar::chunk { background: red; }"));
    return g;
}

} // namespace

TZipProgressForm::TZipProgressForm(QWidget* owner) : QDialog(owner) {
    setObjectName(QStringLiteral("ZipProgressForm"));
    setWindowTitle(QStringLiteral("Progress"));
    // Staying on top together with application modality keeps the window above the others and
    // blocks input to them while it shows.
    setWindowFlags(Qt::Dialog | Qt::WindowStaysOnTopHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setWindowModality(Qt::ApplicationModal);
    Label1 = new QLabel(QStringLiteral("File Progress :  Creating Zip file list"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setTextFormat(Qt::PlainText);
    Label1->setMaximumWidth(420);
    Gauge1 = Gauge(this, "Gauge1");
    Label2 = new QLabel(QStringLiteral("Archive Progress :"), this);
    Label2->setObjectName(QStringLiteral("Label2"));
    Gauge2 = Gauge(this, "Gauge2");
    AbortBtn = new QPushButton(GlyphCancel(), QStringLiteral("Abort"), this);
    AbortBtn->setObjectName(QStringLiteral("AbortBtn"));
    AbortBtn->setMinimumWidth(80);
    // Abort only sets Aborted; nothing here hides or closes the window.
    connect(AbortBtn, &QPushButton::clicked, this, [this] { Aborted = true; });

    auto* box = new QVBoxLayout(this);
    box->setContentsMargins(14, 12, 14, 12);
    for (QWidget* w : {static_cast<QWidget*>(Label1), static_cast<QWidget*>(Gauge1),
                       static_cast<QWidget*>(Label2), static_cast<QWidget*>(Gauge2)})
        box->addWidget(w);
    auto* row = new QHBoxLayout;
    row->addStretch();
    row->addWidget(AbortBtn);
    row->addStretch();
    box->addLayout(row);
    // The fixed-size constraint makes the window follow its layout. adjustSize applies that now,
    // so width() and height() are final before the window is centred on the primary screen's free
    // area.
    box->setSizeConstraint(QLayout::SetFixedSize);
    adjustSize();
    if (QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - QPoint(width() / 2, height() / 2));
}

void TZipProgressForm::ShowItem(const std::string& storedName, int percent) {
    const QString text = QStringLiteral("File Progress : ") + QString::fromStdString(storedName);
    // The label is set only when the name changes, so percent updates for the same item cause no
    // relayout.
    if (Label1->text() != text) Label1->setText(text);
    Gauge1->setValue(percent);
}

void TZipProgressForm::ShowArchive(int percent) {
    Gauge2->setValue(percent);
}

// Because this override never hides the window, Escape and the close box become abort requests.
// QDialog's close handling ignores the close while reject leaves the window visible.
void TZipProgressForm::reject() {
    Aborted = true;
}
