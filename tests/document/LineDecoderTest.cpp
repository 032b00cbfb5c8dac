// Lines as programs write them (nroff's overstrike, terminal logs, progress
// lines) decoded into the characters that show and the runs of their look.

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "document/LineDecoder.h"
#include "document/TerminalPalette.h"
#include "document/TextDecoding.h"
#include "helpers/Judges.h"
#include "helpers/RunProgram.h"
#include "support/Utf8.h"

using namespace cvp::document;
using cvp::pageprinter::TStyleRun;
using cvp::pageprinter::TTextStyle;
using namespace std::literals;

namespace {

// Encodes each code point with AppendUtf8, so decoded text can be compared with narrow literals
// and shown in traces.
std::string Utf8(std::u32string_view text) {
    std::string out;
    for (char32_t c : text)
        cvp::support::AppendUtf8(out, c);
    return out;
}

// Runs ascending, inside the text, not empty, not plain, and neighbours
// that touch differ.
void ExpectWellFormedRuns(const StyledLine& line) {
    // end is where the previous run stopped. A run that starts before it overlaps, and one that
    // starts exactly at it must differ in style, or the decoder left two equal runs unmerged.
    size_t end = 0;
    for (size_t i = 0; i < line.runs.size(); ++i) {
        const TStyleRun& r = line.runs[i];
        EXPECT_GT(r.length, 0u);
        EXPECT_GE(r.start, end);
        EXPECT_FALSE(r.style.Plain());
        if (i > 0 && r.start == end) {
            EXPECT_NE(r.style, line.runs[i - 1].style) << "unmerged runs at " << r.start;
        }
        end = r.start + r.length;
    }
    EXPECT_LE(end, line.text.size());
}

// One letter a character: '.' plain, 'B' bold, 'U' underline, 'X' both,
// '*' any other look.
std::string Marks(const StyledLine& line) {
    // Every character starts as '.', and each run writes its letter over its span. The bound on
    // marks.size() stops a run that reaches past the text from writing out of range. For example,
    // run {0,4,bold} over "NAME" gives "BBBB".
    std::string marks(line.text.size(), '.');
    for (const TStyleRun& r : line.runs) {
        // Clears bold and underline on a copy. If the copy is still not plain, the run has some
        // other look, such as a colour, and is marked '*'.
        TTextStyle rest = r.style;
        rest.bold = rest.underline = false;
        const char mark = !rest.Plain()                       ? '*'
                          : r.style.bold && r.style.underline ? 'X'
                          : r.style.bold                      ? 'B'
                                                              : 'U';
        for (size_t i = r.start; i < r.start + r.length && i < marks.size(); ++i)
            marks[i] = mark;
    }
    return marks;
}

// A fresh decoder for each line, so no look or character set carries over from an earlier case.
StyledLine DecodeOne(std::u32string_view line, LineConventions conventions = {}) {
    LineDecoder decoder(conventions);
    StyledLine out;
    decoder.Decode(line, out);
    ExpectWellFormedRuns(out);
    return out;
}

struct MarkedCase {
    std::u32string line;
    std::string text;
    std::string marks;
};

void ExpectMarked(const MarkedCase& c, LineConventions conventions = {}) {
    // Names the input line in any failure, because the cases share one loop.
    SCOPED_TRACE(Utf8(c.line));
    const StyledLine out = DecodeOne(c.line, conventions);
    EXPECT_EQ(Utf8(out.text), c.text);
    EXPECT_EQ(Marks(out), c.marks);
}

// Leaving fg empty means no colour is set, which is what plain bold or underline compare equal to.
TTextStyle Look(bool bold, bool underline, std::optional<cvp::pageprinter::TColor> fg = {}) {
    TTextStyle s;
    s.bold = bold;
    s.underline = underline;
    s.foreground = fg;
    return s;
}

}  // namespace

