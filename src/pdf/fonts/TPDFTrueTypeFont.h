#pragma once
// A single-byte TrueType font: Windows-1252 codes (Mac Roman for Wingdings),
// one width per code, and an embedded subset of the codes shown.

#include <array>
#include <memory>
#include <string>

#include "fonts/FontService.h"
#include "pdf/fonts/TPDFFont.h"
#include "pdf/fonts/TrueTypeFontParts.h"

namespace cvp::pdf {

class TPDFTrueTypeFont : public TPDFFont {
public:
    TPDFTrueTypeFont(TPDFEngine& engine, std::string resourceName,
                     std::shared_ptr<const fonts::FontFace> face, std::string faceName, int style,
                     bool embed);

    const std::string& FaceName() const { return faceName_; }
    int Style() const { return style_; }
    // The requests this font answers (kept by the fonts manager).
    TrueTypeFontIdentity Identity;
    bool Embedded() const { return embed_; }

    void Save() override;
    int Ascent() override { return metrics_.ascent; }
    int Descent() override { return metrics_.descent; }
    int CharWidth(uint32_t code) override { return code < 256 ? widths_[code] : 0; }
    void MarkUsed(std::string_view codes) override;
    void MarkUsed(uint32_t code) override;
    void MarkAllUsed() override;

    int FirstChar() const { return first_; }
    int LastChar() const { return last_; }

private:
    std::shared_ptr<const fonts::FontFace> face_;
    std::string faceName_;
    int style_;
    bool embed_;
    bool wingdings_;
    TrueTypeFaceMetrics metrics_;
    std::array<int, 256> widths_{};
    std::array<bool, 256> used_{};
    int first_ = 255;
    int last_ = 0;
};

// Upper-cases ASCII letters.
std::string UpperFaceName(const std::string& name);

}  // namespace cvp::pdf
