/*
 * Turns a metafile logical font into a PDF font request: style bits from the weight and flags, a
 * face checked against the installed faces and replaced when missing, a size in points, and a
 * horizontal scaling from the requested width. ChooseFont converts the face name with Utf16ToUtf8,
 * then asks the TEMWFaceCatalog for presence, substitutes and metrics.
 */
#include "pdf/metafile/TEMWFontChoice.h"

#include <cmath>

#include "pdf/metafile/TEMWCharsets.h"
#include "support/Utf8.h"

namespace cvp::pdf {

namespace {

// Only ASCII letters are raised; other bytes, UTF-8 sequences included, pass through unchanged.
std::string Upper(std::string s) {
    for (char& c : s)
        if (c >= 'a' && c <= 'z')
            c = char(c - 'a' + 'A');
    return s;
}

}  // namespace

std::string Utf16ToUtf8(const std::u16string& text) {
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        char32_t c = text[i];
        // A high surrogate followed by a low one becomes one code point, e.g. D83D DE00 gives
        // U+1F600; a lone surrogate becomes U+FFFD.
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
            text[i + 1] <= 0xDFFF) {
            c = 0x10000 + ((c - 0xD800) << 10) + (text[i + 1] - 0xDC00);
            ++i;
        } else if (c >= 0xD800 && c <= 0xDFFF) {
            c = 0xFFFD;
        }
        support::AppendUtf8(out, c);
    }
    return out;
}

TEMWFontChoice ChooseFont(const emf::LogFontW& font, const TEMWFontScale& scale,
                          TEMWFaceCatalog& catalog) {
    TEMWFontChoice choice;
    int style = 0;
    // Style bits: 1 for bold at weight 600 or more, 2 for italic, 4 for underline, 8 for
    // strike-out.
    if (font.weight >= 600)
        style |= 1;
    if (font.italic)
        style |= 2;
    if (font.underline)
        style |= 4;
    if (font.strikeOut)
        style |= 8;

    std::string face = Utf16ToUtf8(font.faceName);
    if (face.empty())
        face = "Arial";
    std::string upper = Upper(face);
    int charset = font.charSet;
    // The face name overrides the record's set: Wingdings is always looked up as set 2.
    if (upper == "WINGDINGS")
        charset = 2;

    bool substituted = false;
    std::string substitute;
    if (!catalog.HasFace(face, charset)) {
        substituted = true;
        substitute = catalog.SubstituteFace(charset);
    }
    // Helvetica with a non-zero set is replaced even when it is installed.
    if (upper == "HELVETICA" && charset != 0 && !substituted) {
        substituted = true;
        substitute = catalog.SubstituteFace(charset);
    }

    TPDFFontRequest& r = choice.Request;
    r.Style = style;
    // An installed face keeps its name and asks for set 0. Courier and Times take fixed
    // replacements and keep the set. Otherwise the catalog's substitute is used, or Arial with set
    // 0 when the catalog found none.
    if (!substituted) {
        r.FaceName = face;
        r.Charset = 0;
    } else if (upper == "COURIER") {
        r.FaceName = "Courier New";
        r.Charset = charset;
    } else if (upper == "TIMES") {
        r.FaceName = "Times New Roman";
        r.Charset = charset;
    } else if (!substitute.empty()) {
        r.FaceName = substitute;
        r.Charset = charset;
    } else {
        r.FaceName = "Arial";
        r.Charset = 0;
    }
    choice.Substituted = substituted;

    // The em height in logical units: a negative height gives it, a positive
    // one is the cell, of which the internal leading is not part of the em.
    double em;
    if (font.height < 0) {
        em = -double(font.height);
    } else if (font.height > 0) {
        // Example: height 20 with EmPerCell 0.87 gives an em of 17.4.
        em = font.height * catalog.EmPerCell(r.FaceName, style);
    } else {
        em = 16;  // the height a font mapper picks for "any size"
    }
    int ppi = scale.PixelsPerInchY > 0 ? scale.PixelsPerInchY : 96;
    // Points on the reference device, rounded to whole points: an em of 16 at 96 ppi gives 12
    // points, which are then scaled by VerticalPerLogical over Ky.
    double referencePoints = std::nearbyint(em * 72.0 / ppi);
    double ky = scale.Ky != 0 ? scale.Ky : 1;
    r.Size = referencePoints * std::fabs(scale.VerticalPerLogical) / ky;

    if (font.width != 0) {
        double average = catalog.AverageWidth(r.FaceName, style) * em;
        if (average > 0)
            choice.HorizontalScaling = std::fabs(double(font.width)) / average * 100;
    }
    return choice;
}

}  // namespace cvp::pdf
