#pragma once
// The tables that the single-byte subset program builds itself rather than
// taking from the face: its character maps and its fixed name and post tables.

#include <cstdint>
#include <map>

#include "pdf/fonts/TrueTypeData.h"

namespace cvp::pdf::ansisubset {

// Blanks (the space, the non-breaking space) share this empty glyph.
constexpr uint16_t kSpaceGlyph = 2;

// A format 0 map (platform 1, encoding 0) of the bytes and a format 4 map
// (platform 3, encoding 1) of the code points, in glyph numbers of the subset.
ttf::Bytes CmapTable(const uint8_t (&byteMap)[256], const std::map<uint16_t, uint16_t>& unicodeMap);
ttf::Bytes NameTable();
ttf::Bytes PostTable();

}  // namespace cvp::pdf::ansisubset
