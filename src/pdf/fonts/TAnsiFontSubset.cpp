/*
 * Builds the TrueType file embedded for a single-byte font. Build maps each used Windows-1252 code
 * to a face glyph through the face's Unicode map, keeps those glyphs and their components, and
 * renumbers them from 3. Glyphs 0 to 2 are left without outlines, and glyph 2 is the shared blank.
 * It then rebuilds the outline, location and metric tables, patches the glyph counts into head,
 * hhea and maxp, and writes the new maps next to the face's own hinting tables. A face named
 * MARLETT is returned whole instead.
 */
#include "pdf/fonts/TAnsiFontSubset.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <map>

#include "pdf/document/EPDFError.h"
#include "pdf/fonts/AnsiSubsetTables.h"
#include "pdf/fonts/FaceTables.h"
#include "pdf/fonts/TrueTypeData.h"
#include "support/Windows1252.h"

namespace cvp::pdf {

using ttf::Bytes;

namespace {

using ansisubset::kSpaceGlyph;
// New glyph numbers start here because 0, 1 and the blank glyph 2 are reserved.
constexpr uint16_t kFirstKeptGlyph = 3;

// The face's horizontal metric of a glyph (advance and side bearing).
void PutFaceMetric(Bytes& out, const Bytes& hmtx, uint16_t longMetrics, uint32_t glyph) {
    // A face without long metrics gives an all-zero entry.
    if (longMetrics == 0) {
        ttf::PutU32(out, 0);
        return;
    }
    // Glyphs past the long metrics share the last long advance and keep their own side bearing.
    // Example: with 3 long metrics, glyph 5 takes the advance at offset 8 and the bearing at 12 +
    // 2 × 2 = 16.
    if (glyph < longMetrics) {
        ttf::PutU32(out, ttf::U32(hmtx, size_t{glyph} * 4));
        return;
    }
    ttf::PutU16(out, ttf::U16(hmtx, size_t{longMetrics - 1u} * 4));
    ttf::PutU16(out, ttf::U16(hmtx, size_t{longMetrics} * 4 + size_t{glyph - longMetrics} * 2));
}

}  // namespace

std::vector<uint8_t> ReadWholeFontFile(const fonts::FontFace& face) {
    std::ifstream in(face.FilePath(), std::ios::binary);
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                               std::istreambuf_iterator<char>());
    // A read error raises, and so does an empty file, because an empty font cannot be embedded.
    if (!in.good() && !in.eof())
        throw EPDFError("Cannot recieve data from font");
    if (bytes.empty())
        throw EPDFError("Cannot recieve data from font");
    return bytes;
}

TAnsiFontSubset::TAnsiFontSubset(const fonts::FontFace& face, std::string upperFaceName)
    : face_(face), upperFaceName_(std::move(upperFaceName)) {}

