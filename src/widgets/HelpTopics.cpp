// The help context table.
#include "HelpTopics.h"

#include "HelpBook.h"
#include "Home.h"
#include "HostPath.h"
#include "Profile.h"

#include <algorithm>
#include <filesystem>

const std::vector<THelpTopic>& HelpTopics() {
    // Built once, on the first call. Contexts 222 and 225 have no entry, and FindHelpTopic returns
    // the first entry when a context appears twice.
    static const std::vector<THelpTopic> topics = {
        {201, "rename.html"},
        {202, "associate.html#edit"},
        {203, "associate.html"},
        {204, "newzip.html"},
        {205, "split.html"},
        {206, "archivewindow.html"},
        {207, "filewindow.html"},
        {208, "attributes.html"},
        {209, "newdir.html"},
        {210, "dirselector.html"},
        {211, "about.html"},
        {212, "editor.html"},
        {213, "crypt.html#encrypt"},
        {214, "crypt.html#decrypt"},
        {215, "preferences.html#appearance"},
        {216, "preferences.html#passwords"},
        {217, "preferences.html#directories"},
        {218, "preferences.html#confirm"},
        {219, "preferences.html#limit"},
        {220, "fileselector.html"},
        {221, "editorfind.html"},
        {223, "run.html"},
        {224, "password.html"},
        {226, "search.html#name"},
        {227, "search.html#date"},
        {228, "search.html#contents"},
        {229, "search.html#size"},
        {230, "drawers.html#dialog"},
        {231, "zipdetails.html"},
        {300, "main.html"},
    };
    return topics;
}

const THelpTopic* FindHelpTopic(int context) {
    const auto& topics = HelpTopics();
    const auto it =
        std::find_if(topics.begin(), topics.end(), [&](const THelpTopic& t) { return t.Context == context; });
    // The pointer is into the static table, so it stays valid for the rest of the program.
    return it == topics.end() ? nullptr : &*it;
}

QString HelpPagesDir() {
    const std::string beside = Plat::ProgramHostDir() + "/help";
    // The folder beside the program is used only if it holds the contents page; a folder without
    // that page is passed over.
    if (std::filesystem::exists(beside + "/" + kHelpContentsPage)) return QString::fromStdString(beside);
    // An installed program: its pages came as the help book in the Windows folder's Help folder, and
    // are read from it into the home folder.
    const std::string windows = Plat::GetWindowsDirectory();
    const Plat::TResolved book = Plat::Resolve(windows + "\\Help\\Brookwyn.Hlp");
    const std::string pages = Plat::HelpPagesCacheDir();
    // Unpacking is tried only when the Windows folder is known and the book exists. A failed
    // unpack falls through to the folder beside the program.
    if (!windows.empty() && book.exists && Plat::UnpackHelpBook(book.host, pages))
        return QString::fromStdString(pages);
    // When no source works, the path beside the program is returned anyway, so callers must check
    // that its contents page exists, as OpenHelpWindow does.
    return QString::fromStdString(beside);
}
