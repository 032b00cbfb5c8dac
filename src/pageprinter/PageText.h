#pragma once
// The text of a recorded page as the layout drew it: one entry per line, each
// character with the pixels it covers. Read from the page's text records, so
// nothing is drawn.

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace cvp::pageprinter {

struct TPageTextLine {
    std::u16string text;
    // Per UTF-16 unit: the pixel columns [left, right) it covers.
    std::vector<int32_t> left;
    std::vector<int32_t> right;
    int32_t top = 0;     // first pixel row of the line's cell
    int32_t bottom = 0;  // one past the last row
};

// Text drawn at the same height forms one line; pieces of a line with room
// between them (header columns, a right-aligned page number) are joined by
// one blank that covers the gap. Lines come top to bottom. A damaged
// recording gives the lines up to the damage.
std::vector<TPageTextLine> ReadPageText(std::span<const uint8_t> emf);

}  // namespace cvp::pageprinter