std::vector<uint8_t> TAnsiFontSubset::Build(const std::vector<uint8_t>& usedCodes) const {
    if (upperFaceName_ == "MARLETT")
        return ReadWholeFontFile(face_);

    ttf::FaceTables t = ttf::FaceTables::Read(face_);
    std::map<uint16_t, uint16_t> faceMap;
    // emplace keeps the first glyph found for a code point.
    for (const ttf::CharGlyph& entry : ttf::ReadUnicodeMap(t.cmap))
        faceMap.emplace(entry.code, entry.glyph);
    const int numGlyphs = t.numGlyphs;
    const uint16_t longMetrics = ttf::U16(t.hhea, 34);
    // Checked before any metric is read, so that PutFaceMetric's reads of the long entries stay
    // inside hmtx.
    if (longMetrics > numGlyphs || size_t{longMetrics} * 4 > t.hmtx.size())
        throw EPDFError("Incorrect or unknown font format");

    std::vector<uint8_t> codes = usedCodes;
    // A program of one character is not accepted everywhere.
    if (codes.size() == 1 && codes[0] != 34)
        codes.push_back(34);
    // Sorting and removing duplicates make each code count once.
    std::sort(codes.begin(), codes.end());
    codes.erase(std::unique(codes.begin(), codes.end()), codes.end());

    // Symbol faces place their characters at U+F000 + code.
    auto faceGlyph = [&](uint8_t code) -> uint16_t {
        const char32_t cp = support::Windows1252ToUnicode(code);
        auto it = faceMap.find(static_cast<uint16_t>(cp));
        // The U+F000 + code fallback is also tried when the mapped glyph is 0.
        if (it == faceMap.end() || it->second == 0)
            it = faceMap.find(static_cast<uint16_t>(0xF000 + code));
        if (it == faceMap.end() || it->second >= numGlyphs)
            return 0;
        return it->second;
    };

    std::vector<uint16_t> shown;
    for (uint8_t code : codes)
        if (uint16_t g = faceGlyph(code); g != 0)
            shown.push_back(g);
    const std::vector<bool> marked = t.Keep(shown);

    std::vector<int> newIndex(static_cast<size_t>(numGlyphs), -1);
    std::vector<uint16_t> kept;
    // Glyphs with empty outlines are not given a number even when marked, so blanks map to glyph 2
    // instead. Example: kept face glyphs 36 and 68 become 3 and 4.
    for (int g = 0; g < numGlyphs; ++g) {
        if (marked[size_t(g)] && t.locations[size_t(g) + 1] > t.locations[size_t(g)]) {
            newIndex[size_t(g)] = kFirstKeptGlyph + static_cast<int>(kept.size());
            kept.push_back(static_cast<uint16_t>(g));
        }
    }
    const auto total = static_cast<uint16_t>(kept.size() + kFirstKeptGlyph);

    // Outlines, with composite references renumbered; glyphs 0 to 2 have none.
    auto renumber = [&](uint16_t component) -> uint16_t {
        // A component that was not kept points at the empty glyph 1.
        const int renumbered = component < numGlyphs ? newIndex[component] : -1;
        return static_cast<uint16_t>(renumbered < 0 ? 1 : renumbered);
    };
    Bytes newGlyf;
    // Four zero offsets, so glyphs 0, 1 and 2 all have empty outlines.
    std::vector<uint32_t> offsets(kFirstKeptGlyph + 1, 0);
    for (uint16_t g : kept) {
        t.AppendOutline(newGlyf, g, renumber);
        offsets.push_back(static_cast<uint32_t>(newGlyf.size()));
    }
    // The short format covers 128 KB of outlines; beyond that the long one.
    const bool shortLoca = newGlyf.size() <= 0x1FFFE;
    const Bytes newLoca = ttf::LocaTable(offsets, shortLoca);

    Bytes newHmtx;
    // Glyphs 0 and 1 get zero metrics, and the blank glyph 2 takes the face's glyph 1 metric.
    // Every entry is a long one, which is why hhea's count is set to total below.
    ttf::PutU32(newHmtx, 0);
    ttf::PutU32(newHmtx, 0);
    PutFaceMetric(newHmtx, t.hmtx, longMetrics, numGlyphs > 1 ? 1 : 0);
    for (uint16_t g : kept)
        PutFaceMetric(newHmtx, t.hmtx, longMetrics, g);

    // The location format flag in head must match the loca table just built.
    ttf::SetU16(t.head, 50, shortLoca ? 0 : 1);
    ttf::SetU16(t.hhea, 34, total);
    ttf::SetU16(t.maxp, 4, total);

    // Character maps: unshown codes go to glyph 0, blanks to the empty glyph 2.
    uint8_t byteMap[256] = {};
    std::map<uint16_t, uint16_t> unicodeMap;
    byteMap[32] = kSpaceGlyph;
    unicodeMap[32] = kSpaceGlyph;
    for (uint8_t code : codes) {
        const uint16_t g = faceGlyph(code);
        if (g == 0)
            continue;
        // A face glyph that got no new number, because its outline is empty, is shown as the
        // blank.
        const int n = newIndex[g] < 0 ? kSpaceGlyph : newIndex[g];
        // Codes below 32 go into the Unicode map only, and a glyph number that does not fit in a
        // byte becomes 0 in the byte map.
        if (code >= 32)
            byteMap[code] = n < 256 ? static_cast<uint8_t>(n) : 0;
        unicodeMap[static_cast<uint16_t>(support::Windows1252ToUnicode(code))] =
            static_cast<uint16_t>(n);
    }

    // The tables are listed in ascending tag order, with uppercase OS/2 before the lowercase tags.
    return ttf::WriteSubsetFile({t.os2, ansisubset::CmapTable(byteMap, unicodeMap), t.cvt, t.fpgm,
                                 newGlyf, t.head, t.hhea, newHmtx, newLoca, t.maxp,
                                 ansisubset::NameTable(), ansisubset::PostTable(), t.prep});
}

}  // namespace cvp::pdf
