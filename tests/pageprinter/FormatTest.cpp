#include <gtest/gtest.h>

#include <string>

#include "pageprinter/FriendlyFormat.h"
#include "pageprinter/TPagePrinter.h"
#include "pageprinter/TableFormat.h"
#include "pageprinter/TextUtil.h"

namespace cvp::pageprinter {
namespace {

TEST(Format, NormalisedForm) {
    const std::pair<std::u32string, std::u32string> cases[] = {
        {U"", U""},           {U"|>|^2", U"<1|>1|^2"},
        {U"3", U"<3"},        {U">2.50", U">2.5"},
        {U"^abc", U"^1"},     {U"x", U"<1"},
        {U"<-1.5", U"<-1.5"}, {U" 2 ", U"<2"},
        {U"<1e2", U"<100"},   {U"<inf", U"<1"},
        {U"<0x10", U"<1"},    {U"0.1234567890123456", U"<0.123456789012346"},
    };
    for (const auto& [format, normalised] : cases) {
        EXPECT_EQ(NormaliseFormat(format, U'|', 1.0), normalised) << U32ToUtf8(format);
    }
    EXPECT_EQ(NormaliseFormat(U"<1;>2", U';', 0, 25.4), U"<25.4;>50.8");
    // Scaled past the range of doubles: the default, not "inf".
    EXPECT_EQ(NormaliseFormat(U">1e308|<1", U'|', 2.5, 25.4), U">2.5|<25.4");
}

TEST(Format, CellsAndColumns) {
    EXPECT_EQ(SplitCells(U"", U'|'), (std::vector<std::u32string>{U""}));
    EXPECT_EQ(SplitCells(U"a|", U'|'), (std::vector<std::u32string>{U"a", U""}));
    EXPECT_EQ(SplitCells(U"a|b|c", U'|').size(), 3u);
    TColumnSpec spec = ParseColumnSpec(U"^", 2.5);
    EXPECT_EQ(spec.alignment, U'^');
    EXPECT_DOUBLE_EQ(spec.width, 2.5);
}

TMacroValues FixedValues(const std::string& fileName) {
    std::tm when{};
    when.tm_year = 2024 - 1900;
    when.tm_mon = 2;
    when.tm_mday = 5;
    when.tm_hour = 14;
    when.tm_min = 7;
    when.tm_sec = 9;
    when.tm_wday = 2;
    return MacroValuesAt(when, fileName);
}

TEST(Format, FriendlyMacros) {
    struct Case {
        std::u32string text;
        std::u32string data;
        std::u32string format;
    };
    const Case cases[] = {
        {U"&&", U"&", U"<7.50"},
        {U"abc&", U"abc", U"<7.50"},
        {U"Page &p of report", U"Page {$PAGE} of report", U"<7.50"},
        {U"&lLeft&cMiddle&rRight", U"Left|Middle|Right", U"<2.50|^2.50|>2.50"},
        {U"&lMonthly report&r Page &p", U"Monthly report| Page {$PAGE}", U"<3.75|>3.75"},
        {U"&r Page &p", U" Page {$PAGE}", U">7.50"},
        {U"A&rB", U"A|B", U"<3.75|>3.75"},
        {U"&i&x&Q&P", U"{$TITLE}   ", U"<7.50"},
        {U"[&f] [&F]", U"[report.txt] [/data/report.txt]", U"<7.50"},
        {U"&t|&T", U"14:07|14:07:09", U"<7.50"},
        // Patterns of their own, and a brace that never closes.
        {U"&d{%Y-%m-%d} &T{%H.%M}", U"2024-03-05 14.07", U"<7.50"},
        {U"&d{%Y", U"03/05/24{%Y", U"<7.50"},
        // The page count, and what is unknown here: no file, no printer.
        {U"&p/&N [&m{%Y}] [&q]", U"{$PAGE}/{$PAGES} [ ] [ ]", U"<7.50"},
    };
    for (const Case& c : cases) {
        TFriendlyFormat parsed =
            ParseFriendlyFormat(c.text, U'|', 7.5, FixedValues("/data/report.txt"));
        EXPECT_EQ(parsed.data, c.data) << U32ToUtf8(c.text);
        EXPECT_EQ(parsed.format, c.format) << U32ToUtf8(c.text);
    }
    // An empty expansion still leaves a blank.
    EXPECT_EQ(ParseFriendlyFormat(U"[&F]", U'|', 1, FixedValues("")).data, U"[ ]");
    EXPECT_EQ(FixedValues("").shortDate, U"03/05/24");  // the C locale's short date
}

TEST(Format, FriendlyTextsSetHeaderAndFooter) {
    TPagePrinter pp(nullptr);
    pp.SetMarginLeft(0.5);
    pp.SetMarginRight(0.5);
    pp.SetFriendlyFooter(U"&r Page &p");
    EXPECT_EQ(pp.Footer(), U" Page {$PAGE}");
    EXPECT_EQ(pp.FooterFormat(), U">7.5");
    pp.SetFriendlyHeader(U"&lLeft&cMiddle&rRight");
    EXPECT_EQ(pp.Header(), U"Left|Middle|Right");
    EXPECT_EQ(pp.HeaderFormat(), U"<2.5|^2.5|>2.5");
    // The columns follow the page when the metrics are refreshed.
    pp.SetMarginLeft(1.5);
    pp.RefreshMetrics();
    EXPECT_EQ(pp.FooterFormat(), U">6.5");
}

TEST(Format, Fields) {
    TFieldValues values{3, 7, U"01/02/24", U"10:11:12", U"Title"};
    const std::pair<std::u32string, std::u32string> cases[] = {
        {U"{$LINE}/{$PAGE}", U"3/7"},
        {U"{$PAGE}{$PAGE}", U"77"},
        {U"{$DATE} {$TIME}", U"01/02/24 10:11:12"},
        {U"[{$TITLE}]", U"[Title]"},
        {U"{$FOO} {$page}", U"{$FOO} {$page}"},
        {U"{$PAGE} of {$PAGES}", U"7 of 9"},
        {U"plain", U"plain"},
    };
    values.pages = 9;
    for (const auto& [cell, expanded] : cases) {
        EXPECT_EQ(ExpandFields(cell, values), expanded) << U32ToUtf8(cell);
    }
}

}  // namespace
}  // namespace cvp::pageprinter
