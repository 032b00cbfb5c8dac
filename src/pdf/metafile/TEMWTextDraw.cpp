/*
 * Turns a text record's characters into PDF text operators on a canvas. ClassifyText sorts UTF-16
 * text into single-byte Windows-1252 codes and two-byte code points, and TEMWTextPainter writes
 * them with the single-byte or two-byte font of the canvas's current font request. Each painter
 * looks each kind of font up once and keeps it, so later changes to the canvas's FontRequest do
 * not reach a painter that has already used that kind. DrawRuns places strings by the recorded
 * advances through BuildTextRuns and rounded moves, DrawAnsiPerCharacter writes one byte per
 * string, and the Unspaced forms rely on the fonts' own widths and return the measured width.
 * Every single-byte code written is marked used on its font.
 */
#include "pdf/metafile/TEMWTextDraw.h"

#include "pdf/fonts/TPDFFont.h"
#include "support/Windows1252.h"

namespace cvp::pdf {

namespace {

// A single-byte font whose resource name equals one of these counts as an emulated standard font.
constexpr const char* kStandardNames[] = {"Helv", "HeBo", "HeOb", "HeBO", "TiRo", "TiBo", "TiIt",
                                          "TiBI", "Cour", "CoBo", "CoOb", "CoBO", "Symb", "ZaDb"};

}  // namespace

bool IsEmulatedStandardFont(const TPDFFont& font) {
    // Two-byte fonts never count, whatever their resource name.
    if (font.IsTwoByte())
        return false;
    for (const char* name : kStandardNames)
        if (font.ResourceName() == name)
            return true;
    return false;
}

std::vector<TTextChar> ClassifyText(std::u16string_view text, std::span<const double> advances) {
    std::vector<TTextChar> chars;
    chars.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        char32_t cp = text[i];
        // Characters past the end of the advances get an advance of 0, so a short or empty advance
        // list is accepted.
        double advance = i < advances.size() ? advances[i] : 0;
        // A high surrogate followed by a low one becomes one code point, e.g. D83D DE00 gives
        // 0x10000 + (0x3D << 10) + 0x200 = 0x1F600, and the character's advance is the sum of both
        // units' advances.
        if (cp >= 0xD800 && cp <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
            text[i + 1] <= 0xDFFF) {
            cp = 0x10000 + ((cp - 0xD800) << 10) + (text[i + 1] - 0xDC00);
            ++i;
            if (i < advances.size())
                advance += advances[i];
        }
        TTextChar ch;
        ch.Advance = advance;
        // Most text is ASCII or Latin-1, whose Windows-1252 codes are the code points.
        if (cp < 0x80 || (cp >= 0xA0 && cp <= 0xFE)) {
            // Codes below 32 and 160 are written as 32, so a tab or a line feed in the text is
            // drawn as a space.
            ch.Code = cp < 32 || cp == 160 ? 32 : uint32_t(cp);
        } else if (support::IsSingleByteChar(cp)) {
            // Other code points that the support functions accept as single-byte take their
            // Windows-1252 byte, with the same mapping of low codes and 160 to a space.
            int code = support::UnicodeToWindows1252(cp);
            ch.Code = code < 32 || code == 160 ? 32 : uint32_t(code);
        } else {
            // Everything else goes to the two-byte font with the code point itself as the code.
            ch.TwoByte = true;
            ch.Code = cp;
        }
        chars.push_back(ch);
    }
    return chars;
}

TEMWTextPainter::TEMWTextPainter(TPDFCanvas& canvas, const TEMWFontGetter& fonts, double hScaling,
                                 bool glyphIndexes)
    : canvas_(canvas), fonts_(fonts), hScaling_(hScaling), glyphIndexes_(glyphIndexes) {}

TPDFFont& TEMWTextPainter::Font(bool twoByte) {
    // Slot 0 holds the single-byte font and slot 1 the two-byte one; each is fetched through the
    // getter only on its first use.
    TPDFFont*& cached = fontCache_[twoByte ? 1 : 0];
    if (!cached) {
        const TPDFFontRequest& r = canvas_.FontRequest;
        cached = &fonts_(r.FaceName, r.Style, twoByte);
    }
    return *cached;
}

void TEMWTextPainter::SelectFont(bool twoByte) {
    TPDFFont& font = Font(twoByte);
    // The canvas's own flag, a different font object or a different kind each force the font to be
    // set again; otherwise no operator is written.
    if (canvas_.FontMustBeSet || canvas_.CurrentFont() != &font ||
        canvas_.CurrentFontTwoByte() != twoByte)
        canvas_.SetFont(font);
}

double TEMWTextPainter::FontAdvance(bool twoByte, uint32_t code) {
    TPDFFont& font = Font(twoByte);
    // With glyph indexes a two-byte code is read as a 16-bit glyph index; otherwise it is a
    // character code.
    const int width =
        twoByte && glyphIndexes_ ? font.GlyphWidth(uint16_t(code)) : font.CharWidth(code);
    // Widths are in thousandths of text space and are scaled by the percentage: a width of 500 at
    // 80 gives 0.5 * 0.8 = 0.4.
    return width / 1000.0 * hScaling_ / 100.0;
}

