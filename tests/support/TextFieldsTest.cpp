#include "support/TextFields.h"

#include <gtest/gtest.h>

using namespace cvp::support;

TEST(TextFields, BlankMeansNoCharacterAboveSpace) {
    EXPECT_TRUE(IsBlank(""));
    EXPECT_TRUE(IsBlank(std::string(" \t\r\n\x01\0 ", 7)));
    EXPECT_FALSE(IsBlank("  x "));
    EXPECT_FALSE(IsBlank("\xA0"));  // a byte above 127 is a character, not a blank
}

TEST(TextFields, TrimRemovesControlsAndSpacesAtBothEnds) {
    EXPECT_EQ(Trim("\t a b \r\n"), "a b");
    EXPECT_EQ(Trim(" \x01 "), "");
    EXPECT_EQ(Trim("\xE9t\xE9"), "\xE9t\xE9");
}

TEST(TextFields, FieldCount) {
    EXPECT_EQ(FieldCount("", ';'), 0);
    EXPECT_EQ(FieldCount(" ", ';'), 1);
    EXPECT_EQ(FieldCount("word", ';'), 1);
    EXPECT_EQ(FieldCount("one;two", ';'), 2);
    EXPECT_EQ(FieldCount("one;", ';'), 2);
    EXPECT_EQ(FieldCount(";;", ';'), 3);
}

TEST(TextFields, GetField) {
    struct Case {
        const char* text;
        char sep;
        int index;
        const char* expected;
    };
    const Case cases[] = {
        {"/R=x;y", '=', 1, "x;y"},  {"x;y", ';', 5, "DEF"},     {"x;y", ';', 0, "x"},
        {"x;y", ';', 1, "y"},       {"one;", ';', 1, "DEF"},  // present but blank
        {"one;", ';', 2, "DEF"},    {";two", ';', 0, "DEF"},  // starts with the separator
        {";two", ';', 1, "two"},    {" a ; b ;c", ';', 1, "b"}, {"word", ';', 0, "word"},
        {" word ", ';', 0, "word"}, {"word", ';', 1, "DEF"},    {"", ';', 0, "DEF"},
        {"   ", ';', 0, "DEF"},     {"a=b=c", '=', 1, "b"},     {"a=b=c", '=', 2, "c"},
        {"a;;c", ';', 1, "DEF"},    {"a;;c", ';', 2, "c"},      {"a;b", ';', -1, "DEF"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(GetField(c.text, c.sep, c.index, "DEF"), c.expected)
            << '"' << c.text << "\" index " << c.index;
}

TEST(TextFields, AsciiUpperCaseChangesOnlyAsciiLetters) {
    EXPECT_EQ(AsciiUpperCase("abz AZ 09 %*personal%"), "ABZ AZ 09 %*PERSONAL%");
    // Latin-1 and UTF-8 letters stay as they are.
    EXPECT_EQ(AsciiUpperCase("\xE9\xFF \xC3\xA9"), "\xE9\xFF \xC3\xA9");
    EXPECT_EQ(AsciiUpperCase(std::string("a\0b", 3)), std::string("A\0B", 3));
}
