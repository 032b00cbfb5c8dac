// Page recordings open in other programs: printemf (libEMF) and emf2svg-conv
// (libemf2svg) read them without a warning, and the SVG has the text where
// the page has it.
//
// What a warning looks like (seen on damaged files): printemf writes
// "GetEnhMetaFileW warning: ..." or "... read error ..." to standard error
// and may exit with 1; emf2svg-conv exits with 1, and with -v prints
// "UNSUPPORTED", "IGNORED" or "record corruption" / "ABORTING".

#include <gtest/gtest.h>

#include <cmath>
#include <regex>

#include "emf/EmfRecorder.h"
#include "emf/EmfTestUtil.h"
#include "helpers/Judges.h"

namespace cvp::emf {
namespace {

namespace fs = std::filesystem;
using test::HaveProgram;
using test::RunCommand;
using test::ShellQuote;

std::string Utf8(std::u16string_view s) {
    std::string out;
    for (size_t i = 0; i < s.size(); ++i) {
        uint32_t c = s[i];
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < s.size()) {
            c = 0x10000 + ((c - 0xD800) << 10) + (s[i + 1] - 0xDC00);
            ++i;
        }
        if (c < 0x80) {
            out += char(c);
        } else if (c < 0x800) {
            out += char(0xC0 | (c >> 6));
            out += char(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            out += char(0xE0 | (c >> 12));
            out += char(0x80 | ((c >> 6) & 0x3F));
            out += char(0x80 | (c & 0x3F));
        } else {
            out += char(0xF0 | (c >> 18));
            out += char(0x80 | ((c >> 12) & 0x3F));
            out += char(0x80 | ((c >> 6) & 0x3F));
            out += char(0x80 | (c & 0x3F));
        }
    }
    return out;
}

struct Line {
    int x, y;
    std::u16string text;
};

struct Page {
    std::vector<uint8_t> bytes;
    std::vector<Line> lines;
    int em;
};

// A small report page: A4 at 300 dpi, a heading in bold, a few lines in a
// monospaced font with measured advances, one on a filled background, and a
// border.
Page SamplePage() {
    Page page;
    page.em = 42;
    EmfRecorder rec(EmfReferenceDevice{300, 300, 2480, 3508}, 2480, 3508);
    rec.SetBkModeTransparent();
    rec.SetTextAlignTopLeft();
    rec.SetTextColor(Rgb(0, 0, 0));
    EmfFont bold;
    bold.faceName = u"Liberation Mono";
    bold.emHeightPx = page.em;
    bold.weight = 700;
    rec.SelectFont(bold);
    page.lines.push_back({300, 300, u"MONTHLY LEDGER  page 1"});
    EmfFont normal = bold;
    normal.weight = 400;
    page.lines.push_back({300, 400, u"Account   Debit    Credit"});
    page.lines.push_back({300, 450, u"1000      12.50    0.00"});
    page.lines.push_back({300, 500, u"Gr\u00fc\u00dfe & <tags> \u20ac 3"});
    page.lines.push_back({450, 550, u"indented"});
    const int advance = 25;  // 0.6 em, as the layout measures Liberation Mono
    for (size_t i = 0; i < page.lines.size(); ++i) {
        if (i == 1)
            rec.SelectFont(normal);
        if (i == 2)  // a background behind the account number
            rec.FillRect(300, 450, 400, 500, Rgb(255, 255, 0));
        const Line& l = page.lines[i];
        rec.TextOut(l.x, l.y, l.text, std::vector<int32_t>(l.text.size(), advance));
    }
    rec.SelectPen(EmfPenStyle::Solid, 3, Rgb(0, 0, 0));
    rec.MoveTo(240, 240);
    rec.LineTo(2240, 240);
    rec.LineTo(2240, 3268);
    rec.LineTo(240, 3268);
    rec.LineTo(240, 240);
    // (emf2svg reports dotted and dashed pens as UNSUPPORTED drawing
    // features; page recordings draw solid lines only.)
    rec.SelectPen(EmfPenStyle::Solid, 1, Rgb(128, 128, 128));
    rec.MoveTo(240, 380);
    rec.LineTo(2240, 380);
    page.bytes = rec.Finish();
    return page;
}

std::vector<uint8_t> BlankPage() {
    EmfRecorder rec(EmfReferenceDevice{300, 300, 2550, 3300}, 2550, 3300);
    return rec.Finish();
}

std::vector<uint8_t> FontOnlyPage() {
    EmfRecorder rec(EmfReferenceDevice{300, 300, 2550, 3300}, 2550, 3300);
    rec.SetBkModeTransparent();
    rec.SetTextAlignTopLeft();
    rec.SetTextColor(0);
    EmfFont f;
    f.faceName = u"Liberation Mono";
    f.emHeightPx = 50;
    rec.SelectFont(f);
    return rec.Finish();
}

class ExternalReaders : public ::testing::Test {
protected:
    fs::path Save(const std::string& name, const std::vector<uint8_t>& bytes) {
        fs::path p = dir_.path() / name;
        test::WriteFileBytes(p, bytes);
        return p;
    }
    test::RunResult PrintEmf(const fs::path& file) {
        return RunCommand("printemf " + ShellQuote(file.string()), dir_.path());
    }
    test::RunResult Emf2Svg(const fs::path& file, const fs::path& svg, bool verbose) {
        return RunCommand(std::string("emf2svg-conv") + (verbose ? " -v" : "") + " -i " +
                              ShellQuote(file.string()) + " -o " + ShellQuote(svg.string()),
                          dir_.path());
    }
    // The checks that make "read without a warning".
    void ExpectPrintEmfClean(const fs::path& file) {
        auto r = PrintEmf(file);
        EXPECT_EQ(r.exitCode, 0) << r.err;
        EXPECT_EQ(r.err, "");
        EXPECT_NE(r.out.find("*HEADER*"), std::string::npos);
        EXPECT_NE(r.out.find("*EOF*"), std::string::npos);
    }
    std::string ExpectEmf2SvgClean(const fs::path& file) {
        const fs::path svg = fs::path(file).replace_extension(".svg");
        auto v = Emf2Svg(file, svg, true);
        EXPECT_EQ(v.exitCode, 0) << v.err;
        EXPECT_EQ(v.err, "");
        for (const char* bad : {"UNSUPPORTED", "IGNORED", "corrupt", "ABORTING", "rror"})
            EXPECT_EQ(v.out.find(bad), std::string::npos) << bad;
        auto r = Emf2Svg(file, svg, false);
        EXPECT_EQ(r.exitCode, 0);
        EXPECT_EQ(r.err, "");
        EXPECT_EQ(r.out, "");
        return test::ReadFileText(svg);
    }

