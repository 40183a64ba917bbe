// The help pages: the folder they are installed in beside the program, and the one table that maps
// a help context number (the numbers the dialogs pass to ShowHelpTopic) to its topic.
#pragma once

#include <QString>
#include <vector>

struct THelpTopic {
    int Context;
    const char* Page; // file name in the help folder, with "#anchor" when the topic is part of a page
};

// Every topic, in context order.
const std::vector<THelpTopic>& HelpTopics();

// The topic of context `context`, or nullptr.
const THelpTopic* FindHelpTopic(int context);

// The pages without a context of their own.
inline constexpr const char* kHelpContentsPage = "index.html";
inline constexpr const char* kHelpDesktopPage = "desktop.html";

// The folder of the help pages: "help" beside the running program; for an installed program, the
// pages of the help book Brookwyn.Hlp in the Windows folder's Help folder (HelpBook.h), read into
// the home folder's "help".
QString HelpPagesDir();
