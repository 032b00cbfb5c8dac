// Text records as the content they write. The metafiles are drawn on a 72
// pixel-per-inch reference at resolution 72, so one logical unit is one
// point, y' = 1000 - y, and a font of em height 10 has size 10. The fonts
// stand in for the document's: every single-byte character is half an em
// wide, every two-byte one a whole em, and the ascent is 800.
#include <gtest/gtest.h>

#include <charconv>
#include <cstring>
#include <map>
#include <memory>
#include <string>

#include "emf/EmfRecordTypes.h"
#include "pdf/EmfBuild.h"
#include "pdf/document/TPDFEngine.h"
#include "pdf/document/TPDFForm.h"
#include "pdf/fonts/TPDFFont.h"
#include "pdf/metafile/TEMWFontChoice.h"
#include "pdf/metafile/TEMWParser.h"

using namespace cvp::pdf;
using namespace cvp::emf;
using cvp::pdf::test::A;
using cvp::pdf::test::EmfBuild;
using cvp::pdf::test::Font;
using cvp::pdf::test::FontSpec;
using cvp::pdf::test::PutU16;
using cvp::pdf::test::Text;
using cvp::pdf::test::TextSpec;
using cvp::pdf::test::W;

namespace {

// Metrics are in thousandths of the em. The descent is -200 and the widths are 500 or 1000, so at
// size 10 a single-byte character advances 5 units, a two-byte one 10, and the descent is 2 units.
class TestFont : public TPDFFont {
public:
    TestFont(TPDFEngine& engine, std::string name, bool twoByte)
        : TPDFFont(engine, std::move(name)), twoByte_(twoByte) {}
    bool IsTwoByte() const override { return twoByte_; }
    void Save() override {}
    int Ascent() override { return 800; }
    int Descent() override { return -200; }
    int CharWidth(uint32_t) override { return twoByte_ ? 1000 : 500; }
    void MarkUsed(std::string_view) override {}
    // char(code) keeps only the low byte. Each code marked is appended in order, repeats included,
    // which lets MarksTheCharactersItWrites read back exactly the codes that reached this font.
    void MarkUsed(uint32_t code) override { Marked += char(code); }
    void MarkAllUsed() override {}
    // The mapping is the identity, so the glyph written for a character is its code, and two-byte
    // strings show code points such as <0416>.
    uint16_t SelectGlyph(uint32_t cp) override { return uint16_t(cp); }
    int GlyphWidth(uint16_t) override { return twoByte_ ? 1000 : 0; }
    // Glyph indexes pass through unchanged, which is why
    // GlyphIndexesGoToTheTwoByteFontAsGlyphIndexes sees <0123> and <0041> in the output.
    uint16_t SelectGlyphIndex(uint16_t glyph) override { return glyph; }
    std::string Marked;

private:
    bool twoByte_;
};

// Every face is installed in every set; the em is 80% of the cell.
class TestCatalog : public TEMWFaceCatalog {
public:
    // Every query gets a fixed answer whatever the face or set, so the fonts the text cases get
    // depend only on the records.
    bool HasFace(const std::string&, int) override { return true; }
    std::string SubstituteFace(int) override { return "Substitute"; }
    double EmPerCell(const std::string&, int) override { return 0.8; }
    double AverageWidth(const std::string&, int) override { return 0.5; }
};

// Caches one font per resource name and logs each face name the parser requests. It must outlive
// the parser's font getter, which reaches it by reference.
struct Fonts {
    TPDFEngine* engine;
    std::string singleName = "S";
    // "S" (single-byte) and "U" (two-byte), with the style's bold and italic
    // bits appended when set.
    std::map<std::string, std::unique_ptr<TestFont>> made;
    std::vector<std::string> asked;  // face names asked for
    // Only the low two style bits pick the name, so style 15 becomes "S3" (or "U3"), and style 4
    // gives plain "S" and reuses that font.
    TPDFFont& Get(const std::string& face, int style, bool twoByte) {
        asked.push_back(face);
        std::string name = (twoByte ? std::string("U") : singleName) +
                           (style & 3 ? std::to_string(style & 3) : "");
        // operator[] creates an empty slot on first use and the font is built only then. Every
        // later request for the same name therefore returns the same object, and its Marked string
        // keeps growing across records.
        auto& slot = made[name];
        if (!slot)
            slot = std::make_unique<TestFont>(*engine, name, twoByte);
        return *slot;
    }
};

// A SMALLTEXTOUT record at (x, y) without a rectangle: UTF-16, or 8-bit
// characters when narrow.
EmfBuild& SmallText(EmfBuild& b, int x, int y, const std::string& text, bool narrow) {
    // The payload after the record header holds reference x and y, character count, options,
    // graphics mode and two scales, then the characters. ETO_NO_RECT tells the reader that no
    // rectangle sits between the options and the text.
    std::vector<uint8_t> p;
    EmfBuild::Put(p, uint32_t(x));
    EmfBuild::Put(p, uint32_t(y));
    EmfBuild::Put(p, uint32_t(text.size()));
    EmfBuild::Put(p, ETO_NO_RECT | (narrow ? ETO_SMALL_CHARS : 0));
    for (int v : {1, 0, 0})  // graphics mode, scales
        EmfBuild::Put(p, uint32_t(v));
    // Narrow text takes one byte per character. Otherwise each char is written as a low byte and a
    // zero high byte, which encodes UTF-16 correctly only for single-byte characters such as the
    // ASCII used here.
    for (char c : text) {
        p.push_back(uint8_t(c));
        if (!narrow)
            p.push_back(0);
    }
    // Rounds up to a multiple of four: "a\tb" narrow is 28 + 3 = 31 bytes, padded to 32.
    p.resize((p.size() + 3) & ~size_t(3), 0);
    return b.Raw(EMR_SMALLTEXTOUT, p);
}

// A POLYTEXTOUTW record of two strings with advances, at (100, 200) and (100, 220).
EmfBuild& PolyText(EmfBuild& b, const std::u16string& first, const std::u16string& second) {
    // The eight header values are four bounds, graphics mode, two scales and the string count 2.
    std::vector<uint8_t> p;
    for (int v : {0, 0, 0, 0, 1, 0, 0, 2})  // bounds, graphics mode, scales, strings
        EmfBuild::Put(p, uint32_t(v));
    // The 8 bytes are the record's type and size fields. With the 32 bytes of header values and
    // two 40-byte entries, the first string starts at offset 120.
    size_t data = 8 + p.size() + 2 * 40;  // offsets count from the record's start
    std::vector<uint8_t> tail;
    int y = 200;
    for (const std::u16string* text : {&first, &second}) {
        // For "AB" and "C" the first string is at 120 with its advances at 124, and the second
        // string is at 132 with its advances at 136. Each string is padded to four bytes before
        // its advances.
        size_t at = data + tail.size();
        for (char16_t c : *text)
            PutU16(tail, c);
        tail.resize((tail.size() + 3) & ~size_t(3), 0);
        size_t dx = data + tail.size();
        for (size_t i = 0; i < text->size(); ++i)
            EmfBuild::Put(tail, 5);
        // One 40-byte entry per string: reference x and y, count, string offset, options 0, a
        // rectangle of 0, 0, -1, -1, and the advance offset. The int64 values are narrowed to
        // uint32, so -1 is written as all ones.
        for (int64_t v : {int64_t(100), int64_t(y), int64_t(text->size()), int64_t(at), int64_t(0),
                          int64_t(0), int64_t(0), int64_t(-1), int64_t(-1), int64_t(dx)})
            EmfBuild::Put(p, uint32_t(v));
        y += 20;
    }
    // The strings and advances go after both entries, which is where the offsets computed from
    // data assumed they start.
    p.insert(p.end(), tail.begin(), tail.end());
    return b.Raw(EMR_POLYTEXTOUTW, p);
}

struct Result {
    std::string content;  // lines joined by "|", without the line cap and join
    TEMWParser* parser = nullptr;
    // The number of records the parser reported as failed. The cases expect 0 except for the
    // character set with no code page.
    int failed = 0;
    std::string marked;  // characters marked used in the single-byte font
    // Face names in the order they were requested, copied from Fonts.
    std::vector<std::string> asked;
};

// singleName: the resource name of the single-byte font.
Result Convert(const EmfBuild& build, const std::string& singleName = "S") {
    TPDFEngine engine(72);
    TPDFForm form(engine, 1000, 1000, 72);
    TPDFEMFParseOptions options;
    options.ReferenceDevice.PixelsPerInchX = options.ReferenceDevice.PixelsPerInchY = 72;
    std::vector<uint8_t> bytes = build.Bytes();
    TEMWParser parser(form, nullptr, options);
    TestCatalog catalog;
    Fonts fonts{&engine, singleName, {}, {}};
    // The catalog and font getter must be in place before Execute. The getter captures fonts by
    // reference, and fonts lives until Convert returns.
    parser.SetFaceCatalog(&catalog);
    parser.SetFontGetter([&fonts](const std::string& face, int style, bool twoByte) -> TPDFFont& {
        return fonts.Get(face, style, twoByte);
    });
    parser.LoadMetafile(bytes);
    parser.Execute();
    Result r;
    r.failed = parser.FailedRecords();
    std::string text = form.ContentText();
    // Each pass searches from the start again, replacing CRLF pairs with "|" until none is left.
    for (size_t at; (at = text.find("\r\n")) != std::string::npos;)
        text.replace(at, 2, "|");
    // The canvas opens with a save and the line cap and join. Stripping them leaves the content
    // the cases compare; text without that prefix is kept whole.
    const std::string prefix = "q|2 J|2 j|";
    r.content = text.compare(0, prefix.size(), prefix) == 0 ? text.substr(prefix.size()) : text;
    // count() is checked first because operator[] would insert an empty entry. marked stays empty
    // when the single-byte font was never requested.
    if (fonts.made.count(singleName))
        r.marked = fonts.made[singleName]->Marked;
    r.asked = fonts.asked;
    return r;
}

// A metafile with a font of em height 10 and transparent background.
EmfBuild Page(const FontSpec& font = {}) {
    EmfBuild b(999, 999);
    // Mode 1 fills no background behind text unless a case switches to mode 2 or passes
    // ETO_OPAQUE.
    b.R(EMR_SETBKMODE, {1});
    Font(b, font);
    return b;
}

struct ContentCase {
    const char* name;
    std::function<void(EmfBuild&)> records;
    const char* expected;  // the content after the line cap and join
};

void RunCases(const std::vector<ContentCase>& cases) {
    for (const ContentCase& c : cases) {
        // Each case gets a fresh page, so the records of one case never set state for the next,
        // and the trace names the case that failed.
        SCOPED_TRACE(c.name);
        EmfBuild b = Page();
        c.records(b);
        Result r = Convert(b);
        EXPECT_EQ(r.failed, 0);
        EXPECT_EQ(r.content, c.expected);
    }
}

}  // namespace