    test::TempDir dir_;
};

TEST_F(ExternalReaders, PrintEmfReadsPagesWithoutWarnings) {
    if (!HaveProgram("printemf"))
        CVP_MISSING_JUDGE() << "printemf is not installed (Debian package printemf)";
    ASSERT_FALSE(dir_.path().empty());
    const Page page = SamplePage();
    const fs::path file = Save("page.emf", page.bytes);
    ExpectPrintEmfClean(file);
    auto r = PrintEmf(file);
    for (const auto& l : page.lines)
        EXPECT_NE(r.out.find(Utf8(l.text)), std::string::npos) << Utf8(l.text);
    EXPECT_NE(r.out.find("Liberation Mono"), std::string::npos);
    EXPECT_NE(r.out.find("*EXTCREATEFONTINDIRECTW*"), std::string::npos);
    EXPECT_NE(r.out.find("*CREATEPEN*"), std::string::npos);
    EXPECT_NE(r.out.find("*LINETO*"), std::string::npos);
    EXPECT_NE(r.out.find("*DELETEOBJECT*"), std::string::npos);

    ExpectPrintEmfClean(Save("blank.emf", BlankPage()));
    ExpectPrintEmfClean(Save("font-only.emf", FontOnlyPage()));
}

TEST_F(ExternalReaders, PrintEmfComplainsAboutDamage) {
    // The check above is meaningful: a cut-off page draws a complaint.
    if (!HaveProgram("printemf"))
        CVP_MISSING_JUDGE() << "printemf is not installed (Debian package printemf)";
    auto bytes = SamplePage().bytes;
    bytes.resize(bytes.size() / 2);
    auto r = PrintEmf(Save("cut.emf", bytes));
    EXPECT_TRUE(r.exitCode != 0 || !r.err.empty());
}

TEST_F(ExternalReaders, Emf2SvgReadsPagesWithoutWarnings) {
    if (!HaveProgram("emf2svg-conv"))
        CVP_MISSING_JUDGE() << "emf2svg-conv is not installed (Debian package emf2svg)";
    ASSERT_FALSE(dir_.path().empty());
    const Page page = SamplePage();
    const fs::path file = Save("page.emf", page.bytes);
    const std::string svg = ExpectEmf2SvgClean(file);
    ASSERT_FALSE(svg.empty());

    // emf2svg draws device pixels 1:1, shifted so that the header's bounds
    // start at the SVG's origin.
    const auto header = ReadEmf(page.bytes).header;
    std::smatch m;
    ASSERT_TRUE(std::regex_search(svg, m, std::regex(R"(translate\(([-0-9.]+), ([-0-9.]+)\))")));
    EXPECT_NEAR(std::stod(m[1]), -header.bounds.left, 0.5);
    EXPECT_NEAR(std::stod(m[2]), -header.bounds.top, 0.5);
    ASSERT_TRUE(std::regex_search(
        svg, m, std::regex(R"RE(<svg[^>]* width="([0-9.]+)" height="([0-9.]+)")RE")));
    EXPECT_NEAR(std::stod(m[1]), header.bounds.right - header.bounds.left, 1.5);
    EXPECT_NEAR(std::stod(m[2]), header.bounds.bottom - header.bounds.top, 1.5);

    // Every line, with its text, at its place: x at the reference point,
    // the baseline within the em below the top.
    const std::regex textRe(
        R"RE(<text [^>]*x="([-0-9.]+)" y="([-0-9.]+)"[^>]*><!\[CDATA\[(.*?)\]\]></text>)RE");
    std::vector<std::tuple<double, double, std::string>> texts;
    for (auto it = std::sregex_iterator(svg.begin(), svg.end(), textRe);
         it != std::sregex_iterator(); ++it)
        texts.emplace_back(std::stod((*it)[1]), std::stod((*it)[2]), (*it)[3]);
    ASSERT_EQ(texts.size(), page.lines.size());
    for (size_t i = 0; i < page.lines.size(); ++i) {
        const Line& l = page.lines[i];
        const auto& [x, y, s] = texts[i];
        EXPECT_EQ(s, Utf8(l.text));
        EXPECT_NEAR(x, l.x, 1.0) << s;
        EXPECT_GE(y, l.y) << s;
        EXPECT_LE(y, l.y + page.em) << s;
    }
    EXPECT_NE(svg.find("font-family=\"Liberation Mono\""), std::string::npos);
    EXPECT_NE(svg.find("font-weight=\"700\""), std::string::npos);
    EXPECT_NE(svg.find("font-size=\"42"), std::string::npos);
    // The background, filled where it was recorded.
    EXPECT_TRUE(std::regex_search(
        svg,
        std::regex(
            R"RE(<rect x="300\.0+" y="450\.0+" width="100\.0+" height="50\.0+" +fill="#FFFF00")RE")));
    // The border's lines.
    EXPECT_NE(svg.find("M 240.0000,240.0000 L 2240.0000,240.0000"), std::string::npos);
    EXPECT_NE(svg.find("L 240.0000,240.0000"), std::string::npos);

    ExpectEmf2SvgClean(Save("blank.emf", BlankPage()));
    ExpectEmf2SvgClean(Save("font-only.emf", FontOnlyPage()));
}

TEST_F(ExternalReaders, Emf2SvgComplainsAboutDamage) {
    if (!HaveProgram("emf2svg-conv"))
        CVP_MISSING_JUDGE() << "emf2svg-conv is not installed (Debian package emf2svg)";
    auto bytes = SamplePage().bytes;
    // A text record claiming far more characters than it holds.
    auto c = ReadEmf(bytes);
    for (const auto& r : c.records) {
        if (r.type == EMR_EXTTEXTOUTW) {
            PatchU32(bytes, r.offset + 44, 0x7FFFFFF0);
            break;
        }
    }
    const fs::path file = Save("bad.emf", bytes);
    auto r = Emf2Svg(file, dir_.path() / "bad.svg", true);
    EXPECT_TRUE(r.exitCode != 0 || r.out.find("corrupt") != std::string::npos);
}

}  // namespace
}  // namespace cvp::emf
