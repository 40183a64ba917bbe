// The clipboard viewer: a small window of this program that shows the text on the clipboard and
// follows it as it changes ("Show Clipboard" of the editor windows; the platform has no viewer
// program of its own). One window serves the whole program.
#pragma once

class QWidget;

// Shows the viewer (made on first use) and brings it to the front.
QWidget* ShowClipboardViewer();