// The top of the text cell is at y 200 (800 in points); the baseline one
// ascent (8 points) below it.
TEST(TEMWText, StringsFollowTheRecordedAdvances) {
    RunCases({
        {"advances equal to the font's: one string",
         [](EmfBuild& b) {
             // Advances of 5 equal the font's half em at size 10, so no spacing or moves are
             // written. The matrix y of 792 is 1000 - 200 less the ascent of 8.
             Text(b, W(u"ABC", {5, 5, 5}));
         },
         "BT|10 0 0 10 100 792 Tm|/S 1 Tf|(ABC) Tj|"},
        {"small differences: one string with the average as character spacing",
         [](EmfBuild& b) {
             // Advances 6, 5, 6 total 17 against a natural 15. The excess of 2 spread over 3
             // characters is 0.6667 units, or 0.06667 in text space at size 10, and Tc goes back
             // to 0 afterward.
             Text(b, W(u"ABC", {6, 5, 6}));
         },
         "BT|10 0 0 10 100 792 Tm|/S 1 Tf|0.06667 Tc|(ABC) Tj|0 Tc|"},
        {"a larger difference ends the string; the next is moved by the recorded sum",
         [](EmfBuild& b) {
             // The 9 departs too far from the natural 5 for spacing, so ABC ends there and D
             // starts after the recorded 5 + 5 + 9 = 19 units, written as 1.9 at size 10.
             Text(b, W(u"ABCD", {5, 5, 9, 5}));
         },
         "BT|10 0 0 10 100 792 Tm|/S 1 Tf|(ABC) Tj|1.9 0 Td|(D) Tj|"},
        {"a change of class switches the font with a new string each time",
         [](EmfBuild& b) {
             // The two-byte Ж goes to the U font as hex. Each move is the recorded advance divided
             // by the size: 5 gives 0.5 and 10 gives 1.
             Text(b, W(u"AЖB", {5, 10, 5}));
         },
         "BT|10 0 0 10 100 792 Tm|/S 1 Tf|(A) Tj|0.5 0 Td|/U 1 Tf|<0416> Tj|1 0 Td|/S 1 Tf|"
         "(B) Tj|"},
        {"control characters and the non-breaking space are written as spaces",
         [](EmfBuild& b) {
             Text(b, W(u"A\tB\u00A0C", {5, 5, 5, 5, 5}));
         },
         "BT|10 0 0 10 100 792 Tm|/S 1 Tf|(A B C) Tj|"},
        {"8-bit text with advances: one string per character moved by its advance",
         [](EmfBuild& b) {
             // With advances, 8-bit text is written one character at a time, each followed by its
             // advance over 10 (5 gives 0.5, 6 gives 0.6). Here the tab is kept as it is, and the
             // parenthesis is escaped as \(.
             Text(b, A("He\tl(", {5, 6, 7, 5, 4}));
         },
         "BT|10 0 0 10 100 792 Tm|/S 1 Tf|(H) Tj 0.5 0 Td|(e) Tj 0.6 0 Td|(\t) Tj 0.7 0 Td|"
         "(l) Tj 0.5 0 Td|(\\() Tj 0.4 0 Td|"},
        {"text without advances: one string per class, no moves",
         [](EmfBuild& b) { Text(b, W(u"A\u0416\u0417B\x01")); },
         "BT|10 0 0 10 100 792 Tm|/S 1 Tf|(A) Tj|/U 1 Tf|<04160417> Tj|/S 1 Tf|(B ) Tj|"},
        {"8-bit text without advances: one string, control characters as spaces",
         [](EmfBuild& b) {
             // The literal is split because "\xA0B" would be read as one hex escape that takes in
             // the B.
             Text(b, A("A\x01\xA0"
                       "B"));
         },
         "BT|10 0 0 10 100 792 Tm|/S 1 Tf|(A  B) Tj|"},
        {"SMALLTEXTOUT: UTF-16 and 8-bit text without advances",
         [](EmfBuild& b) {
             SmallText(b, 100, 200, "AB", false);
             // The second record at y 220 gets its own matrix at 1000 - 220 - 8 = 772, while the
             // font stays set from the first record.
             SmallText(b, 100, 220, "a\tb", true);
         },
         "BT|10 0 0 10 100 792 Tm|/S 1 Tf|(AB) Tj|10 0 0 10 100 772 Tm|(a b) Tj|"},
        {"POLYTEXTOUTW: each of its strings as a text of its own",
         [](EmfBuild& b) { PolyText(b, u"AB", u"C"); },
         "BT|10 0 0 10 100 792 Tm|/S 1 Tf|(AB) Tj|10 0 0 10 100 772 Tm|(C) Tj|"},
        {"two records: the font is set once, each record has its own matrix",
         [](EmfBuild& b) {
             Text(b, W(u"A", {5}));
             Text(b, W(u"B", {5}).At(100, 220));
         },
         "BT|10 0 0 10 100 792 Tm|/S 1 Tf|(A) Tj|10 0 0 10 100 772 Tm|(B) Tj|"},
    });
}

