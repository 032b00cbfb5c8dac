/*
 * Tests ParsePageRange and PageListInRange, which turn a typed page list into page strings and
 * decide whether the result can be printed. The Parse helper also checks that the parser's
 * returned count matches the list it filled.
 */
#include <gtest/gtest.h>

#include "pageprinter/PageRange.h"

namespace cvp::pageprinter {
namespace {

using Strings = std::vector<std::string>;

Strings Parse(const std::string& text, int pageCount, int* result = nullptr) {
    Strings list;
    int n = ParsePageRange(text, pageCount, list);
    // The returned count must always equal the number of pages added.
    EXPECT_EQ(n, static_cast<int>(list.size()));
    if (result)
        *result = n;
    return list;
}

TEST(PageRange, FieldsRangesAndWhatIsSkipped) {
    struct Case {
        const char* text;
        Strings pages;
    } cases[] = {
        {"1,3,5,7,50-55,99-",
         {"1", "3", "5", "7", "50", "51", "52", "53", "54", "55", "99", "100"}},
        {"12, 2", {"12", "2"}},
        {" 007 ,\t4 - 6 ", {"7", "4", "5", "6"}},
        {"1,,5", {"1"}},
        {"", {}},
        {"5-3", {}},
        {"-4", {}},
        {"3-x", {}},
        {"x,2", {"2"}},
        {"2-3-9", {"2", "3"}},
        {"4,4", {"4", "4"}},
        {"+3", {"3"}},
        {"99999999999", {}},
        {"0", {"0"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(Parse(c.text, 100), c.pages);
    }
}

TEST(PageRange, RangesStopAfterTheirFirstPagePastTheEnd) {
    // A range goes one page past the page count and stops: pages 1 to 4 of 3.
    EXPECT_EQ(Parse("1-999999999", 3), (Strings{"1", "2", "3", "4"}));
    // A range starting past the end yields just its start.
    EXPECT_EQ(Parse("9-2147483647", 5), Strings{"9"});
    EXPECT_EQ(Parse("2-", 5), (Strings{"2", "3", "4", "5"}));
}

TEST(PageRange, ListIsPrintableOnlyWithEveryPageInside) {
    struct Case {
        const char* text;
        bool valid;
    } cases[] = {
        {"2-", true}, {"1,5", true},  {"0", false},           {"6", false},
        {"", false},  {"5-3", false}, {"1-999999999", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // Valid means a non-empty list whose every page lies from 1 to the page count.
        EXPECT_EQ(PageListInRange(Parse(c.text, 5), 5), c.valid);
    }
    // With no pages even page 1 is out of range.
    EXPECT_FALSE(PageListInRange(Parse("1", 0), 0));
}

}  // namespace
}  // namespace cvp::pageprinter
