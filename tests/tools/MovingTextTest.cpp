// Reading the moving-text formats: fields, defaults and the text lines as they move.
#include "MovingText.h"

#include <gtest/gtest.h>

namespace {

// Tests for ParseScm and ParseCms, which turn the two moving-text formats into a TMovingText. SCM
// holds /tag|value fields and falls back to defaults for unreadable or empty values. CMS holds a
// fixed sequence of setting lines followed by the text lines, and each test compares every field.
TEST(MovingText, ScmFieldsRunToTheNextTag) {
    TMovingText t =
        ParseScm("/fc|16711680/fh|-20/fn|Courier New/fs|12/ft|0110/bc|0/sp|3/sm|Breaking news/eo|");
    EXPECT_FALSE(t.Rising);
    EXPECT_EQ(t.FontColor, 16711680);
    EXPECT_EQ(t.FontHeight, -20);
    EXPECT_EQ(t.FontName, "Courier New");
    EXPECT_EQ(t.FontSize, 12);
    ASSERT_TRUE(t.Style.has_value());
    // The four digits of ft give the four style flags in order.
    EXPECT_EQ(*t.Style, (TMovingTextStyle{false, true, true, false}));
    EXPECT_EQ(t.BackColor, 0);
    EXPECT_EQ(t.Speed, 3);
    EXPECT_EQ(t.Lines, std::vector<std::string>{"Breaking news"});
}

TEST(MovingText, ScmDefaultsAndTheMissingMessage) {
    // An unreadable colour and empty values fall back to defaults, and without sm the lines hold a
    // fixed error text.
    TMovingText t = ParseScm("/fc|oops/fn|/sp|");
    EXPECT_EQ(t.FontColor, 255);
    EXPECT_EQ(t.FontHeight, -13);
    EXPECT_EQ(t.FontName, "SYSTEM");
    EXPECT_EQ(t.BackColor, 128);
    EXPECT_EQ(t.Speed, 1);
    EXPECT_FALSE(t.Style.has_value()); // the style stays as it was
    EXPECT_EQ(t.Lines, std::vector<std::string>{" Invallid message format ! "});
}

TEST(MovingText, CmsLinesGetTheirBlanks) {
    TMovingText t = ParseCms("ignored\r\n65535\r\n-16\r\nArial\r\n10\r\n1001\r\n8421504\r\n4\r\n"
                             "plain\r\n already led\r\ntrailing \r\n\r\n");
    EXPECT_TRUE(t.Rising);
    EXPECT_EQ(t.FontColor, 65535);
    EXPECT_EQ(t.FontHeight, -16);
    EXPECT_EQ(t.FontName, "Arial");
    EXPECT_EQ(t.FontSize, 10);
    EXPECT_EQ(*t.Style, (TMovingTextStyle{true, false, false, true}));
    EXPECT_EQ(t.BackColor, 8421504);
    EXPECT_EQ(t.Speed, 4);
    // Two blanks go before a line that does not start with one, and one blank after a line that
    // does not end with one, both judged on the line as read, so the empty last line becomes three
    // blanks.
    EXPECT_EQ(t.Lines, (std::vector<std::string>{"  plain ", " already led ", "  trailing ", "   "}));
    // LF-only files read the same.
    EXPECT_EQ(ParseCms("x\n1\n2\nF\n3\n0000\n5\n6\nline\n").Lines, std::vector<std::string>{"  line "});
}

} // namespace
