// The help book.
#include "HelpBook.h"

#include "Home.h"

#include <filesystem>
#include <fstream>
#include <iterator>

namespace Plat {

namespace {

// The text between `open` and `close` in `html` (from `from`), or "" when either is missing.
std::string Between(const std::string& html, const std::string& open, const std::string& close,
                    size_t from = 0) {
    const size_t a = html.find(open, from);
    if (a == std::string::npos) return {};
    const size_t start = html.find('>', a);
    const size_t end = start == std::string::npos ? start : html.find(close, start);
    return end == std::string::npos ? std::string() : html.substr(start + 1, end - start - 1);
}

std::string Attribute(const std::string& tag, const std::string& name) {
    const std::string key = " " + name + "=\"";
    const size_t a = tag.find(key);
    if (a == std::string::npos) return {};
    const size_t end = tag.find('"', a + key.size());
    return end == std::string::npos ? std::string() : tag.substr(a + key.size(), end - a - key.size());
}

// A file name a page may have: letters, digits, "-", "_" and one ".html" ending.
bool PageName(const std::string& name) {
    if (name.size() < 6 || name.substr(name.size() - 5) != ".html") return false;
    for (char c : name.substr(0, name.size() - 5))
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '-' && c != '_') return false;
    return true;
}

} // namespace

std::string HelpPagesCacheDir() {
    return HomeDir() + "/help";
}

std::string MakeHelpBook(const std::vector<THelpPage>& pages) {
    std::string book = "<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><title>Thistlebrook Help</title>"
                       "</head><body>\n";
    for (const THelpPage& p : pages) {
        // The title stays escaped as it was in the page's head.
        std::string title = Between(p.Html, "<title", "</title>");
        std::string body = Between(p.Html, "<body", "</body>");
        if (body.empty()) body = p.Html;
        for (size_t at = title.find('"'); at != std::string::npos; at = title.find('"', at))
            title.replace(at, 1, "&quot;");
        book += "<section id=\"" + p.Name + "\" title=\"" + title + "\">\n" + body + "\n</section>\n<hr>\n";
    }
    return book + "</body></html>\n";
}

std::vector<THelpPage> SplitHelpBook(const std::string& book) {
    std::vector<THelpPage> pages;
    const std::string open = "<section id=\"", close = "\n</section>";
    // Pages do not nest: the next one is looked for after the end of this one.
    for (size_t at = book.find(open); at != std::string::npos;) {
        const size_t tagEnd = book.find(">\n", at);
        // An empty page ends right after the line of its tag.
        const size_t end = tagEnd == std::string::npos ? tagEnd : book.find(close, tagEnd + 1);
        if (end == std::string::npos) break;
        const size_t next = book.find(open, end);
        const std::string tag = book.substr(at, tagEnd - at);
        const std::string name = Attribute(tag, "id");
        if (PageName(name))
            pages.push_back({name, "<html>\n<head><meta charset=\"utf-8\"><title>" + Attribute(tag, "title") +
                                       "</title></head>\n<body>\n" +
                                       book.substr(tagEnd + 2, end > tagEnd + 1 ? end - tagEnd - 2 : 0) +
                                       "\n</body>\n</html>\n"});
        at = next;
    }
    return pages;
}

bool UnpackHelpBook(const std::string& bookHost, const std::string& folderHost) {
    namespace fs = std::filesystem;
    std::error_code ec;
    const auto bookTime = fs::last_write_time(bookHost, ec);
    if (ec) return false;
    const std::string index = folderHost + "/index.html";
    const auto pagesTime = fs::last_write_time(index, ec);
    if (!ec && pagesTime >= bookTime) return true;
    std::ifstream in(bookHost, std::ios::binary);
    const std::vector<THelpPage> pages =
        SplitHelpBook(std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>()));
    if (pages.empty()) return false;
    fs::create_directories(folderHost, ec);
    for (const THelpPage& p : pages) {
        // Each page beside its name, renamed into place when whole; the index last, as the mark
        // that the folder is complete.
        if (p.Name == "index.html") continue;
        std::ofstream(folderHost + "/" + p.Name + ".new", std::ios::binary | std::ios::trunc) << p.Html;
        fs::rename(folderHost + "/" + p.Name + ".new", folderHost + "/" + p.Name, ec);
    }
    for (const THelpPage& p : pages)
        if (p.Name == "index.html") {
            std::ofstream(index + ".new", std::ios::binary | std::ios::trunc) << p.Html;
            fs::rename(index + ".new", index, ec);
        }
    return fs::exists(index, ec);
}

} // namespace Plat