TEST(TEMWText, AlignmentAndCurrentPosition) {
    RunCases({
        {"baseline alignment puts the baseline at the reference point",
         [](EmfBuild& b) {
             // With baseline alignment the ascent is not subtracted, so y is 1000 - 200 = 800.
             b.R(EMR_SETTEXTALIGN, {TA_BASELINE});
             Text(b, W(u"A", {5}));
         },
         "BT|10 0 0 10 100 800 Tm|/S 1 Tf|(A) Tj|"},
        {"bottom alignment lifts the cell (ascent + descent) above the point",
         [](EmfBuild& b) {
             // The baseline sits one descent (0.2 em, 2 units) above the reference point: 800 + 2
             // = 802.
             b.R(EMR_SETTEXTALIGN, {TA_BOTTOM});
             Text(b, W(u"A", {5}));
         },
         "BT|10 0 0 10 100 802 Tm|/S 1 Tf|(A) Tj|"},
        {"centred and right-aligned text move left by half and all of the width",
         [](EmfBuild& b) {
             // Advances 6 and 6 give a width of 12, so centring starts at 100 - 6 = 94 and right
             // alignment at 100 - 12 = 88. Tc 0.1 comes from the extra 2 over two characters at
             // size 10.
             b.R(EMR_SETTEXTALIGN, {TA_CENTER});
             Text(b, W(u"AB", {6, 6}));
             b.R(EMR_SETTEXTALIGN, {TA_RIGHT});
             Text(b, W(u"AB", {6, 6}));
         },
         "BT|10 0 0 10 94 792 Tm|/S 1 Tf|0.1 Tc|(AB) Tj|10 0 0 10 88 792 Tm|(AB) Tj|0 Tc|"},
        {"update-current-position continues on the same line",
         [](EmfBuild& b) {
             // The current position (50, 300) replaces the reference point, so y is 1000 - 300 - 8
             // = 692.
             b.R(EMR_MOVETOEX, {50, 300});
             b.R(EMR_SETTEXTALIGN, {TA_UPDATECP});
             // Each record advances the position by its recorded total. AB adds 5 + 6 = 11 to
             // reach 61, and C and D add 5 each to reach 66 and 71. Tc 0.05 is the extra 1 over
             // two characters at size 10.
             Text(b, W(u"AB", {5, 6}));
             Text(b, W(u"C", {5}));
             Text(b, A("D", {5}));
             Text(b, W(u"E"));
         },
         "BT|10 0 0 10 50 692 Tm|/S 1 Tf|0.05 Tc|(AB) Tj|10 0 0 10 61 692 Tm|0 Tc|(C) Tj|"
         "10 0 0 10 66 692 Tm|(D) Tj 0.5 0 Td|10 0 0 10 71 692 Tm|(E) Tj|"},
        {"right-aligned update-current-position moves the position left",
         [](EmfBuild& b) {
             b.R(EMR_MOVETOEX, {50, 300});
             // Right alignment ends each string at the current position and moves the position
             // back by the width: A spans 45 to 50, then B starts at 40.
             b.R(EMR_SETTEXTALIGN, {TA_UPDATECP | TA_RIGHT});
             Text(b, W(u"A", {5}));
             Text(b, W(u"B", {5}));
         },
         "BT|10 0 0 10 45 692 Tm|/S 1 Tf|(A) Tj|10 0 0 10 40 692 Tm|(B) Tj|"},
    });
}

