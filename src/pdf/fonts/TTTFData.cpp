/*
 * Indexes a TrueType face for the two-byte font. The constructor builds entries sorted by code
 * point. Find and FindGlyph return references that callers set used on, and they never fail,
 * because unknown input falls back to a default entry. BuildSubset writes a new font file that
 * keeps only the chosen glyphs' outlines.
 */
#include "pdf/fonts/TTTFData.h"

#include <algorithm>

#include "pdf/document/EPDFError.h"
#include "pdf/fonts/FaceTables.h"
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
    // numberOfHMetrics is read at hhea offset 34 and numGlyphs at maxp offset 4; a zero in either,
    // or a non-positive units per em, throws.
    longMetrics_ = ttf::U16(hhea, 34);
    numGlyphs_ = ttf::U16(maxp, 4);
    if (longMetrics_ == 0 || upem_ <= 0 || numGlyphs_ == 0)
        throw EPDFError("Incorrect or unknown font format");
    for (const ttf::CharGlyph& m : ttf::ReadUnicodeMap(cmap))
        entries_.push_back({m.code, m.glyph, Width(m.glyph), false});
    if (entries_.empty())
        throw EPDFError("Incorrect or unknown font format");
    // The sort is stable, so equal code points keep cmap order and lower_bound finds the first of
    // them.
    std::stable_sort(entries_.begin(), entries_.end(),
                     [](const TGlyphEntry& a, const TGlyphEntry& b) { return a.code < b.code; });
}

int TTTFData::Width(uint16_t glyph) const {
    // Glyphs past the last long metric reuse its advance; 1229 units at 2048 per em give 1229000 /
    // 2048 = 600, with the fraction truncated.
    const size_t metric = std::min<size_t>(glyph, longMetrics_ - 1u);
    return ttf::U16(hmtx_, metric * 4) * 1000 / upem_;
}

TGlyphEntry& TTTFData::FindGlyph(uint16_t glyph) {
    if (glyph >= numGlyphs_)
        glyph = 0;
    if (glyphEntry_.empty()) {
        // This lazy table holds indexes into entries_, so it depends on entries_ keeping its order
        // and size after construction.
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
    // A glyph that no code point maps gets one lasting record with code 0xFFFF.
    if (added)
        it->second = {0xFFFF, glyph, Width(glyph), false};
    return it->second;
}

TGlyphEntry& TTTFData::Find(uint32_t codePoint) {
    // Code points above 0xFFFF and those not in the map both get the first entry.
    if (codePoint > 0xFFFF)
        return entries_.front();
    const auto it = std::lower_bound(entries_.begin(), entries_.end(), codePoint,
                                     [](const TGlyphEntry& e, uint32_t cp) { return e.code < cp; });
    if (it == entries_.end() || it->code != codePoint)
        return entries_.front();
    return *it;
}

std::vector<uint8_t> TTTFData::BuildSubset(const std::vector<uint16_t>& glyphs) const {
    ttf::FaceTables t = ttf::FaceTables::Read(face_);
    std::vector<uint16_t> keep = glyphs;
    keep.push_back(0);  // .notdef stays drawable
    const std::vector<bool> marked = t.Keep(keep);

    // The face's glyph numbering stays; glyphs not kept have no outline.
    Bytes newGlyf;
    std::vector<uint32_t> offsets{0};
    offsets.reserve(size_t(t.numGlyphs) + 1);
    for (int g = 0; g < t.numGlyphs; ++g) {
        if (marked[size_t(g)])
            t.AppendOutline(newGlyf, static_cast<uint16_t>(g));
        // An end offset is pushed for every glyph, so a dropped glyph keeps its number but has
        // equal start and end in loca.
        offsets.push_back(static_cast<uint32_t>(newGlyf.size()));
    }
    // Offset 50 in head is indexToLocFormat, and the value 1 declares 32-bit loca offsets.
    ttf::SetU16(t.head, 50, 1);

    return ttf::WriteSubsetFile({t.os2, t.cmap, t.cvt, t.fpgm, newGlyf, t.head, t.hhea, t.hmtx,
                                 ttf::LocaTable(offsets, false), t.maxp, t.name, t.post, t.prep});
}

}  // namespace cvp::pdf