void TEMWTextPainter::ShowRun(bool twoByte, std::span<const uint32_t> codes) {
    TPDFFont& font = Font(twoByte);
    if (twoByte) {
        std::vector<uint16_t> glyphs;
        glyphs.reserve(codes.size());
        for (uint32_t code : codes)
            glyphs.push_back(glyphIndexes_ ? font.SelectGlyphIndex(uint16_t(code))
                                           : font.SelectGlyph(code));
        canvas_.ShowGlyphs(glyphs.data(), glyphs.size());
    } else {
        std::string bytes;
        bytes.reserve(codes.size());
        for (uint32_t code : codes) {
            // Single-byte codes are written as their low byte and each is marked used on the font.
            bytes += char(uint8_t(code));
            font.MarkUsed(code);
        }
        canvas_.ShowText(bytes);
    }
}

double TEMWTextPainter::DrawRuns(std::span<const TTextChar> chars, double tolerance) {
    std::vector<TTextRun> runs = BuildTextRuns(
        chars, [this](bool twoByte, uint32_t code) { return FontAdvance(twoByte, code); },
        tolerance);
    TTextMoveRounding moves;
    double total = 0;
    for (size_t i = 0; i < runs.size(); ++i) {
        const TTextRun& run = runs[i];
        SelectFont(run.TwoByte);
        // The spacing is stretched by the horizontal scaling like the glyphs.
        if (run.CharSpacing)
            canvas_.SetCharacterSpacing(*run.CharSpacing * 100.0 / hScaling_);
        ShowRun(run.TwoByte, run.Codes);
        // Only the strings before the last are moved; the last one's advance is just added to the
        // returned total.
        if (i + 1 < runs.size())
            canvas_.MoveTextPosition(moves.Next(run.Advance));
        total += run.Advance;
    }
    return total;
}

void TEMWTextPainter::DrawAnsiPerCharacter(std::string_view bytes,
                                           std::span<const double> advances) {
    // Scaling and both spacings are reset so that each string's place comes only from the moves.
    canvas_.SetHorizontalScaling(100);
    canvas_.SetWordSpacing(0);
    canvas_.SetCharacterSpacing(0);
    SelectFont(false);
    TPDFFont& font = Font(false);
    bool standard = IsEmulatedStandardFont(font);
    TTextMoveRounding moves;
    for (size_t i = 0; i < bytes.size(); ++i) {
        uint8_t code = uint8_t(bytes[i]);
        // The non-breaking space is kept only for the emulated standard fonts; other fonts get a
        // space.
        if (code == 160 && !standard)
            code = 32;
        font.MarkUsed(code);
        char c = char(code);
        // Each move is rounded with the carry of the earlier ones, and a missing advance moves by
        // 0.
        canvas_.ShowTextAndMove(std::string_view(&c, 1),
                                moves.Next(i < advances.size() ? advances[i] : 0));
    }
}

double TEMWTextPainter::DrawUnspaced(std::span<const TTextChar> chars) {
    canvas_.SetCharacterSpacing(0);
    size_t i = 0;
    std::vector<uint32_t> codes;
    while (i < chars.size()) {
        bool twoByte = chars[i].TwoByte;
        codes.clear();
        // Consecutive characters of one kind form one string, so the font switches only where the
        // kind changes.
        for (; i < chars.size() && chars[i].TwoByte == twoByte; ++i)
            codes.push_back(chars[i].Code);
        SelectFont(twoByte);
        ShowRun(twoByte, codes);
    }
    // The width comes from the same font advances the strings are drawn with, as no move is
    // written.
    return Measure(chars);
}

// The bytes are taken by value because they are rewritten before they are shown.
double TEMWTextPainter::DrawUnspacedAnsi(std::string bytes) {
    canvas_.SetCharacterSpacing(0);
    SelectFont(false);
    TPDFFont& font = Font(false);
    bool standard = IsEmulatedStandardFont(font);
    for (char& c : bytes) {
        uint8_t code = uint8_t(c);
        // Bytes below 32, and 160 for fonts that are not emulated standard fonts, are written as
        // spaces.
        if (code < 32 || (code == 160 && !standard))
            c = ' ';
        font.MarkUsed(uint8_t(c));
    }
    canvas_.ShowText(bytes);
    // Measured after the rewrite, so each replaced byte counts with the width of a space.
    return MeasureAnsi(bytes);
}

double TEMWTextPainter::Measure(std::span<const TTextChar> chars) {
    double width = 0;
    for (const TTextChar& ch : chars)
        width += FontAdvance(ch.TwoByte, ch.Code);
    return width;
}

double TEMWTextPainter::MeasureAnsi(std::string_view bytes) {
    double width = 0;
    for (char c : bytes) {
        uint8_t code = uint8_t(c);
        // Codes below 32 and 160 are measured as a space.
        width += FontAdvance(false, code < 32 || code == 160 ? 32 : code);
    }
    return width;
}

}  // namespace cvp::pdf
