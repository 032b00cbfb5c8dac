/*
 * Tests the font service against fonts installed on the machine. ResolveFont maps a requested
 * family and style to a file. FontFace::Open and OpenFile load faces and share them per file, and
 * ListFontFamilies names the installed families. The small readers at the top parse big-endian
 * fields straight from a face's raw tables, so each metric the service reports is checked against
 * the bytes of the OpenType tables it comes from. Most tests need Liberation Mono and DejaVu Sans
 * installed, and the Type 1 test runs in a child process because it changes the environment.
 */
#include "fonts/FontService.h"

#include <gtest/gtest.h>

#include <unistd.h>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include "helpers/Judges.h"
#include "helpers/RunProgram.h"

namespace cvp::fonts {
namespace {

// Reads a big-endian unsigned 16-bit field at byte offset at; vector::at throws std::out_of_range
// when the table is too short instead of reading past it.
uint16_t U16(const std::vector<uint8_t>& b, size_t at) {
    return static_cast<uint16_t>((b.at(at) << 8) | b.at(at + 1));
}
// The same two bytes as U16, taken as two's complement: 0xFF38 gives -200.
int16_t S16(const std::vector<uint8_t>& b, size_t at) {
    return static_cast<int16_t>(U16(b, at));
}
// A big-endian 32-bit field built from two U16 reads, high half first.
uint32_t U32(const std::vector<uint8_t>& b, size_t at) {
    return (uint32_t(U16(b, at)) << 16) | U16(b, at + 2);
}

// The advance of a glyph as the hmtx table holds it.
int HmtxAdvance(const FontFace& face, uint32_t glyph) {
    const auto hhea = face.Table(MakeTag('h', 'h', 'e', 'a'));
    const auto hmtx = face.Table(MakeTag('h', 'm', 't', 'x'));
    // hhea offset 34 holds numberOfHMetrics; hmtx starts with that many 4-byte records, advance
    // first, and any glyph past the last record shares its advance, hence the clamp: glyph 7 with
    // 5 long metrics reads offset 16.
    const uint16_t longMetrics = U16(hhea, 34);
    return U16(hmtx, 4 * std::min<uint32_t>(glyph, longMetrics - 1));
}

std::shared_ptr<const FontFace> LiberationMono() {
    return FontFace::Open({"Liberation Mono"});
}

// ResolveFont and Open must agree on the same substitute file, and the fixed-pitch checks show one
// cell width for every character.
TEST(ResolveFontTest, CourierNewFindsItsMetricCompatibleSubstitute) {
    const ResolvedFont resolved = ResolveFont({"Courier New"});
    EXPECT_EQ(resolved.family, "Liberation Mono");
    EXPECT_NE(resolved.file.find("LiberationMono-Regular"), std::string::npos) << resolved.file;

    const auto face = FontFace::Open({"Courier New"});
    EXPECT_EQ(face->FamilyName(), "Liberation Mono");
    EXPECT_EQ(face->FilePath(), resolved.file);
    EXPECT_TRUE(face->IsFixedPitch());
    EXPECT_FALSE(face->IsBold());
    EXPECT_FALSE(face->IsItalic());
    EXPECT_GT(face->Advance(U'M', 50), 0);
    EXPECT_EQ(face->Advance(U'M', 50), face->Advance(U'i', 50));
    // Courier New's cell: 1229 of 2048 units.
    EXPECT_EQ(face->AdvanceUnits(U'M'), 1229);
    // 1229 * 50 / 2048 = 30.005, rounded to 30 pixels.
    EXPECT_EQ(face->Advance(U'M', 50), 30);
}

TEST(ResolveFontTest, StylesPickTheMatchingFaces) {
    struct Case {
        bool bold, italic;
        const char* file;
    };
    // The trailing dot in "Bold." keeps the bold-only case from matching the BoldItalic file name.
    const Case cases[] = {{false, false, "LiberationMono-Regular"},
                          {true, false, "LiberationMono-Bold."},
                          {false, true, "LiberationMono-Italic"},
                          {true, true, "LiberationMono-BoldItalic"}};
    for (const Case& c : cases) {
        const auto face = FontFace::Open({"Courier New", c.bold, c.italic});
        EXPECT_NE(face->FilePath().find(c.file), std::string::npos) << face->FilePath();
        EXPECT_EQ(face->IsBold(), c.bold) << c.file;
        EXPECT_EQ(face->IsItalic(), c.italic) << c.file;
        EXPECT_FALSE(face->PostScriptName().empty());
    }
}

TEST(ResolveFontTest, UnknownFamilyStillGivesAnEmbeddableFace) {
    // Either outcome passes: a fallback face that really opens, or an EFontError whose message
    // names the requested family.
    try {
        const ResolvedFont resolved = ResolveFont({"No Such Family 7f3a"});
        EXPECT_FALSE(resolved.family.empty());
        const auto face = FontFace::OpenFile(resolved.file, resolved.faceIndex);
        EXPECT_GT(face->UnitsPerEm(), 0);
    } catch (const EFontError& e) {
        EXPECT_NE(std::string(e.what()).find("No Such Family 7f3a"), std::string::npos);
    }
}

// A configuration whose only monospaced family exists as Type 1 alone: the
// match must skip it for the nearest TrueType face.
TEST(ResolveFontDeathTest, SkipsFaceFormatsThatCannotBeEmbedded) {
    const std::string type1Dir = "/usr/share/fonts/X11/Type1";
    if (access((type1Dir + "/NimbusMonoPS-Regular.pfb").c_str(), R_OK) != 0) {
        CVP_MISSING_JUDGE() << "no Type 1 fonts installed";
    }
    // The threadsafe style runs the child as a fresh run of the test binary rather than a plain
    // fork of this process.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // Everything in the block runs in the child, so FONTCONFIG_FILE and the private configuration
    // never reach other tests; the child exits 0 only when the answer is a .ttf file.
    EXPECT_EXIT(
        {
            // std::exit skips the folder's destructor: it is removed by hand below.
            const cvp::test::TempFolder temp;
            const std::string dir = temp.Path();
            std::filesystem::create_directories(dir + "/cache");
            std::ofstream(dir + "/fonts.conf")
                << "<?xml version=\"1.0\"?><fontconfig><dir>" << type1Dir
                << "</dir><dir>/usr/share/fonts/truetype/dejavu</dir><cachedir>" << dir
                << "/cache</cachedir></fontconfig>";
            setenv("FONTCONFIG_FILE", (dir + "/fonts.conf").c_str(), 1);
            bool embeddable = false;
            try {
                // An EFontError leaves embeddable false, so a refusal to resolve fails the test
                // just as a Type 1 answer would.
                const std::string file = ResolveFont({"Nimbus Mono PS"}).file;
                embeddable = file.size() > 4 && file.substr(file.size() - 4) == ".ttf";
            } catch (const EFontError&) {
            }
            std::filesystem::remove_all(dir);
            std::exit(embeddable ? 0 : 1);
        },
        testing::ExitedWithCode(0), "");
}

TEST(FontFaceTest, MetricsFollowTheRawTables) {
    const auto face = LiberationMono();
    const auto os2 = face->Table(MakeTag('O', 'S', '/', '2'));
    const auto hhea = face->Table(MakeTag('h', 'h', 'e', 'a'));
    // OS/2 usWinAscent and usWinDescent sit at 74 and 76, hhea's ascender, descender and lineGap
    // at 4, 6 and 8; the size checks keep those reads inside the tables.
    ASSERT_GE(os2.size(), 78u);
    ASSERT_GE(hhea.size(), 36u);
    const double upem = face->UnitsPerEm();
    const int winAscent = U16(os2, 74), winDescent = U16(os2, 76);
    const int ascender = S16(hhea, 4), descender = S16(hhea, 6), lineGap = S16(hhea, 8);

    // Em sizes from small to large, so rounding is checked at several scales.
    for (int em : {13, 50, 133, 417}) {
        const FontMetrics m = face->Metrics(em);
        EXPECT_EQ(m.emHeight, em);
        EXPECT_EQ(m.ascent, std::lround(winAscent * em / upem)) << em;
        EXPECT_EQ(m.descent, std::lround(winDescent * em / upem)) << em;
        EXPECT_EQ(m.height, m.ascent + m.descent) << em;
        EXPECT_EQ(m.internalLeading, m.height - em) << em;
        // hhea's descender is negative, so ascender - descender is hhea's line height; the line
        // gap shrinks by however much taller the win metrics already are, never below zero:
        // lineGap 67, win height 2300 and hhea height 2250 leave 17 units.
        const int gap = std::max(0, lineGap - ((winAscent + winDescent) - (ascender - descender)));
        EXPECT_EQ(m.externalLeading, std::lround(gap * em / upem)) << em;
    }
    // Liberation Mono's cell is 1.1328 em: 113 pixels high at an em of 100.
    EXPECT_EQ(face->Metrics(100).height, 113);
}

TEST(FontFaceTest, HeadTableMatchesTheFace) {
    const auto face = LiberationMono();
    const auto head = face->Table(MakeTag('h', 'e', 'a', 'd'));
    ASSERT_GE(head.size(), 54u);
    // head starts with version 1.0 in 16.16 fixed point; unitsPerEm is at offset 18.
    EXPECT_EQ(U32(head, 0), 0x00010000u);
    EXPECT_EQ(U16(head, 18), face->UnitsPerEm());
    EXPECT_FALSE(face->Table(MakeTag('g', 'l', 'y', 'f')).empty());
    // An absent tag gives an empty table, not an error.
    EXPECT_TRUE(face->Table(MakeTag('z', 'z', 'z', 'z')).empty());
}

TEST(FontFaceTest, AdvancesFollowHmtx) {
    // A proportional face, so equal advances cannot pass by accident.
    const auto face = FontFace::Open({"DejaVu Sans"});
    ASSERT_EQ(face->FamilyName(), "DejaVu Sans");
    EXPECT_FALSE(face->IsFixedPitch());
    // Twice over: the second round comes from the cache.
    for (int round = 0; round < 2; ++round) {
        // ASCII, Latin-1, other BMP characters and one from a supplementary plane, which lies
        // beyond a single 16-bit unit.
        for (char32_t ch : {U' ', U'M', U'i', U'W', U'\u00e9', U'\u20ac', U'\U0001D400'}) {
            const uint32_t glyph = face->GlyphIndex(ch);
            EXPECT_EQ(face->AdvanceUnits(ch), HmtxAdvance(*face, glyph)) << uint32_t(ch);
            // Advance is AdvanceUnits scaled to the em and rounded to nearest.
            EXPECT_EQ(face->Advance(ch, 40),
                      std::lround(face->AdvanceUnits(ch) * 40.0 / face->UnitsPerEm()));
        }
    }
    EXPECT_NE(face->AdvanceUnits(U'M'), face->AdvanceUnits(U'i'));
}

TEST(FontFaceTest, MissingCharactersTakeTheNotdefAdvance) {
    const auto face = LiberationMono();
    // Glyph 0 is .notdef; its hmtx advance is what every unmapped character must report.
    const int notdef = HmtxAdvance(*face, 0);
    // Each of these must map to glyph 0 in Liberation Mono, including the noncharacter U+FFFF and
    // a private-use code point near the top of Unicode.
    for (char32_t ch : {U'\u4e00', U'\uffff', U'\U0010fffd'}) {
        EXPECT_EQ(face->GlyphIndex(ch), 0u) << uint32_t(ch);
        EXPECT_EQ(face->AdvanceUnits(ch), notdef) << uint32_t(ch);
    }
}

TEST(FontFaceTest, FacesAreSharedPerFile) {
    const auto a = FontFace::Open({"Courier New"});
    const auto b = FontFace::OpenFile(a->FilePath(), 0);
    // Opening by family and by path gives the very same object for one file and face index.
    EXPECT_EQ(a.get(), b.get());
}

TEST(FontFaceTest, RejectsWhatIsNotAnSfntFace) {
    // A file from the source tree that is readable but not an sfnt font.
    const std::string notAFont = std::string(CVP_SOURCE_DIR) + "/CMakeLists.txt";
    EXPECT_THROW(FontFace::OpenFile(notAFont, 0), EFontError);
    EXPECT_THROW(FontFace::OpenFile("/nonexistent/font.ttf", 0), EFontError);
    // A real font file with face index 5 or -1 must be refused rather than opened.
    EXPECT_THROW(FontFace::OpenFile(LiberationMono()->FilePath(), 5), EFontError);
    EXPECT_THROW(FontFace::OpenFile(LiberationMono()->FilePath(), -1), EFontError);
}

TEST(ListFontFamiliesTest, NamesEachFamilyOnceWithItsPitch) {
    const std::vector<FontFamily> families = ListFontFamilies();
    std::set<std::string> seen;
    bool liberationMono = false, dejaVuSans = false;
    for (const FontFamily& f : families) {
        // set::insert returns false in .second on a repeat, which flags a family listed twice.
        EXPECT_TRUE(seen.insert(f.name).second) << f.name << " listed twice";
        if (f.name == "Liberation Mono") {
            liberationMono = true;
            EXPECT_TRUE(f.fixedPitch);
        }
        if (f.name == "DejaVu Sans") {
            dejaVuSans = true;
            EXPECT_FALSE(f.fixedPitch);
        }
    }
    EXPECT_TRUE(liberationMono);
    EXPECT_TRUE(dejaVuSans);
}

}  // namespace
}  // namespace cvp::fonts
