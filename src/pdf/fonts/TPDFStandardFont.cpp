/*
 * Emulates Arial, Times New Roman and Courier New with the fourteen standard PDF fonts, which are
 * named but never embedded. StandardFontIndex maps an upper-cased name and style to an index, and
 * GetStandardFont returns or appends the one object for it. The constructor takes ascent and
 * descent from kFaces and widths from similar installed faces, and Save writes only a short Type1
 * dictionary.
 */
#include "pdf/fonts/TPDFStandardFont.h"

#include <cmath>

#include "fonts/FontService.h"
#include "pdf/document/EPDFError.h"
#include "support/Windows1252.h"

namespace cvp::pdf {

namespace {

struct StandardFace {
    const char* baseFont;
    const char* resource;
    int ascent;
    int descent;
};

// Indexes come in blocks of four that StandardFontIndex relies on: a base of 0, 4 or 8, plus bold
// 1 and italic 2, so 4 + 1 gives 5, "Times-Bold".
constexpr StandardFace kFaces[TPDFStandardFont::kCount] = {
    {"Helvetica", "Helv", 718, -207},         {"Helvetica-Bold", "HeBo", 718, -207},
    {"Helvetica-Oblique", "HeOb", 718, -207}, {"Helvetica-BoldOblique", "HeBO", 718, -207},
    {"Times-Roman", "TiRo", 683, -217},       {"Times-Bold", "TiBo", 683, -217},
    {"Times-Italic", "TiIt", 683, -217},      {"Times-BoldItalic", "TiBI", 683, -217},
    {"Courier", "Cour", 629, -157},           {"Courier-Bold", "CoBo", 629, -157},
    {"Courier-Oblique", "CoOb", 629, -157},   {"Courier-BoldOblique", "CoBO", 629, -157},
    {"Symbol", "Symb", 1010, -293},           {"ZapfDingbats", "ZaDb", 820, -143},
};

// Helvetica and Times share their advances with the metric-compatible
// Liberation faces; Courier is 600 throughout. Symbol and Dingbats take the
// URW designs when installed.
void FillWidths(int index, std::array<int, 256>& widths) {
    // Every code starts at 600, which stays final for Courier (indexes 8 to 11) and for every code
    // when the face cannot be opened.
    widths.fill(600);
    const char* family = index < 4     ? "Liberation Sans"
                         : index < 8   ? "Liberation Serif"
                         : index < 12  ? nullptr
                         : index == 12 ? "Standard Symbols PS"
                                       : "D050000L";
    if (family == nullptr)
        return;
    // Within the first twelve, the position in a block is the style: 0 regular, 1 bold, 2 italic,
    // 3 both, so index 7 opens the bold italic serif.
    const int style = index < 12 ? index % 4 : 0;
    try {
        const auto face =
            fonts::FontFace::Open({family, style == 1 || style == 3, style == 2 || style == 3});
        const int upem = face->UnitsPerEm();
        for (int code = 0; code < 256; ++code) {
            const char32_t cp = index < 12 ? support::Windows1252ToUnicode(uint8_t(code)) : code;
            // Advances are scaled to thousandths of an em and rounded: 1139 units at 2048 per em
            // give 556.15, which is stored as 556.
            widths[size_t(code)] =
                static_cast<int>(std::lround(face->AdvanceUnits(cp) * 1000.0 / upem));
        }
    } catch (const fonts::EFontError&) {
    }
}

}  // namespace

// The base class is initialised first, so ResourceNameOf throws for an index outside 0..13 before
// kFaces is read.
TPDFStandardFont::TPDFStandardFont(TPDFEngine& engine, int index)
    : TPDFFont(engine, ResourceNameOf(index)),
      index_(index),
      ascent_(kFaces[index].ascent),
      descent_(kFaces[index].descent) {
    FillWidths(index, widths_);
}

const char* TPDFStandardFont::BaseFontName(int index) {
    if (index < 0 || index >= kCount)
        throw EPDFError("Out of range");
    return kFaces[index].baseFont;
}

const char* TPDFStandardFont::ResourceNameOf(int index) {
    if (index < 0 || index >= kCount)
        throw EPDFError("Out of range");
    return kFaces[index].resource;
}

void TPDFStandardFont::Save() {
    TPDFEngine& e = Engine();
    e.StartObject(ObjectNumber());
    e.PutLine("/Type /Font");
    e.PutLine("/Subtype /Type1");
    e.PutLine(std::string("/BaseFont /") + kFaces[index_].baseFont);
    if (index_ < 12)
        e.PutLine("/Encoding /WinAnsiEncoding");
    e.PutLine("/FirstChar 32");
    e.PutLine("/LastChar 255");
    e.EndObject();
}

TPDFFont& GetStandardFont(TPDFFonts& fonts, int index) {
    // This call only checks the range, so a bad index throws "Out of range" before the list is
    // searched or a font is created.
    TPDFStandardFont::ResourceNameOf(index);
    for (int i = 0; i < fonts.Count(); ++i)
        if (auto* font = dynamic_cast<TPDFStandardFont*>(&fonts.Font(i));
            font && font->Index() == index)
            return *font;
    return fonts.Add(std::make_unique<TPDFStandardFont>(fonts.Engine(), index));
}

int StandardFontIndex(const std::string& upperFaceName, int style) {
    int base = -1;
    if (upperFaceName == "ARIAL")
        base = 0;
    else if (upperFaceName == "TIMES NEW ROMAN")
        base = 4;
    else if (upperFaceName == "COURIER NEW")
        base = 8;
    // Only these three exact upper-cased names match, and bits above 3 are dropped: "COURIER NEW"
    // with style 3 gives 11, while "Arial" in mixed case gives -1.
    return base < 0 ? -1 : base + (style & 3);
}

}  // namespace cvp::pdf
