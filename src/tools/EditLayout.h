// How the editor lays a paragraph out in rows of a fixed-pitch font, without pixels.
//
// Every character takes one column, a tab reaches to the next stop of 8 columns counted from the
// start of its row. Word wrap at `cols` columns breaks a row after the last blank or tab that fits
// (blanks at the end of a row hang past the edge), or inside a word that alone is longer than a row.
#pragma once

#include <string_view>
#include <vector>

inline constexpr int kTabStop = 8;
inline constexpr int kWrapColumn = 80;

// The byte offsets where the rows of `line` start (the first is 0); `cols` <= 0: one row.
std::vector<int> WrapRows(std::string_view line, int cols);
// The row of `rows` that shows byte `at` (a row's end belongs to the next row).
int RowOf(const std::vector<int>& rows, int at);
// The column of byte `at` in the row starting at `rowStart`.
int ColumnOf(std::string_view line, int rowStart, int at);
// The byte nearest to column `col` in the row [rowStart, rowEnd): the start of the character that
// covers the column, or the row's end when the column lies past it.
int ByteAtColumn(std::string_view line, int rowStart, int rowEnd, int col);
// The row's text for drawing: tabs turned into blanks up to their stops.
std::string_view ExpandTabs(std::string_view row, std::string& scratch);
