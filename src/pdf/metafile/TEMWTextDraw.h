#pragma once
// Writing a text record's characters onto the canvas once its text matrix
// is set: font selection by character class, strings and moves.

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "pdf/document/TPDFCanvas.h"
#include "pdf/metafile/TEMWTextRuns.h"

namespace cvp::pdf {

class TPDFFont;

// The document's fonts: face, style bits and kind give the font object.
using TEMWFontGetter = std::function<TPDFFont&(const std::string& face, int style, bool twoByte)>;

// Whether a font is one of the emulated standard fonts.
bool IsEmulatedStandardFont(const TPDFFont& font);

// The characters of UTF-16 text with their classes and codes; surrogate
// pairs become one character with both advances. Single-byte characters
// below 32 and the non-breaking space are written as spaces.
std::vector<TTextChar> ClassifyText(std::u16string_view text, std::span<const double> advances);

class TEMWTextPainter {
public:
    // hScaling: the horizontal scaling (percent) the text is drawn with;
    // glyphIndexes: the two-byte codes are the face's glyph indexes, not
    // code points.
    TEMWTextPainter(TPDFCanvas& canvas, const TEMWFontGetter& fonts, double hScaling,
                    bool glyphIndexes = false);

    TPDFFont& Font(bool twoByte);
    // Writes "Tf" when the request changed or the kind of font differs.
    void SelectFont(bool twoByte);
    // A character's own advance in text space, horizontal scaling included.
    double FontAdvance(bool twoByte, uint32_t code);

    // Strings that follow the recorded advances (UTF-16 text and glyph
    // indexes). Returns the sum of the advances.
    double DrawRuns(std::span<const TTextChar> chars, double tolerance);
    // 8-bit Windows-1252 text, one string per character, each moved by its
    // recorded advance.
    void DrawAnsiPerCharacter(std::string_view bytes, std::span<const double> advances);
    // Text without recorded advances: one string per class, placed by the
    // fonts' own advances. Both return the width in text space.
    double DrawUnspaced(std::span<const TTextChar> chars);
    double DrawUnspacedAnsi(std::string bytes);
    // The width in text space the fonts give the text.
    double Measure(std::span<const TTextChar> chars);
    double MeasureAnsi(std::string_view bytes);

private:
    void ShowRun(bool twoByte, std::span<const uint32_t> codes);

    TPDFCanvas& canvas_;
    const TEMWFontGetter& fonts_;
    double hScaling_;
    bool glyphIndexes_;
    TPDFFont* fontCache_[2] = {nullptr, nullptr};
};

}  // namespace cvp::pdf
