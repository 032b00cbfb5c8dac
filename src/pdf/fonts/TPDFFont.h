#pragma once
// A font object shared by all pages and forms. Concrete font kinds (TrueType
// single-byte, Type0 two-byte, standard) derive from it and write themselves
// at the end of the document.

#include <cstdint>
#include <string>
#include <string_view>

#include "pdf/document/TPDFObject.h"

namespace cvp::pdf {

class TPDFFont : public TPDFObject {
public:
    TPDFFont(TPDFEngine& engine, std::string resourceName)
        : TPDFObject(engine), resourceName_(std::move(resourceName)) {}

    // The name used with "Tf" and in /Font resource dictionaries.
    const std::string& ResourceName() const { return resourceName_; }
    // Set the first time the font is selected with "Tf"; only used fonts are written.
    bool Used() const { return used_; }
    void SetUsed() { used_ = true; }
    // True for fonts shown with two-byte glyph strings.
    virtual bool IsTwoByte() const { return false; }

    // Writes the font's objects; its dictionary takes the font's own number.
    virtual void Save() = 0;
    virtual int Ascent() = 0;
    virtual int Descent() = 0;
    // Width in thousandths of the em of a code (single-byte) or code point.
    virtual int CharWidth(uint32_t code) = 0;
    virtual void MarkUsed(std::string_view codes) = 0;
    virtual void MarkUsed(uint32_t code) = 0;
    virtual void MarkAllUsed() = 0;
    // Two-byte fonts: marks the code point's glyph-table entry used and
    // returns its glyph index (the first entry's for an unmapped code point).
    virtual uint16_t SelectGlyph(uint32_t /*codePoint*/) { return 0; }
    // Two-byte fonts, for text recorded as glyph indexes: the glyph's width
    // in thousandths of the em, and marking it used, which returns the glyph
    // to write (.notdef for one the face does not have).
    virtual int GlyphWidth(uint16_t /*glyph*/) { return 0; }
    virtual uint16_t SelectGlyphIndex(uint16_t /*glyph*/) { return 0; }

private:
    std::string resourceName_;
    bool used_ = false;
};

}  // namespace cvp::pdf
