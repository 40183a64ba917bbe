// The main window's preview service: each file window's pane is a TPreviewPane in its ViewerPanel,
// made on first use; a file is previewed through it, and an empty name lets go of what it shows.
#include "Main.h"

#include "Child.h"
#include "PreviewPane.h"

#include <QLayout>

void TMainForm::PreviewFile(TChildForm& window, const std::string& path) {
    auto* pane = window.ViewerPanel->findChild<TPreviewPane*>();
    if (!pane) {
        pane = new TPreviewPane(window.ViewerPanel);
        window.ViewerPanel->layout()->addWidget(pane);
    }
    if (path.empty())
        pane->Release();
    else
        pane->PreviewFile(path);
}
