// The help book: pages go in and come out whole, in order, and only under names a page may have;
// a book unpacked into a folder is read again only when it is newer.
#include "HelpBook.h"

#include "Workspace.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

using namespace Plat;

// The round trip checks that entity text such as &quot; and &amp; in a title comes back unchanged,
// and that the pages keep the order they were given in.
TEST(HelpBook, PagesComeBackWholeAndInOrder) {
    const std::vector<THelpPage> pages = {
        {"index.html", "<html>\n<head><title>Help: &quot;Contents&quot; &amp; more</title></head>\n<body>\n"
                       "<p><a href=\"keys.html\">Keys</a></p>\n</body>\n</html>\n"},
        {"keys.html", "<html><head><title>Keys</title></head><body><h1>F1</h1></body></html>"}};
    const std::vector<THelpPage> back = SplitHelpBook(MakeHelpBook(pages));
    ASSERT_EQ(back.size(), 2u);
    EXPECT_EQ(back[0].Name, "index.html");
    EXPECT_NE(back[0].Html.find("<title>Help: &quot;Contents&quot; &amp; more</title>"), std::string::npos)
        << back[0].Html;
    EXPECT_NE(back[0].Html.find("<p><a href=\"keys.html\">Keys</a></p>"), std::string::npos);
    // The second page was given on one line, yet its body is looked for between body tags with
    // newlines around it, so a split page is rebuilt around its section body rather than returned
    // byte for byte.
    EXPECT_NE(back[1].Html.find("<body>\n<h1>F1</h1>\n</body>"), std::string::npos) << back[1].Html;
}

TEST(HelpBook, OnlyPageNamesAreWritten) {
    // Four of the five sections must be dropped: a name climbing with "..", a name with a space,
    // one not ending in .html, and one whose section never closes; the kept name uses letters,
    // digits, an underscore and a hyphen.
    const std::string book = "<section id=\"../../etc/x.html\" title=\"\">\nA\n</section>\n"
                             "<section id=\"a b.html\" title=\"\">\nB\n</section>\n"
                             "<section id=\"notes.txt\" title=\"\">\nC\n</section>\n"
                             "<section id=\"ok_page-2.html\" title=\"T\">\nD\n</section>\n"
                             "<section id=\"cut.html\" title=\"\">\nno end";
    const std::vector<THelpPage> pages = SplitHelpBook(book);
    // Exactly one page comes back, so a bad section is skipped rather than ending the split.
    ASSERT_EQ(pages.size(), 1u);
    EXPECT_EQ(pages[0].Name, "ok_page-2.html");
}

// Found by the fuzzer: an empty page took the rest of the book as its body, and a page holding
// the text of another page's tag gave that page twice.
TEST(HelpBook, EmptyAndNestedPagesStayInTheirBounds) {
    // The first section has no title attribute and text straight after its tag, and the second
    // holds another section's opening tag; the test expects three pages, the inner one not among
    // them.
    const std::vector<THelpPage> pages = SplitHelpBook(
        "<section id=\"empty.html\">Keys</p>\n</section>\n<hr>\n"
        "<section id=\"outer.html\" title=\"O\">\n<section id=\"inner.html\" title=\"I\">\nX\n</section>\n"
        "<section id=\"last.html\" title=\"L\">\nY\n</section>\n");
    ASSERT_EQ(pages.size(), 3u);
    EXPECT_EQ(pages[0].Name, "empty.html");
    EXPECT_NE(pages[0].Html.find("<body>\n\n</body>"), std::string::npos) << pages[0].Html;
    EXPECT_EQ(pages[1].Name, "outer.html");
    EXPECT_EQ(pages[2].Name, "last.html");
    // Pages split from a malformed book must make a book that splits back into the same number of
    // pages.
    EXPECT_EQ(SplitHelpBook(MakeHelpBook(pages)).size(), 3u);
}

namespace {
// Reads a host file as raw bytes; a file that cannot be opened gives an empty string.
std::string Read(const std::string& host) {
    std::ifstream in(host, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}
} // namespace

TEST_F(WorkspaceTest, HelpBookIsUnpackedOnceAndAgainWhenNewer) {
    namespace fs = std::filesystem;
    const std::string book =
        ws.MakeFile("C:\\WIN\\HELP\\BOOK.HLP",
                    MakeHelpBook({{"index.html", "<body>one</body>"}, {"a.html", "<body>A</body>"}}));
    const std::string folder = ws.Root() + "/pages";
    ASSERT_TRUE(UnpackHelpBook(book, folder));
    EXPECT_NE(Read(folder + "/a.html").find("A"), std::string::npos);
    EXPECT_NE(Read(folder + "/index.html").find("one"), std::string::npos);

    ws.MakeFile("C:\\WIN\\HELP\\BOOK.HLP", MakeHelpBook({{"index.html", "<body>two</body>"}}));
    // Setting the book five seconds older than the unpacked page means the unpack must keep the
    // old "one" page, although the book's content changed, and still report success.
    fs::last_write_time(book, fs::last_write_time(folder + "/index.html") - std::chrono::seconds(5));
    ASSERT_TRUE(UnpackHelpBook(book, folder));
    EXPECT_NE(Read(folder + "/index.html").find("one"), std::string::npos)
        << "not read again while not newer";
    // Five seconds newer than the unpacked page, so this time the second book's content must
    // replace index.html.
    fs::last_write_time(book, fs::last_write_time(folder + "/index.html") + std::chrono::seconds(5));
    ASSERT_TRUE(UnpackHelpBook(book, folder));
    EXPECT_NE(Read(folder + "/index.html").find("two"), std::string::npos)
        << "a newer book replaces the pages";
    // A book that does not exist makes the unpack report failure.
    EXPECT_FALSE(UnpackHelpBook(ws.Root() + "/no-such-book", ws.Root() + "/none"));
}
