#pragma once
// What both subset programs are made from: the face's tables, its glyph
// count and the locations of its outlines, the glyphs to keep, and the new
// outline and location tables.

#include <cstdint>
#include <functional>
#include <span>
#include <vector>

#include "fonts/FontService.h"
#include "pdf/fonts/TrueTypeData.h"

namespace cvp::pdf::ttf {

struct FaceTables {
    // Required tables missing raise "Cannot recieve data from font"; the
    // optional ones (OS/2, cvt, fpgm, prep) are empty then.
    static FaceTables Read(const fonts::FontFace& face);

    // One flag per glyph: the given glyphs the face has and every glyph
    // their composites use.
    std::vector<bool> Keep(std::span<const uint16_t> glyphs) const;
    // Appends a glyph's outline, padded to four bytes; renumber, when given,
    // maps the glyph indexes of a composite's components.
    void AppendOutline(Bytes& glyfOut, uint16_t glyph,
                       const std::function<uint16_t(uint16_t)>& renumber = {}) const;

    Bytes cmap, cvt, fpgm, glyf, head, hhea, hmtx, loca, maxp, name, post, prep, os2;
    int numGlyphs = 0;
    std::vector<uint32_t> locations;  // numGlyphs + 1 offsets into glyf
};

// A 'loca' table of the given outline offsets, in the short format (halved)
// or the long one.
Bytes LocaTable(std::span<const uint32_t> offsets, bool shortFormat);

}  // namespace cvp::pdf::ttf