TEST(TEMWText, BackgroundClipAndBands) {
    RunCases({
        {"an opaque rectangle is filled with the background colour, also without text",
         [](EmfBuild& b) {
             // COLORREF keeps red in the low byte, so 0x0000FF gives 1 0 0 rg. The rectangle 10,
             // 20, 30, 40 becomes x 10, y 1000 - 40 = 960, 20 by 20.
             b.R(EMR_SETBKCOLOR, {0x0000FF});
             Text(b, W(u"").Options(ETO_OPAQUE, {10, 20, 30, 40}));
         },
         "1 0 0 rg|n|10 960 20 20 re|f|"},
        {"an opaque background fills the record's rectangle",
         [](EmfBuild& b) {
             // In opaque mode the record's rectangle is filled even without ETO_OPAQUE. 0xFF0000
             // has blue in the high byte, hence 0 0 1 rg, and the text colour is set again before
             // BT.
             b.R(EMR_SETBKMODE, {2});
             b.R(EMR_SETBKCOLOR, {0xFF0000});
             Text(b, W(u"A", {5}).Options(0, {10, 20, 30, 40}));
         },
         "0 0 1 rg|n|10 960 20 20 re|f|0 0 0 rg|BT|10 0 0 10 100 792 Tm|/S 1 Tf|(A) Tj|"},
        {"an empty rectangle is not filled",
         [](EmfBuild& b) { Text(b, W(u"A", {5}).Options(ETO_OPAQUE)); },
         "BT|10 0 0 10 100 792 Tm|/S 1 Tf|(A) Tj|"},
        {"a clipping rectangle lives in its own save level around the text",
         [](EmfBuild& b) {
             // The clip 90, 190, 140, 215 becomes x 90, y 1000 - 215 = 785, 50 by 25.
             b.R(EMR_SETTEXTCOLOR, {0x00FF00});
             Text(b, W(u"A", {5}).Options(ETO_CLIPPED, {90, 190, 140, 215}));
             // After Q the colour and the font are lost, so the second record writes both again.
             Text(b, W(u"B", {5}));
         },
         "q|n|90 785 50 25 re|W|n|0 1 0 rg|BT|10 0 0 10 100 792 Tm|/S 1 Tf|(A) Tj|ET|Q|"
         "0 1 0 rg|BT|10 0 0 10 100 792 Tm|/S 1 Tf|(B) Tj|"},
    });

    // Both bands span the advance total of 12, are 0.5 thick, and are filled as rectangles between
    // ET and a new BT. Against the baseline 792, the underline is at 791 and the strike-out at
    // 794.5.
    FontSpec underlined;
    underlined.underline = true;
    underlined.strikeOut = true;
    EmfBuild b = Page(underlined);
    Text(b, W(u"AB", {6, 6}));
    EXPECT_EQ(Convert(b).content,
              "BT|10 0 0 10 100 792 Tm|/S 1 Tf|0.1 Tc|(AB) Tj|ET|100 791 12 0.5 re|f|"
              "100 794.5 12 0.5 re|f|BT|0 Tc|");
}

