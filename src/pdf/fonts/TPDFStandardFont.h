#pragma once
// One of the fourteen standard fonts, named but not embedded: used only when
// the document emulates the standard fonts for Arial, Times New Roman and
// Courier New.

#include <array>
#include <string>

#include "pdf/fonts/TPDFFont.h"
#include "pdf/fonts/TPDFFonts.h"

namespace cvp::pdf {

class TPDFStandardFont : public TPDFFont {
public:
    static constexpr int kCount = 14;

    // index 0..13: Helvetica (4 styles), Times (4), Courier (4), Symbol, ZapfDingbats.
    TPDFStandardFont(TPDFEngine& engine, int index);

    int Index() const { return index_; }
    // "Helvetica", "Times-BoldItalic", ...
    static const char* BaseFontName(int index);
    // "Helv", "TiBI", ...
    static const char* ResourceNameOf(int index);

    void Save() override;
    int Ascent() override { return ascent_; }
    int Descent() override { return descent_; }
    int CharWidth(uint32_t code) override { return code < 256 ? widths_[code] : 0; }
    // Every code is always available: nothing to record.
    void MarkUsed(std::string_view) override {}
    void MarkUsed(uint32_t) override {}
    void MarkAllUsed() override {}

private:
    int index_;
    int ascent_;
    int descent_;
    std::array<int, 256> widths_{};
};

// The standard font of that index, created once per document; an index
// outside 0..13 raises "Out of range".
TPDFFont& GetStandardFont(TPDFFonts& fonts, int index);

// The standard font index for an emulated face and style (bold 1, italic 2),
// or -1 when the face has no standard counterpart.
int StandardFontIndex(const std::string& upperFaceName, int style);

}  // namespace cvp::pdf
