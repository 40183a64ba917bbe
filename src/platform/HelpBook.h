// The help book: every help page in one HTML file, the form in which the pages are delivered
// (Brookwyn.Hlp in the Help folder of the Windows folder) and read back into pages where the
// program finds no "help" folder beside itself.
//
// Emulates: the one help file Windows programs ship and WinHelp opens. The book is an HTML document
// a browser shows as it is; each page is one element
//   <section id="PAGE.html" title="TITLE">\n BODY \n</section>
// holding the page's body (its head is made again from the title, which is kept HTML-escaped).
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace Plat {

struct THelpPage {
    std::string Name; // "index.html"
    std::string Html; // the whole page
};

// The book of the pages, in their order.
std::string MakeHelpBook(const std::vector<THelpPage>& pages);
// The pages of a book, each a whole HTML page again; what is not a page is passed over.
std::vector<THelpPage> SplitHelpBook(const std::string& book);

// The folder of help pages read from the help book `bookHost` into `folderHost` (made when missing,
// rewritten when the book is newer). False when there is no book or it holds no pages.
bool UnpackHelpBook(const std::string& bookHost, const std::string& folderHost);

// Where an installed program keeps the pages read from its book: "help" in the home folder (host
// path; not created here).
std::string HelpPagesCacheDir();

} // namespace Plat