TEST(TEMWText, ClipRestoreKeepsTheDrawingsClip) {
    EmfBuild b = Page();
    // This clip becomes "0 500 500 500 re": y is 1000 - 500 and the height is 500.
    b.R(EMR_INTERSECTCLIPRECT, {0, 0, 500, 500});
    Text(b, W(u"A", {5}).Options(ETO_CLIPPED, {90, 190, 140, 215}));
    // The line from (0, 0) to (10, 10) becomes 0 1000 m and 10 990 l.
    b.R(EMR_MOVETOEX, {0, 0}).R(EMR_LINETO, {10, 10});
    std::string c = Convert(b).content;
    // The drawing's clip first, the record's inside it and closed after the
    // text, so the line is still clipped by the first.
    EXPECT_EQ(c.substr(0, c.find("BT")), "q|0 500 500 500 re|W|n|q|n|90 785 50 25 re|W|n|");
    EXPECT_NE(c.find("ET|Q|0 1000 m|10 990 l|S|"), std::string::npos) << c;
}

TEST(TEMWText, LongLinesDoNotDrift) {
    // 132 characters of 7/12 em: every move is rounded to two decimals, and
    // the moves add up to the recorded width.
    FontSpec font;
    // A negative height is the em, so the size is 12 and each advance of 7 is 7/12 = 0.58333 of
    // it.
    font.height = -12;
    EmfBuild b = Page(font);
    std::string line(132, 'x');
    Text(b, A(line, std::vector<int32_t>(132, 7)));
    std::string c = Convert(b).content;
    double sum = 0;
    int moves = 0;
    // Each character is written as "(x) Tj <move> 0 Td", so the number right after ") Tj " is the
    // move.
    for (size_t at = c.find(") Tj "); at != std::string::npos; at = c.find(") Tj ", at + 1)) {
        const char* p = c.data() + at + 5;
        double v = 0;
        auto [end, ec] = std::from_chars(p, c.data() + c.size(), v);
        ASSERT_EQ(ec, std::errc());
        ASSERT_EQ(std::string(end, 5), " 0 Td");
        sum += v;
        ++moves;
    }
    EXPECT_EQ(moves, 132);
    // Moves of a flat 0.58 would add up to 76.56, or 918.72 units against 924, so each rounding
    // must carry its remainder into the next. The tolerance of 0.06 units is 0.005 in text space.
    EXPECT_NEAR(sum * 12, 132 * 7, 0.06);
}

