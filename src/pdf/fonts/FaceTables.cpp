/*
 * Reads a face's tables once and offers what both subset builders need from them. Read loads the
 * tables and derives the glyph count and outline locations. Keep picks the glyphs to retain,
 * including every composite's components. AppendOutline copies one outline at a time with its
 * component references renumbered. LocaTable then encodes the resulting offsets.
 */
#include "pdf/fonts/FaceTables.h"

namespace cvp::pdf::ttf {

using fonts::MakeTag;

FaceTables FaceTables::Read(const fonts::FontFace& face) {
    FaceTables t;
    t.cmap = ReadTable(face, MakeTag('c', 'm', 'a', 'p'));
    // The true argument marks a table as optional, so an absent cvt, fpgm, prep or OS/2 table does
    // not fail the read.
    t.cvt = ReadTable(face, MakeTag('c', 'v', 't', ' '), true);
    t.fpgm = ReadTable(face, MakeTag('f', 'p', 'g', 'm'), true);
    t.glyf = ReadTable(face, MakeTag('g', 'l', 'y', 'f'));
    t.head = ReadTable(face, MakeTag('h', 'e', 'a', 'd'));
    t.hhea = ReadTable(face, MakeTag('h', 'h', 'e', 'a'));
    t.hmtx = ReadTable(face, MakeTag('h', 'm', 't', 'x'));
    t.loca = ReadTable(face, MakeTag('l', 'o', 'c', 'a'));
    t.maxp = ReadTable(face, MakeTag('m', 'a', 'x', 'p'));
    t.name = ReadTable(face, MakeTag('n', 'a', 'm', 'e'));
    t.prep = ReadTable(face, MakeTag('p', 'r', 'e', 'p'), true);
    t.post = ReadTable(face, MakeTag('p', 'o', 's', 't'));
    t.os2 = ReadTable(face, MakeTag('O', 'S', '/', '2'), true);
    // The glyph count is read from the maxp table at offset 4 and sizes every per-glyph vector
    // built afterwards.
    t.numGlyphs = U16(t.maxp, 4);
    t.locations = ReadLocations(t.loca, t.head, t.glyf, t.numGlyphs);
    return t;
}

std::vector<bool> FaceTables::Keep(std::span<const uint16_t> glyphs) const {
    std::vector<bool> marked(static_cast<size_t>(numGlyphs), false);
    // Glyph numbers the face does not have are ignored instead of indexing past the flags.
    for (uint16_t g : glyphs)
        if (g < numGlyphs)
            marked[g] = true;
    MarkComponents(glyf, locations, marked);
    return marked;
}

void FaceTables::AppendOutline(Bytes& glyfOut, uint16_t glyph,
                               const std::function<uint16_t(uint16_t)>& renumber) const {
    // An outline spans from its own location to the next glyph's, so a glyph with an empty outline
    // copies nothing.
    Bytes outline(glyf.begin() + locations[glyph], glyf.begin() + locations[glyph + 1u]);
    if (renumber)
        ForEachComponent(outline, [&](size_t at, uint16_t component) {
            // Each component's glyph index is rewritten in place in the copy, never in glyf
            // itself.
            SetU16(outline, at, renumber(component));
        });
    // Padding to a multiple of four (13 bytes become 16) keeps every following offset even, which
    // the halved short format relies on.
    outline.resize((outline.size() + 3) & ~size_t{3}, 0);
    glyfOut.insert(glyfOut.end(), outline.begin(), outline.end());
}

// Example: offsets 0, 16 and 40 become the short entries 0, 8 and 20, or the long entries 0, 16
// and 40.
Bytes LocaTable(std::span<const uint32_t> offsets, bool shortFormat) {
    Bytes loca;
    loca.reserve(offsets.size() * (shortFormat ? 2 : 4));
    for (uint32_t offset : offsets) {
        if (shortFormat)
            PutU16(loca, static_cast<uint16_t>(offset / 2));
        else
            PutU32(loca, offset);
    }
    return loca;
}

}  // namespace cvp::pdf::ttf
