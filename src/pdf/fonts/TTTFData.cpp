#include "pdf/fonts/TTTFData.h"

#include <algorithm>

#include "pdf/document/EPDFError.h"
#include "pdf/fonts/TrueTypeData.h"

namespace cvp::pdf {

using fonts::MakeTag;
using ttf::Bytes;

TTTFData::TTTFData(const fonts::FontFace& face) : face_(face) {
    const Bytes cmap = ttf::ReadTable(face, MakeTag('c', 'm', 'a', 'p'));
    const Bytes hhea = ttf::ReadTable(face, MakeTag('h', 'h', 'e', 'a'));
    const Bytes maxp = ttf::ReadTable(face, MakeTag('m', 'a', 'x', 'p'));
    hmtx_ = ttf::ReadTable(face, MakeTag('h', 'm', 't', 'x'));
    upem_ = face.UnitsPerEm();
    longMetrics_ = ttf::U16(hhea, 34);
    numGlyphs_ = ttf::U16(maxp, 4);
    if (longMetrics_ == 0 || upem_ <= 0 || numGlyphs_ == 0)
        throw EPDFError("Incorrect or unknown font format");
    for (const ttf::CharGlyph& m : ttf::ReadUnicodeMap(cmap))
        entries_.push_back({m.code, m.glyph, Width(m.glyph), false});
    if (entries_.empty())
        throw EPDFError("Incorrect or unknown font format");
    std::stable_sort(entries_.begin(), entries_.end(),
                     [](const TGlyphEntry& a, const TGlyphEntry& b) { return a.code < b.code; });
}

int TTTFData::Width(uint16_t glyph) const {
    const size_t metric = std::min<size_t>(glyph, longMetrics_ - 1u);
    return ttf::U16(hmtx_, metric * 4) * 1000 / upem_;
}

TGlyphEntry& TTTFData::FindGlyph(uint16_t glyph) {
    if (glyph >= numGlyphs_)
        glyph = 0;
    if (glyphEntry_.empty()) {
        glyphEntry_.assign(numGlyphs_, -1);
        // Entries are in code point order, so the first one seen is the lowest.
        for (size_t i = 0; i < entries_.size(); ++i) {
            const uint16_t g = entries_[i].glyph;
            if (g < numGlyphs_ && glyphEntry_[g] < 0)
                glyphEntry_[g] = int32_t(i);
        }
    }
    if (const int32_t i = glyphEntry_[glyph]; i >= 0)
        return entries_[size_t(i)];
    auto [it, added] = unmapped_.try_emplace(glyph);
    if (added)
        it->second = {0xFFFF, glyph, Width(glyph), false};
    return it->second;
}

TGlyphEntry& TTTFData::Find(uint32_t codePoint) {
    if (codePoint > 0xFFFF)
        return entries_.front();
    const auto it = std::lower_bound(entries_.begin(), entries_.end(), codePoint,
                                     [](const TGlyphEntry& e, uint32_t cp) { return e.code < cp; });
    if (it == entries_.end() || it->code != codePoint)
        return entries_.front();
    return *it;
}

std::vector<uint8_t> TTTFData::BuildSubset(const std::vector<uint16_t>& glyphs) const {
    const Bytes cmap = ttf::ReadTable(face_, MakeTag('c', 'm', 'a', 'p'));
    const Bytes cvt = ttf::ReadTable(face_, MakeTag('c', 'v', 't', ' '), true);
    const Bytes fpgm = ttf::ReadTable(face_, MakeTag('f', 'p', 'g', 'm'), true);
    const Bytes glyf = ttf::ReadTable(face_, MakeTag('g', 'l', 'y', 'f'));
    Bytes head = ttf::ReadTable(face_, MakeTag('h', 'e', 'a', 'd'));
    const Bytes hhea = ttf::ReadTable(face_, MakeTag('h', 'h', 'e', 'a'));
    const Bytes hmtx = ttf::ReadTable(face_, MakeTag('h', 'm', 't', 'x'));
    const Bytes loca = ttf::ReadTable(face_, MakeTag('l', 'o', 'c', 'a'));
    const Bytes maxp = ttf::ReadTable(face_, MakeTag('m', 'a', 'x', 'p'));
    const Bytes name = ttf::ReadTable(face_, MakeTag('n', 'a', 'm', 'e'));
    const Bytes prep = ttf::ReadTable(face_, MakeTag('p', 'r', 'e', 'p'), true);
    const Bytes post = ttf::ReadTable(face_, MakeTag('p', 'o', 's', 't'));
    const Bytes os2 = ttf::ReadTable(face_, MakeTag('O', 'S', '/', '2'), true);

    const int numGlyphs = ttf::U16(maxp, 4);
    const std::vector<uint32_t> locations = ttf::ReadLocations(loca, head, glyf, numGlyphs);
    std::vector<bool> marked(static_cast<size_t>(numGlyphs), false);
    for (uint16_t g : glyphs)
        if (g < numGlyphs)
            marked[g] = true;
    if (numGlyphs > 0)
        marked[0] = true;  // .notdef stays drawable
    ttf::MarkComponents(glyf, locations, marked);

    Bytes newGlyf;
    Bytes newLoca;
    ttf::PutU32(newLoca, 0);
    for (int g = 0; g < numGlyphs; ++g) {
        if (marked[size_t(g)]) {
            newGlyf.insert(newGlyf.end(), glyf.begin() + locations[size_t(g)],
                           glyf.begin() + locations[size_t(g) + 1]);
            newGlyf.resize((newGlyf.size() + 3) & ~size_t{3}, 0);
        }
        ttf::PutU32(newLoca, static_cast<uint32_t>(newGlyf.size()));
    }
    ttf::SetU16(head, 50, 1);

    return ttf::WriteSubsetFile(
        {os2, cmap, cvt, fpgm, newGlyf, head, hhea, hmtx, newLoca, maxp, name, post, prep});
}

}  // namespace cvp::pdf
