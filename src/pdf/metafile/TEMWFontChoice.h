#pragma once
// The PDF font request for a metafile's logical font: face, style bits,
// character set, size in points and horizontal scaling.

#include <memory>
#include <string>

#include "emf/EmfRecords.h"
#include "pdf/document/TPDFCanvas.h"

namespace cvp::pdf {

// What the choice needs to know about the installed faces.
class TEMWFaceCatalog {
public:
    virtual ~TEMWFaceCatalog() = default;
    // Whether the face is installed with the characters of the set.
    virtual bool HasFace(const std::string& face, int charset) = 0;
    // The first installed face with the characters of the set; empty when none.
    virtual std::string SubstituteFace(int charset) = 0;
    // The em height as a share of the character cell (ascent + descent).
    virtual double EmPerCell(const std::string& face, int style) = 0;
    // The average character width in ems.
    virtual double AverageWidth(const std::string& face, int style) = 0;
};

// The installed faces as fontconfig and FreeType see them. ANSI, DEFAULT and
// SYMBOL faces count as installed when the face name resolves; other sets
// need a face that maps a letter of the set's script.
TEMWFaceCatalog& SystemFaceCatalog();

struct TEMWFontChoice {
    TPDFFontRequest Request;
    double HorizontalScaling = 100;
    bool Substituted = false;
};

// How logical units become points for the font's size.
struct TEMWFontScale {
    // Drawing coordinates per logical unit along the text's vertical axis.
    double VerticalPerLogical = 1;
    // Drawing coordinates per reference-device pixel (ky).
    double Ky = 1;
    // The reference device's vertical pixels per inch.
    int PixelsPerInchY = 96;
};

TEMWFontChoice ChooseFont(const emf::LogFontW& font, const TEMWFontScale& scale,
                          TEMWFaceCatalog& catalog);

std::string Utf16ToUtf8(const std::u16string& text);

}  // namespace cvp::pdf
