// Terminal escape sequences: the look SGR gives the characters after it, the
// line-drawing set, and both carried from one line to the next.

#include <gtest/gtest.h>

#include <optional>
#include <string_view>

#include "document/TerminalEscapes.h"
#include "document/TerminalPalette.h"
#include "support/Utf8.h"

using namespace cvp::document;
using cvp::pageprinter::TColor;
using cvp::pageprinter::TTextStyle;

namespace {

std::string Utf8(std::u32string_view text) {
    std::string out;
    for (char32_t c : text)
        cvp::support::AppendUtf8(out, c);
    return out;
}

struct Taken {
    std::u32string text;
    std::vector<TTextStyle> styles;
};

Taken Take(TerminalEscapes& escapes, std::u32string_view line) {
    Taken t;
    escapes.Take(line, t.text, t.styles);
    EXPECT_EQ(t.text.size(), t.styles.size());
    return t;
}

// A style from letters (B bold, I italic, U underline, S strike-out) and colours.
TTextStyle Look(std::string_view flags, std::optional<TColor> fg = {},
                std::optional<TColor> bg = {}) {
    TTextStyle s;
    s.bold = flags.find('B') != std::string_view::npos;
    s.italic = flags.find('I') != std::string_view::npos;
    s.underline = flags.find('U') != std::string_view::npos;
    s.strikeOut = flags.find('S') != std::string_view::npos;
    s.foreground = fg;
    s.background = bg;
    return s;
}
TTextStyle Fg(TColor c) {
    return Look("", c);
}
TTextStyle Bg(TColor c) {
    return Look("", {}, c);
}

}  // namespace