TEST(TEMWText, EightBitTextOfOtherCharacterSetsIsConverted) {
    FontSpec russian;
    russian.charset = 204;  // Windows-1251
    EmfBuild b = Page(russian);
    // With advances 5 and 10, the second byte comes out through the two-byte font as <0416> after
    // a move of 0.5.
    Text(b, A("A\xC6", {5, 10}));
    Result r = Convert(b);
    EXPECT_EQ(r.content, "BT|10 0 0 10 100 792 Tm|/S 1 Tf|(A) Tj|0.5 0 Td|/U 1 Tf|<0416> Tj|");

    // A character set with no code page loses only its record.
    FontSpec unknown;
    unknown.charset = 99;
    EmfBuild u = Page(unknown);
    Text(u, A("AB", {5, 5}));
    Text(u, W(u"C", {5}));
    Result ru = Convert(u);
    // The 8-bit record fails and draws nothing. The UTF-16 record after it still converts, so its
    // matrix is the first thing in the content.
    EXPECT_EQ(ru.failed, 1);
    EXPECT_EQ(ru.content, "BT|10 0 0 10 100 792 Tm|/S 1 Tf|(C) Tj|");
}

TEST(TEMWText, MarksTheCharactersItWrites) {
    EmfBuild b = Page();
    // The tab is turned into a space before it is marked.
    Text(b, W(u"Ab\t", {5, 5, 5}));
    Text(b, A("x\x01\xA0", {5, 5, 5}));
    // From the 8-bit record, x and \x01 reach the font unchanged while \xA0 becomes a space, six
    // codes in all across both records.
    EXPECT_EQ(Convert(b).marked, std::string("Ab x\x01 ", 6));
}