// Each case gives the input line, the text that shows and its Marks. A character struck over by
// itself is bold, so "_\b_" is bold and not underlined. An underscore struck with a letter, in
// either order, underlines it. Two different letters leave the later one plain. "ab\b\bab" backs
// up two columns and repeats both letters, so both are bold. "ab\b\bXYZ" replaces a and b and then
// appends Z.
TEST(LineDecoder, BackspaceOverstrikesBoldAndUnderline) {
    const MarkedCase cases[] = {
        {U"N\bNA\bAM\bME\bE", "NAME", "BBBB"},
        {U"N\bN\bN\bN", "N", "B"},
        {U"_\bo_\bk", "ok", "UU"},
        {U"o\b_", "o", "U"},
        {U"_\bN\bN", "N", "X"},
        {U"N\bN\b_", "N", "X"},
        {U"_\b_", "_", "B"},
        {U"a\bb", "b", "."},
        {U"\bx\b\b", "x", "."},
        {U"ab\b\bab", "ab", "BB"},
        {U"ab\b\bXYZ", "XYZ", "..."},
        {U"t - b\bbo\bol\bld\bd _\bi_\bt", "t - bold it", "....BBBB.UU"},
        // Tabs go to their stops first, so what follows lines up.
        {U"a\tb\bb", "a       b", "........B"},
    };
    for (const auto& c : cases)
        ExpectMarked(c);
}

// A carriage return goes back to column 0 and what follows writes over the line. Spaces leave the
// old characters, so "abcdef\r  X" keeps "ab" and replaces only c. Underscores past the old end
// are appended plain: "TO AL\r______" underlines five columns, the space included, and appends
// '_'. A tab after \r moves to column 8, so X replaces '9'.
TEST(LineDecoder, CarriageReturnWritesOverTheLine) {
    const MarkedCase cases[] = {
        {U"TOTAL\r_____", "TOTAL", "UUUUU"},
        {U"TO AL\r______", "TO AL_", "UUUUU."},
        {U"10%\r20%", "20%", "..."},
        {U"abc\rabc", "abc", "..."},
        {U"abcdef\r  X", "abXdef", "......"},
        {U"ab\rxyz", "xyz", "..."},
        {U"done\r", "done", "...."},
        {U"\r\r", "", ""},
        {U"ab\r\r__", "ab", "UU"},
        {U"1234567890\r\tX", "12345678X0", ".........."},
        {U"a\tb\rX", "X       b", "........."},
        // A rewrite after an overstrike replaces it.
        {U"N\bN\rN", "N", "."},
    };
    for (const auto& c : cases)
        ExpectMarked(c);
}

