// The clipboard viewer window.
#include "ClipboardViewer.h"

#include "OvcEditor.h"

#include <QApplication>
#include <QClipboard>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPointer>
#include <QVBoxLayout>

namespace {

class TClipboardViewer : public QWidget {
public:
    TClipboardViewer() {
        setObjectName(QStringLiteral("ClipboardViewer"));
        setWindowTitle(QStringLiteral("Clipboard Viewer"));
        // Deleting the window on close nulls the QPointer in ShowClipboardViewer, so the next call
        // builds a new one.
        setAttribute(Qt::WA_DeleteOnClose);
        auto* layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        Contents = new QPlainTextEdit(this);
        Contents->setObjectName(QStringLiteral("Contents"));
        Contents->setReadOnly(true);
        Contents->setFont(EditorFont());
        layout->addWidget(Contents);
        resize(480, 320);
        // With this as the context object, the connection ends when the window is deleted. The
        // first Refresh fills the view without waiting for a change.
        connect(QGuiApplication::clipboard(), &QClipboard::dataChanged, this, &TClipboardViewer::Refresh);
        Refresh();
    }
    void Refresh() {
        const QMimeData* data = QGuiApplication::clipboard()->mimeData();
        // There are three cases: no data or no formats shows an empty view, text is shown as it
        // is, and anything else lists the format names.
        if (!data || data->formats().isEmpty())
            Contents->setPlainText(QString());
        else if (data->hasText())
            Contents->setPlainText(data->text());
        else
            Contents->setPlainText(QStringLiteral("(The clipboard holds no text: %1)")
                                       .arg(data->formats().join(QStringLiteral(", "))));
    }
    QPlainTextEdit* Contents;
};

} // namespace

QWidget* ShowClipboardViewer() {
    static QPointer<TClipboardViewer> viewer;
    // An existing window is reused and brought forward rather than duplicated.
    if (!viewer) viewer = new TClipboardViewer;
    viewer->show();
    viewer->raise();
    viewer->activateWindow();
    return viewer;
}