// No catalog or font getter is set, so no text is drawn. The opaque rectangle is still filled, and
// the text record does not count as failed.
TEST(TEMWText, WithoutFontsOnlyTheBackgroundIsDrawn) {
    EmfBuild b = Page();
    b.R(EMR_SETBKCOLOR, {0x0000FF});
    Text(b, W(u"A", {5}).Options(ETO_OPAQUE, {10, 20, 30, 40}));
    TPDFEngine engine(72);
    TPDFForm form(engine, 1000, 1000, 72);
    TPDFEMFParseOptions options;
    options.ReferenceDevice.PixelsPerInchX = options.ReferenceDevice.PixelsPerInchY = 72;
    std::vector<uint8_t> bytes = b.Bytes();
    TEMWParser parser(form, nullptr, options);
    parser.LoadMetafile(bytes);
    parser.Execute();
    // This is the raw content with CRLF line ends, including the opening save and the line cap and
    // join.
    EXPECT_EQ(form.ContentText(), "q\r\n2 J\r\n2 j\r\n1 0 0 rg\r\nn\r\n10 960 20 20 re\r\nf\r\n");
    EXPECT_EQ(parser.FailedRecords(), 0);
}

// ---- font choice ----

namespace {

// A face counts as installed unless a case maps its pair to false. Every query is logged as its
// face and set.
class ChoiceCatalog : public TEMWFaceCatalog {
public:
    std::map<std::pair<std::string, int>, bool> installed;
    std::vector<std::pair<std::string, int>> asked;
    bool HasFace(const std::string& face, int charset) override {
        asked.push_back({face, charset});
        auto it = installed.find({face, charset});
        // A pair absent from the map counts as installed.
        return it == installed.end() || it->second;
    }
    // Only set 161 has a substitute face in this catalog.
    std::string SubstituteFace(int charset) override { return charset == 161 ? "Greek Face" : ""; }
    double EmPerCell(const std::string&, int) override { return 0.8; }
    double AverageWidth(const std::string&, int) override { return 0.5; }
};

// Weight 400 and default-constructed fields otherwise. A negative height is the em height, a
// positive one the cell.
LogFontW Logical(std::u16string face, int height, uint8_t charset = 0) {
    LogFontW f;
    f.faceName = std::move(face);
    f.height = height;
    f.weight = 400;
    f.charSet = charset;
    return f;
}

}  // namespace

TEST(TEMWFontChoice, StyleFaceAndCharacterSet) {
    ChoiceCatalog catalog;
    catalog.installed[{"Courier", 161}] = false;
    catalog.installed[{"Times", 204}] = false;
    catalog.installed[{"Foo", 204}] = false;
    catalog.installed[{"Bar", 161}] = false;
    // With this scale an em height passes through as the size, as the -20 case of the next test
    // shows.
    TEMWFontScale scale{1, 1, 72};

    LogFontW styled = Logical(u"Arial", -10);
    styled.weight = 600;
    styled.italic = 1;
    styled.underline = 1;
    styled.strikeOut = 1;
    // All four flags give 15. Dropping the weight below 600 clears only the lowest bit, giving 14.
    EXPECT_EQ(ChooseFont(styled, scale, catalog).Request.Style, 15);
    styled.weight = 599;
    EXPECT_EQ(ChooseFont(styled, scale, catalog).Request.Style, 14);

    struct Case {
        std::u16string face;
        uint8_t charset;
        const char* wantFace;
        int wantCharset;
        bool substituted;
    };
    // A face marked not installed falls to a named equivalent in the same set where one exists
    // (Courier, Times), else to the catalog's substitute for the set (Bar), else to Arial in set 0
    // (Foo). Helvetica with a non-zero set takes that route even though the catalog reports it
    // installed.
    const Case cases[] = {
        {u"Arial", 0, "Arial", 0, false},
        {u"Arial", 204, "Arial", 0, false},  // installed: the request is ANSI
        {u"Courier", 161, "Courier New", 161, true},
        {u"Times", 204, "Times New Roman", 204, true},
        {u"Bar", 161, "Greek Face", 161, true},
        {u"Foo", 204, "Arial", 0, true},  // no substitute
        {u"Helvetica", 161, "Greek Face", 161, true},
        {u"Helvetica", 204, "Arial", 0, true},
        {u"Helvetica", 0, "Helvetica", 0, false},
        {u"", 0, "Arial", 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.wantFace));
        TEMWFontChoice choice = ChooseFont(Logical(c.face, -10, c.charset), scale, catalog);
        EXPECT_EQ(choice.Request.FaceName, c.wantFace);
        EXPECT_EQ(choice.Request.Charset, c.wantCharset);
        EXPECT_EQ(choice.Substituted, c.substituted);
    }
    catalog.asked.clear();
    // Wingdings is requested with set 0, but the catalog is asked only once, and with set 2.
    ChooseFont(Logical(u"Wingdings", -10, 0), scale, catalog);
    ASSERT_EQ(catalog.asked.size(), 1u);
    EXPECT_EQ(catalog.asked[0].second, 2) << "Wingdings asks for the symbol set";
}