// Escapes are taken out before overstrike and returns are applied, so each column keeps the look
// it was written in. In "\033[1mab\033[0m\rA" the plain A replaces the bold a, and only b stays
// bold at {1,1}. In the tab case with "\r_", the tab becomes 7 spaces, so the red run covers those
// 7 spaces and b: {1,8}.
TEST(LineDecoder, ConventionsCombineEscapesFirst) {
    const TTextStyle red = Look(false, false, Rgb(0xCD, 0, 0));
    const TTextStyle green = Look(false, false, Rgb(0, 0xCD, 0));
    const TTextStyle bold = Look(true, false);
    struct Case {
        std::u32string line;
        std::string text;
        std::vector<TStyleRun> runs;
    };
    const Case cases[] = {
        // Each character keeps the look it was written in.
        {U"\033[31mTOTAL\033[0m\r_____", "TOTAL", {{0, 5, Look(false, true, Rgb(0xCD, 0, 0))}}},
        {U"\033[32m_\bN\033[0m", "N", {{0, 1, Look(false, true, Rgb(0, 0xCD, 0))}}},
        {U"\033[31mX\033[0m\rY", "Y", {}},
        {U"\033[1mab\033[0m\rA", "Ab", {{1, 1, bold}}},
        {U"ab\rA\033[32mB", "AB", {{1, 1, green}}},
        {U"\033[1mN\033[0m\bN", "N", {{0, 1, bold}}},
        // Sequences take no column.
        {U"ab\033[K\033]0;t\a\b\bab", "ab", {{0, 2, bold}}},
        // A tab is expanded only where columns are overwritten.
        {U"\033[31ma\tb", "a\tb", {{0, 3, red}}},
        {U"\033[31ma\tb\033[0m\r_",
         "a       b",
         {{0, 1, Look(false, true, Rgb(0xCD, 0, 0))}, {1, 8, red}}},
        // Equal neighbours make one run.
        {U"\033[1ma\033[22m\033[1mb\033[1mc", "abc", {{0, 3, bold}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(Utf8(c.line));
        const StyledLine out = DecodeOne(c.line);
        EXPECT_EQ(Utf8(out.text), c.text);
        EXPECT_EQ(out.runs, c.runs);
    }
}

TEST(LineDecoder, LookCarriesOverLinesUntilReset) {
    // One decoder for every line here, so the look set by a line holds on the lines that follow
    // it.
    LineDecoder decoder;
    StyledLine out;
    const TTextStyle red = Look(false, false, Rgb(0xCD, 0, 0));
    decoder.Decode(U"\033[31mred", out);
    EXPECT_EQ(out.runs, (std::vector<TStyleRun>{{0, 3, red}}));
    decoder.Decode(U"still", out);
    EXPECT_EQ(out.runs, (std::vector<TStyleRun>{{0, 5, red}}));
    // This line resets the look and selects the line-drawing set. It shows nothing, but the next
    // line's l, q and k come out as box pieces until Reset forgets the set.
    decoder.Decode(U"\033[m\033(0", out);
    EXPECT_EQ(Utf8(out.text), "");
    EXPECT_TRUE(out.runs.empty());
    decoder.Decode(U"lqk", out);
    EXPECT_EQ(Utf8(out.text), "┌─┐");
    EXPECT_TRUE(out.runs.empty());
    decoder.Reset();
    decoder.Decode(U"lqk", out);
    EXPECT_EQ(Utf8(out.text), "lqk");

    decoder.Decode(U"\033[1mbold", out);
    decoder.Reset();
    decoder.Decode(U"plain", out);
    EXPECT_TRUE(out.runs.empty());
}

TEST(LineDecoder, PlainLinesComeOutAsTheyAre) {
    // The output is reused: a plain line after a styled one has no runs.
    LineDecoder decoder;
    StyledLine out;
    decoder.Decode(U"\033[1mx\033[m", out);
    ASSERT_FALSE(out.runs.empty());
    for (std::u32string_view line :
         {U""sv, U"Total\t1.234,56 \u20AC"sv, U"bell\a form\f nul\0 end"sv}) {
        decoder.Decode(line, out);
        EXPECT_EQ(out.text, line);
        EXPECT_TRUE(out.runs.empty());
    }
}

TEST(LineDecoder, ConventionsSwitchedOffLeaveTheirCharacters) {
    // Each set turns off one convention and leaves the others on.
    LineConventions noOverstrike, noEscapes, noReturn;
    noOverstrike.overstrike = false;
    noEscapes.escapes = false;
    noReturn.carriageReturn = false;

    const std::u32string all = U"\033[1mN\bN\r_\tx\033(0q";
    const StyledLine raw = DecodeOne(all, LineConventions::Raw());
    EXPECT_EQ(raw.text, all);
    EXPECT_TRUE(raw.runs.empty());

    ExpectMarked({U"a\bb", "a\bb", "..."}, noOverstrike);
    // With overstrike off, the backspace stays a character, but the carriage return still rewrites
    // column 0.
    ExpectMarked({U"a\bb\rX", "X\bb", "..."}, noOverstrike);
    ExpectMarked({U"\033[1mx", "\033[1mx", "....."}, noEscapes);
    // With escapes off, ESC is an ordinary character in column 0. The return therefore puts y over
    // it, and "[1mx" stays.
    ExpectMarked({U"\033[1mx\ry", "y[1mx", "....."}, noEscapes);
    // With returns off, the backspace overstrike still bolds N, and \r stays as a plain character.
    ExpectMarked({U"N\bN\r", "N\r", "B."}, noReturn);
    ExpectMarked({U"ab\rc", "ab\rc", "...."}, noReturn);

    // Switched off, escapes set no look for the lines after either.
    LineDecoder decoder(noEscapes);
    StyledLine out;
    decoder.Decode(U"\033[31m", out);
    decoder.Decode(U"next", out);
    EXPECT_TRUE(out.runs.empty());
}

// Real programs' output, made at test time.
namespace {

// getline drops each '\n', and a final newline adds no empty last line.
std::vector<std::string> SplitLines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

// Runs the command through sh -c, so env prefixes and redirects work. A nonzero exit fails the
// test but still returns the output.
std::string Shell(const std::string& command) {
    const auto r = cvp::test::RunProgram({"sh", "-c", command});
    EXPECT_EQ(r.exitCode, 0) << command << ": " << r.err;
    return r.out;
}

// Decodes each line of styled output and checks it shows as the plain output.
std::vector<StyledLine> DecodeAsPlain(const std::string& styled, const std::string& plain) {
    const auto styledLines = SplitLines(styled);
    const auto plainLines = SplitLines(plain);
    EXPECT_EQ(styledLines.size(), plainLines.size());
    LineDecoder decoder;
    std::vector<StyledLine> out;
    for (size_t i = 0; i < styledLines.size() && i < plainLines.size(); ++i) {
        out.emplace_back();
        decoder.Decode(DecodeLine(styledLines[i], TextEncoding::Utf8), out.back());
        ExpectWellFormedRuns(out.back());
        EXPECT_EQ(Utf8(out.back().text), plainLines[i]) << "line " << i;
    }
    return out;
}

// Returns the first line whose text contains the given text, or nullptr when none does.
const StyledLine* LineWith(const std::vector<StyledLine>& lines, std::string_view text) {
    for (const auto& l : lines) {
        if (Utf8(l.text).find(text) != std::string::npos)
            return &l;
    }
    return nullptr;
}

}  // namespace

TEST(LineDecoderPrograms, NroffOverstrikeShowsAsColDoesWithBoldAndUnderline) {
    if (!cvp::test::HaveTool("nroff") || !cvp::test::HaveTool("col"))
        CVP_MISSING_JUDGE() << "nroff (groff-base) or col (bsdextrautils) is not installed";
    cvp::test::TempFolder folder;
    const std::string page =
        folder.Write("t.1", ".TH T 1\n.SH NAME\nt \\- \\fBbold\\fR \\fIital\\fR\n");
    // GROFF_NO_SGR=1 makes nroff write backspace overstrike instead of SGR escapes, so the test
    // checks that a backspace is really there.
    const std::string man = Shell("GROFF_NO_SGR=1 nroff -man " + page);
    ASSERT_NE(man.find('\b'), std::string::npos) << "nroff wrote no overstrike";
    const std::string overstruck = folder.Write("t.txt", man);
    // col -b removes backspaced characters, and -x writes spaces instead of tabs. That gives the
    // plain text the decoded lines must equal.
    const auto lines = DecodeAsPlain(man, Shell("col -bx < " + overstruck));

    const StyledLine* name = LineWith(lines, "NAME");
    ASSERT_NE(name, nullptr);
    const size_t at = Utf8(name->text).find("NAME");
    EXPECT_EQ(Marks(*name).substr(at, 4), "BBBB");
    const StyledLine* body = LineWith(lines, "t - bold ital");
    ASSERT_NE(body, nullptr);
    // Dots up to "bold", then four bold, one plain space, and four underlined for the italic word.
    EXPECT_EQ(Marks(*body), std::string(Utf8(body->text).find("bold"), '.') + "BBBB.UUUU");
}

TEST(LineDecoderPrograms, ColouredGrepAndLsShowAsTheirPlainOutput) {
    cvp::test::TempFolder folder;
    folder.Write("report.txt", "alpha beta gamma\nnone here\nbeta again\n");
    std::filesystem::create_directory(folder.File("folder"));
    // env -u removes the colour settings from the environment, so the programs use their own
    // default colours.
    const std::string grep =
        "env -u GREP_COLORS -u GREP_COLOR grep beta " + folder.File("report.txt");
    const std::string ls = "env -u LS_COLORS ls -1 " + folder.Path();
    // --color=always forces escapes into the pipe, and --color=never gives the plain reference for
    // the same command.
    for (const auto& [colour, plain, word] :
         {std::tuple{grep + " --color=always", grep + " --color=never", "beta"},
          std::tuple{ls + " --color=always", ls + " --color=never", "folder"}}) {
        SCOPED_TRACE(colour);
        const std::string styled = Shell(colour);
        ASSERT_NE(styled.find('\033'), std::string::npos) << "no colour written";
        const auto lines = DecodeAsPlain(styled, Shell(plain));
        const StyledLine* line = LineWith(lines, word);
        ASSERT_NE(line, nullptr);
        ASSERT_FALSE(line->runs.empty());
        // The first run must start exactly at the matched word and span it, with a foreground
        // colour.
        EXPECT_EQ(line->runs[0].start, Utf8(line->text).find(word));
        EXPECT_EQ(line->runs[0].length, std::string_view(word).size());
        EXPECT_TRUE(line->runs[0].style.foreground.has_value());
    }
}