TEST(TerminalEscapes, SgrGivesTheCharactersAfterItTheirLook) {
    struct Case {
        std::u32string line;  // ends in the character looked at
        TTextStyle style;
    };
    const TColor red = Rgb(0xCD, 0, 0);
    const Case cases[] = {
        {U"\033[1mX", Look("B")},
        {U"\033[3mX", Look("I")},
        {U"\033[4mX", Look("U")},
        {U"\033[4:3mX", Look("U")},
        {U"\033[4m\033[4:0mX", {}},
        {U"\033[21mX", Look("U")},
        {U"\033[9mX", Look("S")},
        {U"\033[31mX", Fg(red)},
        {U"\033[91mX", Fg(Rgb(255, 0, 0))},
        {U"\033[37mX", Fg(Rgb(0xE5, 0xE5, 0xE5))},
        {U"\033[44mX", Bg(Rgb(0, 0, 0xEE))},
        {U"\033[103mX", Bg(Rgb(255, 255, 0))},
        // 256 colours: system, cube, grey ramp; both separators.
        {U"\033[38;5;12mX", Fg(Rgb(0x5C, 0x5C, 0xFF))},
        {U"\033[38;5;208mX", Fg(Rgb(0xFF, 0x87, 0x00))},
        {U"\033[38:5:208mX", Fg(Rgb(0xFF, 0x87, 0x00))},
        {U"\033[48;5;244mX", Bg(Rgb(128, 128, 128))},
        {U"\033[48;5;232mX", Bg(Rgb(8, 8, 8))},
        {U"\033[38;2;1;2;3mX", Fg(Rgb(1, 2, 3))},
        {U"\033[38:2::1:2:3mX", Fg(Rgb(1, 2, 3))},
        {U"\033[38:2:1:2:3mX", Fg(Rgb(1, 2, 3))},
        {U"\033[48;2;10;20;30mX", Bg(Rgb(10, 20, 30))},
        // What follows an extended colour is read on.
        {U"\033[1;38;5;196;4mX", Look("BU", Rgb(255, 0, 0))},
        {U"\033[38:5:196;3mX", Look("I", Rgb(255, 0, 0))},
        // Reverse swaps, the defaults being black on white.
        {U"\033[7mX", Look("", kTerminalWhite, kTerminalBlack)},
        {U"\033[31;7mX", Look("", kTerminalWhite, red)},
        {U"\033[7;31;42mX", Look("", Rgb(0, 0xCD, 0), red)},
        // Faint is halfway to white.
        {U"\033[2mX", Fg(Rgb(128, 128, 128))},
        {U"\033[2;31mX", Fg(Rgb(0xE6, 0x80, 0x80))},
        // Resets: all, empty list, empty parameter, each attribute's own.
        {U"\033[1;31;44m\033[0mX", {}},
        {U"\033[1;31m\033[mX", {}},
        {U"\033[1;;3mX", Look("I")},
        {U"\033[1;2;3;4;7;9;31;41m\033[22;23;24;27;29;39;49mX", {}},
        // Out of range or cut short: nothing changes.
        {U"\033[38;5;256mX", {}},
        {U"\033[38;2;1;2mX", {}},
        {U"\033[38mX", {}},
        {U"\033[38:2:1mX", {}},
        // A private marker makes it another sequence than SGR.
        {U"\033[>4;1mX", {}},
        {U"\033[?1mX", {}},
        // Blink and the like change nothing drawn.
        {U"\033[5;6;8;53mX", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(Utf8(c.line.substr(1)));
        TerminalEscapes escapes;
        const Taken t = Take(escapes, c.line);
        ASSERT_EQ(Utf8(t.text), "X");
        EXPECT_EQ(t.styles.back(), c.style);
        EXPECT_EQ(escapes.AtDefault(), c.style.Plain());
    }
}

TEST(TerminalEscapes, OtherSequencesAndStringsAreTakenOut) {
    struct Case {
        std::u32string line;
        std::string text;
    };
    const Case cases[] = {
        {U"\033[Kline\033[0K", "line"},
        {U"\033[?25lhidden\033[?25h", "hidden"},
        {U"\033[2J\033[10;5Hat\033[3A\033[ q", "at"},
        {U"\033]0;window title\aok", "ok"},
        {U"\033]8;;http://example.org/\033\\link\033]8;;\033\\", "link"},
        {U"text\033]0;never ended", "text"},
        {U"\033]0;broken off\033[Kafter", "after"},
        {U"\033Pdevice\033\\a\033_app\033\\b", "ab"},
        {U"\033=\033>\0337a\0338\033Mb\033\\", "ab"},
        {U"\033)A\033*0\033+0\033-Aplain", "plain"},
        {U"end\033", "end"},
        {U"cut\033[31", "cut"},
        {U"cut\033(", "cut"},
        // A character that cannot go on a sequence ends it and shows.
        {U"\033[1\u00E9x", "\u00E9x"},
        {U"\033\u00E9", "\u00E9"},
        // Control characters other than ESC stay.
        {U"bell\a\f\x01", "bell\a\f\x01"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        TerminalEscapes escapes;
        const Taken t = Take(escapes, c.line);
        EXPECT_EQ(Utf8(t.text), c.text);
        for (const auto& s : t.styles)
            EXPECT_TRUE(s.Plain());
        EXPECT_TRUE(escapes.AtDefault());
    }
}

TEST(TerminalEscapes, LookAndCharacterSetCarryToTheNextLines) {
    TerminalEscapes escapes;
    EXPECT_EQ(Take(escapes, U"\033[31mred").styles.back(), Fg(Rgb(0xCD, 0, 0)));
    EXPECT_EQ(Take(escapes, U"still").styles.front(), Fg(Rgb(0xCD, 0, 0)));
    EXPECT_FALSE(escapes.AtDefault());
    EXPECT_TRUE(Take(escapes, U"\033[0mplain").styles.front().Plain());
    EXPECT_TRUE(escapes.AtDefault());

    EXPECT_EQ(Utf8(Take(escapes, U"\033(0lqqk").text), "┌──┐");
    EXPECT_EQ(Utf8(Take(escapes, U"x AZ x").text), "│ AZ │");
    EXPECT_FALSE(escapes.AtDefault());
    EXPECT_EQ(Utf8(Take(escapes, U"mqvqj\033(Bmqj").text), "└─┴─┘mqj");
    EXPECT_TRUE(escapes.AtDefault());
    EXPECT_EQ(Utf8(Take(escapes, U"\033(0_`afg~{|}yz\033(B").text), " ◆▒°±·π≠£≤≥");

    // Reset and ESC c forget both.
    Take(escapes, U"\033[1m\033(0");
    escapes.Reset();
    EXPECT_TRUE(escapes.AtDefault());
    EXPECT_EQ(Utf8(Take(escapes, U"q").text), "q");
    const Taken afterRis = Take(escapes, U"\033[4m\033(0q\033cq");
    EXPECT_EQ(Utf8(afterRis.text), "─q");
    EXPECT_TRUE(afterRis.styles.back().Plain());
}

TEST(TerminalEscapes, ShiftOutAndInSwitchToG1OnlyOnceItHoldsLineDrawing) {
    TerminalEscapes escapes;
    EXPECT_EQ(Utf8(Take(escapes, U"a\016q\017b").text), "a\016q\017b");
    EXPECT_EQ(Utf8(Take(escapes, U"\033)0a\016lqk").text), "a┌─┐");
    // Shifted to G1 across the line end.
    EXPECT_EQ(Utf8(Take(escapes, U"x\017x").text), "│x");
    EXPECT_FALSE(escapes.AtDefault());
    Take(escapes, U"\033)B");
    EXPECT_TRUE(escapes.AtDefault());
}
