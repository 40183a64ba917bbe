// The pictures of the message dialogs and the wait window, drawn in code (no image files): the
// figure that speaks the balloon, the button glyphs and the two wait-window images.
#pragma once

#include <QIcon>
#include <QPixmap>

// The figure of the alert and question dialogs (64 by 80 pixels, transparent background).
QPixmap FigurePicture();

// Button glyphs (16 by 16).
QIcon GlyphOk();     // a green tick: "OK", "Yes"
QIcon GlyphNo();     // a red barred circle: "No"
QIcon GlyphCancel(); // a red cross: "Cancel"
QIcon GlyphHelp();   // a blue disc with a question mark: "Help"

// The wait window's still image (a document being cut in two) and its blinking one (a diskette).
QPixmap WaitPicture();
QPixmap WaitBlinkPicture();
