#pragma once
// The embedded program of a single-byte TrueType font: only the glyphs of the
// codes shown (and the glyphs their composites use), renumbered from 3, with
// a Macintosh byte map keyed by Windows-1252 codes and a Windows Unicode map.

#include <cstdint>
#include <string>
#include <vector>

#include "fonts/FontService.h"

namespace cvp::pdf {

class TAnsiFontSubset {
public:
    // upperFaceName decides faces that are embedded whole.
    TAnsiFontSubset(const fonts::FontFace& face, std::string upperFaceName);

    // The TrueType file for the Windows-1252 codes used.
    std::vector<uint8_t> Build(const std::vector<uint8_t>& usedCodes) const;

private:
    const fonts::FontFace& face_;
    std::string upperFaceName_;
};

// The whole font file of a face (single faces only).
std::vector<uint8_t> ReadWholeFontFile(const fonts::FontFace& face);

}  // namespace cvp::pdf
