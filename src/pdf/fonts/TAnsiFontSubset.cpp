#include "pdf/fonts/TAnsiFontSubset.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <map>

#include "pdf/document/EPDFError.h"
#include "pdf/fonts/AnsiSubsetTables.h"
#include "pdf/fonts/TrueTypeData.h"
#include "support/Windows1252.h"

namespace cvp::pdf {

using fonts::MakeTag;
using ttf::Bytes;

namespace {

using ansisubset::kSpaceGlyph;
constexpr uint16_t kFirstKeptGlyph = 3;

// The face's horizontal metric of a glyph (advance and side bearing).
void PutFaceMetric(Bytes& out, const Bytes& hmtx, uint16_t longMetrics, uint32_t glyph) {
    if (longMetrics == 0) {
        ttf::PutU32(out, 0);
        return;
    }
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

    const Bytes cmap = ttf::ReadTable(face_, MakeTag('c', 'm', 'a', 'p'));
    const Bytes cvt = ttf::ReadTable(face_, MakeTag('c', 'v', 't', ' '), true);
    const Bytes fpgm = ttf::ReadTable(face_, MakeTag('f', 'p', 'g', 'm'), true);
    const Bytes glyf = ttf::ReadTable(face_, MakeTag('g', 'l', 'y', 'f'));
    Bytes head = ttf::ReadTable(face_, MakeTag('h', 'e', 'a', 'd'));
    Bytes hhea = ttf::ReadTable(face_, MakeTag('h', 'h', 'e', 'a'));
    const Bytes hmtx = ttf::ReadTable(face_, MakeTag('h', 'm', 't', 'x'));
    const Bytes loca = ttf::ReadTable(face_, MakeTag('l', 'o', 'c', 'a'));
    Bytes maxp = ttf::ReadTable(face_, MakeTag('m', 'a', 'x', 'p'));
    ttf::ReadTable(face_, MakeTag('n', 'a', 'm', 'e'));
    const Bytes prep = ttf::ReadTable(face_, MakeTag('p', 'r', 'e', 'p'), true);
    ttf::ReadTable(face_, MakeTag('p', 'o', 's', 't'));
    const Bytes os2 = ttf::ReadTable(face_, MakeTag('O', 'S', '/', '2'), true);

    std::map<uint16_t, uint16_t> faceMap;
    for (const ttf::CharGlyph& entry : ttf::ReadUnicodeMap(cmap))
        faceMap.emplace(entry.code, entry.glyph);
    const int numGlyphs = ttf::U16(maxp, 4);
    const std::vector<uint32_t> locations = ttf::ReadLocations(loca, head, glyf, numGlyphs);
    const uint16_t longMetrics = ttf::U16(hhea, 34);
    if (longMetrics > numGlyphs || size_t{longMetrics} * 4 > hmtx.size())
        throw EPDFError("Incorrect or unknown font format");

    std::vector<uint8_t> codes = usedCodes;
    // A program of one character is not accepted everywhere.
    if (codes.size() == 1 && codes[0] != 34)
        codes.push_back(34);
    std::sort(codes.begin(), codes.end());
    codes.erase(std::unique(codes.begin(), codes.end()), codes.end());

    // Symbol faces place their characters at U+F000 + code.
    auto faceGlyph = [&](uint8_t code) -> uint16_t {
        const char32_t cp = support::Windows1252ToUnicode(code);
        auto it = faceMap.find(static_cast<uint16_t>(cp));
        if (it == faceMap.end() || it->second == 0)
            it = faceMap.find(static_cast<uint16_t>(0xF000 + code));
        if (it == faceMap.end() || it->second >= numGlyphs)
            return 0;
        return it->second;
    };

    std::vector<bool> marked(static_cast<size_t>(numGlyphs), false);
    for (uint8_t code : codes)
        if (uint16_t g = faceGlyph(code); g != 0)
            marked[g] = true;
    ttf::MarkComponents(glyf, locations, marked);

    std::vector<int> newIndex(static_cast<size_t>(numGlyphs), -1);
    std::vector<uint16_t> kept;
    for (int g = 0; g < numGlyphs; ++g) {
        if (marked[size_t(g)] && locations[size_t(g) + 1] > locations[size_t(g)]) {
            newIndex[size_t(g)] = kFirstKeptGlyph + static_cast<int>(kept.size());
            kept.push_back(static_cast<uint16_t>(g));
        }
    }
    const auto total = static_cast<uint16_t>(kept.size() + kFirstKeptGlyph);

    // Outlines, with composite references renumbered; each padded to four bytes.
    Bytes newGlyf;
    std::vector<uint32_t> ends;
    for (uint16_t g : kept) {
        Bytes glyph(glyf.begin() + locations[g], glyf.begin() + locations[g + 1u]);
        ttf::ForEachComponent(glyph, [&](size_t at, uint16_t component) {
            const int renumbered = component < numGlyphs ? newIndex[component] : -1;
            ttf::SetU16(glyph, at, static_cast<uint16_t>(renumbered < 0 ? 1 : renumbered));
        });
        glyph.resize((glyph.size() + 3) & ~size_t{3}, 0);
        newGlyf.insert(newGlyf.end(), glyph.begin(), glyph.end());
        ends.push_back(static_cast<uint32_t>(newGlyf.size()));
    }
    // The short format covers 128 KB of outlines; beyond that the long one.
    const bool shortLoca = newGlyf.size() <= 0x1FFFE;
    Bytes newLoca;
    auto putLocation = [&](uint32_t offset) {
        if (shortLoca)
            ttf::PutU16(newLoca, static_cast<uint16_t>(offset / 2));
        else
            ttf::PutU32(newLoca, offset);
    };
    for (int i = 0; i < kFirstKeptGlyph + 1; ++i)
        putLocation(0);
    for (uint32_t end : ends)
        putLocation(end);

    Bytes newHmtx;
    ttf::PutU32(newHmtx, 0);
    ttf::PutU32(newHmtx, 0);
    PutFaceMetric(newHmtx, hmtx, longMetrics, numGlyphs > 1 ? 1 : 0);
    for (uint16_t g : kept)
        PutFaceMetric(newHmtx, hmtx, longMetrics, g);

    ttf::SetU16(head, 50, shortLoca ? 0 : 1);
    ttf::SetU16(hhea, 34, total);
    ttf::SetU16(maxp, 4, total);

    // Character maps: unshown codes go to glyph 0, blanks to the empty glyph 2.
    uint8_t byteMap[256] = {};
    std::map<uint16_t, uint16_t> unicodeMap;
    byteMap[32] = kSpaceGlyph;
    unicodeMap[32] = kSpaceGlyph;
    for (uint8_t code : codes) {
        const uint16_t g = faceGlyph(code);
        if (g == 0)
            continue;
        const int n = newIndex[g] < 0 ? kSpaceGlyph : newIndex[g];
        if (code >= 32)
            byteMap[code] = n < 256 ? static_cast<uint8_t>(n) : 0;
        unicodeMap[static_cast<uint16_t>(support::Windows1252ToUnicode(code))] =
            static_cast<uint16_t>(n);
    }

    return ttf::WriteSubsetFile({os2, ansisubset::CmapTable(byteMap, unicodeMap), cvt, fpgm,
                                 newGlyf, head, hhea, newHmtx, newLoca, maxp,
                                 ansisubset::NameTable(), ansisubset::PostTable(), prep});
}

}  // namespace cvp::pdf
