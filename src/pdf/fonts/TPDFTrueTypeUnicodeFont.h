#pragma once
// A two-byte font: Type0 over a CIDFontType2 with Identity-H, so the codes in
// the content are the face's own glyph indexes; a ToUnicode map gives the
// text back.

#include <memory>
#include <string>

#include "fonts/FontService.h"
#include "pdf/fonts/TPDFFont.h"
#include "pdf/fonts/TTTFData.h"
#include "pdf/fonts/TrueTypeFontParts.h"

namespace cvp::pdf {

class TPDFTrueTypeUnicodeFont : public TPDFFont {
public:
    // Reads the face's glyph table; raises the font errors when it cannot.
    TPDFTrueTypeUnicodeFont(TPDFEngine& engine, std::string resourceName,
                            std::shared_ptr<const fonts::FontFace> face, std::string faceName,
                            int style, bool embed);

    const std::string& FaceName() const { return faceName_; }
    int Style() const { return style_; }
    // The requests this font answers (kept by the fonts manager).
    TrueTypeFontIdentity Identity;
    bool IsTwoByte() const override { return true; }

    void Save() override;
    int Ascent() override { return metrics_.ascent; }
    int Descent() override { return metrics_.descent; }
    int CharWidth(uint32_t codePoint) override { return data_.Find(codePoint).width; }
    // Code points as UTF-8.
    void MarkUsed(std::string_view text) override;
    void MarkUsed(uint32_t codePoint) override { data_.Find(codePoint).used = true; }
    void MarkAllUsed() override;
    uint16_t SelectGlyph(uint32_t codePoint) override;
    int GlyphWidth(uint16_t glyph) override { return data_.FindGlyph(glyph).width; }
    uint16_t SelectGlyphIndex(uint16_t glyph) override;

    // The ToUnicode text for the used entries.
    std::string ToUnicodeText() const;

private:
    std::shared_ptr<const fonts::FontFace> face_;
    std::string faceName_;
    int style_;
    bool embed_;
    TrueTypeFaceMetrics metrics_;
    TTTFData data_;
};

}  // namespace cvp::pdf