TEST(TEMWFontChoice, SizeAndHorizontalScaling) {
    ChoiceCatalog catalog;
    struct Case {
        int height, width;
        TEMWFontScale scale;
        double size, scaling;
    };
    const Case cases[] = {
        // 50 pixels at 96 per inch are 37.5 points, rounded to the even 38.
        {-50, 0, {1.5, 1.5, 96}, 38, 100},
        {-49, 0, {1.5, 1.5, 96}, 37, 100},
        // The drawing's scale (here half size) applies after the rounding.
        {-50, 0, {0.75, 1.5, 96}, 19, 100},
        // A positive height is the cell: the em is 80% of it.
        {20, 0, {1, 1, 72}, 16, 100},
        // A width of 5 against an average of half the em height of 20: 50%.
        {-20, 5, {1, 1, 72}, 20, 50},
    };
    // Horizontal scaling is a percentage, so 100 means unscaled.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.height);
        LogFontW f = Logical(u"Arial", c.height);
        f.width = c.width;
        TEMWFontChoice choice = ChooseFont(f, c.scale, catalog);
        EXPECT_DOUBLE_EQ(choice.Request.Size, c.size);
        EXPECT_DOUBLE_EQ(choice.HorizontalScaling, c.scaling);
    }
}

TEST(TEMWText, RotatedTextAlignsAndUnderlinesAlongItsAxes) {
    // Escapement 90 degrees: the text runs up the page, its ascent moves the
    // origin right, and centring moves it down by half the width.
    FontSpec rotated;
    // An escapement of 900 is 90 degrees, which gives the matrix 0 10 -10 0.
    rotated.escapement = 900;
    rotated.underline = true;
    EmfBuild b = Page(rotated);
    b.R(EMR_SETTEXTALIGN, {TA_CENTER});
    Text(b, W(u"AB", {6, 6}));
    // The origin x is 100 + 8 (the ascent) and y is 800 - 6 (half the width of 12). The underline
    // runs from 794 to 806 between x 108.5 and 109 and is filled as a four-point path rather than
    // with re.
    EXPECT_EQ(Convert(b).content,
              "BT|0 10 -10 0 108 794 Tm|/S 1 Tf|0.1 Tc|(AB) Tj|ET|109 794 m|109 806 l|"
              "108.5 806 l|108.5 794 l|h|f|BT|0 Tc|");
}

TEST(TEMWText, GlyphIndexesGoToTheTwoByteFontAsGlyphIndexes) {
    // Glyph 0x0123 is no character's, and 0x0041 is not the letter A here.
    EmfBuild b = Page();
    // With ETO_GLYPH_INDEX the values are glyph indexes. They go to the U font unchanged, and the
    // recorded 5 moves the second one by 0.5.
    Text(b, W(u"\u0123\u0041", {5, 5}).Options(ETO_GLYPH_INDEX));
    EXPECT_EQ(Convert(b).content, "BT|10 0 0 10 100 792 Tm|/U 1 Tf|<0123> Tj|0.5 0 Td|<0041> Tj|");
}

TEST(TEMWText, EmulatedStandardFontsKeepTheNonBreakingSpace) {
    EmfBuild b = Page();
    Text(b, A("a\xA0", {5, 5}));
    Text(b, A("\xA0z"));
    // With the single-byte font's resource named Helv, \xA0 is written as that byte instead of a
    // space. It appears one string per character in the first record and inside one string in the
    // second.
    EXPECT_EQ(Convert(b, "Helv").content,
              "BT|10 0 0 10 100 792 Tm|/Helv 1 Tf|(a) Tj 0.5 0 Td|(\xA0) Tj 0.5 0 Td|"
              "10 0 0 10 100 792 Tm|(\xA0z) Tj|");
}
