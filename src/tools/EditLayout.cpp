// The editor's rows: word wrap, columns and tabs.
#include "EditLayout.h"

#include "EditText.h"

#include <algorithm>
#include <string>

namespace {

// The columns a character takes when it starts at column `col`. A tab reaches the next multiple of
// kTabStop: at column 5 it takes 3, and at column 8 it takes 8. Any other byte takes 1, and
// callers pass only the lead byte of a multi-byte character.
int Advance(char c, int col) {
    return c == '\t' ? kTabStop - col % kTabStop : 1;
}

} // namespace

std::vector<int> WrapRows(std::string_view line, int cols) {
    std::vector<int> rows{0};
    // With no tab, every character takes one column. A line of at most `cols` bytes therefore fits
    // in one row, and the scan is skipped.
    if (cols <= 0 || (static_cast<int>(line.size()) <= cols && line.find('\t') == std::string_view::npos))
        return rows;
    const int n = static_cast<int>(line.size());
    int col = 0, rowStart = 0, breakAt = -1;
    for (int i = 0; i < n;) {
        const char c = line[static_cast<size_t>(i)];
        const int end = NextCharEnd(line, i);
        // A blank never starts a new row. It only marks the byte after it as the place to break.
        if (c == ' ') { // a blank may hang past the edge
            ++col;
            breakAt = end;
            i = end;
            continue;
        }
        // The `col > 0` test places the first character of a row even when it is wider than
        // `cols`, so the loop always advances. Example: cols 10 and "hello world!" puts 'd' at
        // column 10, so the row breaks after the blank at byte 6, and `col` is recounted from
        // there: 4 for "worl".
        if (col + Advance(c, col) > cols && col > 0) {
            rowStart = breakAt > rowStart ? breakAt : i;
            rows.push_back(rowStart);
            breakAt = -1;
            // The bytes between the break and `i` move to the new row, so their columns are
            // recounted from its start. Tab widths depend on where the row begins.
            col = ColumnOf(line, rowStart, i);
        }
        col += Advance(c, col);
        // A tab is a break point like a blank, but it has already been tested against the edge.
        if (c == '\t') breakAt = end;
        i = end;
    }
    return rows;
}

int RowOf(const std::vector<int>& rows, int at) {
    // upper_bound finds the first row start past `at`, and the row before it is the answer. With
    // rows {0, 6}, byte 6 gives row 1 and byte 5 gives row 0.
    return static_cast<int>(std::upper_bound(rows.begin(), rows.end(), at) - rows.begin()) - 1;
}

int ColumnOf(std::string_view line, int rowStart, int at) {
    int col = 0;
    for (int i = rowStart; i < at; i = NextCharEnd(line, i))
        col += Advance(line[static_cast<size_t>(i)], col);
    return col;
}

int ByteAtColumn(std::string_view line, int rowStart, int rowEnd, int col) {
    int at = 0;
    for (int i = rowStart; i < rowEnd; i = NextCharEnd(line, i)) {
        // The character covers the columns [at, next). A tab spanning columns 3 to 7 is returned
        // for any `col` from 3 to 7.
        const int next = at + Advance(line[static_cast<size_t>(i)], at);
        if (col < next) return i;
        at = next;
    }
    return rowEnd;
}

std::string_view ExpandTabs(std::string_view row, std::string& scratch) {
    // With no tab the row itself is returned. Otherwise the result points into `scratch` and lasts
    // only until `scratch` changes.
    if (row.find('\t') == std::string_view::npos) return row;
    scratch.clear();
    int col = 0;
    for (int i = 0; i < static_cast<int>(row.size()); i = NextCharEnd(row, i)) {
        const char c = row[static_cast<size_t>(i)];
        const int end = NextCharEnd(row, i);
        if (c == '\t')
            scratch.append(static_cast<size_t>(Advance(c, col)), ' ');
        else
            scratch.append(row.substr(static_cast<size_t>(i), static_cast<size_t>(end - i)));
        col += Advance(c, col);
    }
    return scratch;
}
