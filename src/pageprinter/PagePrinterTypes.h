#pragma once
// Value types of the page printer's settings.

#include <cstdint>
#include <initializer_list>
#include <string>

namespace cvp::pageprinter {

enum class TMeasureUnit { muInches, muMillimeters };
enum class TLineSpacing { lsHalfSpace, lsSingleSpace, lsSingleAndAHalf, lsDoubleSpace };
enum class TAlignment { taLeftJustify, taRightJustify, taCenter };
enum class TZoomLocation { zlTopLeft, zlTopCenter, zlCenter };

enum class TPageBorder : uint8_t { pbTop = 1, pbBottom = 2, pbLeft = 4, pbRight = 8 };

// A set of TPageBorder values.
class TPageBorders {
public:
    constexpr TPageBorders() = default;
    constexpr TPageBorders(std::initializer_list<TPageBorder> borders) {
        for (TPageBorder b : borders) {
            bits_ |= static_cast<uint8_t>(b);
        }
    }
    constexpr bool Contains(TPageBorder b) const { return (bits_ & static_cast<uint8_t>(b)) != 0; }
    constexpr bool Empty() const { return bits_ == 0; }
    constexpr void Include(TPageBorder b) { bits_ |= static_cast<uint8_t>(b); }
    constexpr void Exclude(TPageBorder b) {
        bits_ &= static_cast<uint8_t>(~static_cast<uint8_t>(b));
    }
    constexpr bool operator==(const TPageBorders&) const = default;

private:
    uint8_t bits_ = 0;
};

// Byte encoding of the text written in print-to-file mode.
enum class TTextFileEncoding { teUtf8, teWindows1252 };

// COLORREF layout: 0x00BBGGRR.
using TColor = uint32_t;

struct TFont {
    std::string name = "Courier New";
    int size = 10;  // points
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool strikeOut = false;
    TColor color = 0;
    bool operator==(const TFont&) const = default;
};

}  // namespace cvp::pageprinter
