/*
 * Provides the default font, the stock objects a metafile can select, and the conversion of
 * COLORREF values to plain RGB. SelectStockObject writes straight into the caller's current pen,
 * brush and font. ResolveColor maps palette-index colours through the fixed 20-entry
 * kDefaultPalette.
 */
#include "pdf/metafile/TEMWObjects.h"

#include "emf/EmfRecordTypes.h"

namespace cvp::pdf {

namespace {

constexpr uint32_t Rgb(uint32_t r, uint32_t g, uint32_t b) {
    // Red goes in the low byte and blue in bits 16 to 23, as COLORREF lays them out.
    return r | (g << 8) | (b << 16);
}

// The system's default palette: the 16 VGA colours and the four reserved ones.
constexpr uint32_t kDefaultPalette[20] = {
    Rgb(0, 0, 0),       Rgb(128, 0, 0),     Rgb(0, 128, 0),     Rgb(128, 128, 0),
    Rgb(0, 0, 128),     Rgb(128, 0, 128),   Rgb(0, 128, 128),   Rgb(192, 192, 192),
    Rgb(192, 220, 192), Rgb(166, 202, 240), Rgb(255, 251, 240), Rgb(160, 160, 164),
    Rgb(128, 128, 128), Rgb(255, 0, 0),     Rgb(0, 255, 0),     Rgb(255, 255, 0),
    Rgb(0, 0, 255),     Rgb(255, 0, 255),   Rgb(0, 255, 255),   Rgb(255, 255, 255)};

}  // namespace

emf::LogFontW DefaultLogFont() {
    emf::LogFontW f;
    // A negative height is an em height, so this is a 16-unit em; weight 400 is below the 600 that
    // ChooseFont treats as bold.
    f.height = -16;
    f.weight = 400;
    f.faceName = u"Arial";
    return f;
}

bool SameFont(const emf::LogFontW& a, const emf::LogFontW& b) {
    // Only these ten fields decide whether two fonts are the same.
    return a.faceName == b.faceName && a.weight == b.weight && a.italic == b.italic &&
           a.underline == b.underline && a.strikeOut == b.strikeOut && a.charSet == b.charSet &&
           a.height == b.height && a.width == b.width && a.escapement == b.escapement &&
           a.orientation == b.orientation;
}

bool SelectStockObject(uint32_t index, TEMWPen& pen, TEMWBrush& brush, emf::LogFontW& font,
                       bool& fontSelected) {
    using namespace emf;
    // Cleared first, so the caller sees true only after a font stock object.
    fontSelected = false;
    auto solidBrush = [&](uint32_t color) {
        brush.Color = color;
        brush.Style = BS_SOLID;
    };
    switch (index) {
        case WHITE_BRUSH:
            solidBrush(Rgb(255, 255, 255));
            return true;
        case LTGRAY_BRUSH:
            solidBrush(Rgb(170, 170, 170));
            return true;
        case GRAY_BRUSH:
            solidBrush(Rgb(128, 128, 128));
            return true;
        case DKGRAY_BRUSH:
            solidBrush(Rgb(102, 102, 102));
            return true;
        case BLACK_BRUSH:
            solidBrush(0);
            return true;
        case NULL_BRUSH:
            brush.Color = Rgb(255, 255, 255);
            brush.Style = BS_NULL;
            return true;
        case WHITE_PEN:
            pen = {Rgb(255, 255, 255), PS_SOLID, 0};
            return true;
        case BLACK_PEN:
            pen = {0, PS_SOLID, 0};
            return true;
        case NULL_PEN:
            // Only the style changes: the pen keeps its colour and width.
            pen.Style = PS_NULL;
            return true;
        case DC_BRUSH:
            // The DC brush and pen get their starting colours, white and black.
            solidBrush(Rgb(255, 255, 255));
            return true;
        case DC_PEN:
            pen = {0, PS_SOLID, 0};
            return true;
        case OEM_FIXED_FONT:
        case ANSI_FIXED_FONT:
        case ANSI_VAR_FONT:
        case SYSTEM_FONT:
        case DEVICE_DEFAULT_FONT:
        case SYSTEM_FIXED_FONT:
        case DEFAULT_GUI_FONT:
            // Only the face name is replaced; height, weight and the other fields of the current
            // font stay as they were.
            font.faceName = u"Arial";
            fontSelected = true;
            return true;
        default:
            return false;
    }
}

uint32_t ResolveColor(uint32_t colorref) {
    if ((colorref >> 24) == 0x01) {
        uint32_t index = colorref & 0xFFFF;
        // The low 16 bits index the palette, and indexes of 20 or more give black. Example:
        // 0x0100000D gives entry 13, pure red.
        return index < 20 ? kDefaultPalette[index] : 0;
    }
    // For any other value the top byte is dropped, e.g. 0x020000FF gives 0x0000FF.
    return colorref & 0x00FFFFFF;
}

}  // namespace cvp::pdf
