#pragma once
// Text widths in printer pixels: the sum of whole-pixel advances of one face at
// one size. Advances are looked up once and kept in per-block tables, so
// measuring a line is a plain loop.
//
// A printer's two resolutions may differ: the em is then emPx pixels high
// but advanceEmPx pixels wide, and every width is in horizontal pixels.

#include <array>
#include <cstddef>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "fonts/FontService.h"
#include "pageprinter/PagePrinterTypes.h"

namespace cvp::pageprinter {

class TTextMeasurer {
public:
    // Without a face every character is 0.6 em wide, so layout still works
    // where no font can be found.
    TTextMeasurer(std::shared_ptr<const cvp::fonts::FontFace> face, int emPx, int advanceEmPx);

    int EmPx() const { return emPx_; }
    int AdvanceEmPx() const { return advanceEmPx_; }
    // The average character width in horizontal pixels, as a font mapper
    // would stretch the face to.
    int AverageWidth() const { return averageWidth_; }
    int ExternalLeading() const { return externalLeading_; }
    // Height of the character cell (ascent plus descent).
    int CellHeight() const { return cellHeight_; }
    const cvp::fonts::FontFace* Face() const { return face_.get(); }

    int Advance(char32_t ch) const {
        const uint32_t c = static_cast<uint32_t>(ch);
        const size_t block = c >> 8;
        if (block < blocks_.size() && blocks_[block]) {
            return (*blocks_[block])[c & 0xFF];
        }
        return SlowAdvance(c);
    }
    int Width(std::u32string_view text) const;
    // Length of the longest prefix not wider than width; at least 1 for a
    // non-empty text.
    size_t FitCount(std::u32string_view text, int width) const;

private:
    using Block = std::array<int32_t, 256>;
    int SlowAdvance(uint32_t c) const;

    std::shared_ptr<const cvp::fonts::FontFace> face_;
    int emPx_;
    int advanceEmPx_;
    int averageWidth_ = 0;
    int externalLeading_ = 0;
    int cellHeight_ = 0;
    mutable std::vector<std::unique_ptr<Block>> blocks_;
};

// Measurers per font and size in pixels, kept for the life of the page printer.
class TFontCache {
public:
    std::shared_ptr<const TTextMeasurer> Get(const TFont& font, int emPx, int advanceEmPx);

private:
    using Key = std::tuple<std::string, bool, bool, int, int>;
    std::map<Key, std::shared_ptr<const TTextMeasurer>> measurers_;
};

// Em height in pixels of a font of the given point size at dpi.
int EmHeightPx(int pointSize, int dpi);

}  // namespace cvp::pageprinter
