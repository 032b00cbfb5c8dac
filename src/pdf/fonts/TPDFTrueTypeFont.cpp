/*
 * Builds the single-byte TrueType font. The constructor measures each of the 256 Windows-1252
 * codes once. MarkUsed records which codes the content shows, together with the lowest and highest
 * of them. Save embeds a subset of just those codes and writes the dictionary with one width per
 * code in that range, so marking has to be finished before Save.
 */
#include "pdf/fonts/TPDFTrueTypeFont.h"

#include <vector>

#include "pdf/document/PDFFormat.h"
#include "pdf/fonts/TAnsiFontSubset.h"
#include "support/TextFields.h"
#include "support/Windows1252.h"

namespace cvp::pdf {

std::string UpperFaceName(const std::string& name) {
    return support::AsciiUpperCase(name);
}

TPDFTrueTypeFont::TPDFTrueTypeFont(TPDFEngine& engine, std::string resourceName,
                                   std::shared_ptr<const fonts::FontFace> face,
                                   std::string faceName, int style, bool embed)
    : TPDFFont(engine, std::move(resourceName)),
      face_(std::move(face)),
      faceName_(std::move(faceName)),
      style_(style),
      embed_(embed),
      wingdings_(UpperFaceName(faceName_) == "WINGDINGS"),
      metrics_(ReadFaceMetrics(*face_)) {
    const int upem = face_->UnitsPerEm();
    for (int code = 0; code < 256; ++code) {
        const char32_t cp = support::Windows1252ToUnicode(static_cast<uint8_t>(code));
        widths_[size_t(code)] = ToThousandths(face_->AdvanceUnits(cp), upem);
    }
    // A fixed-pitch face gets code 0's advance for all 256 codes.
    if (metrics_.fixedPitch)
        widths_.fill(widths_[0]);
}

void TPDFTrueTypeFont::MarkUsed(uint32_t code) {
    if (code > 255)
        return;
    used_[code] = true;
    // first_ starts at 255 and last_ at 0, so the range stays empty (first above last) until the
    // first mark; codes above 255 never reach this point, and marking 65 and then 32 gives 32..65.
    if (static_cast<int>(code) < first_)
        first_ = static_cast<int>(code);
    if (static_cast<int>(code) > last_)
        last_ = static_cast<int>(code);
}

void TPDFTrueTypeFont::MarkUsed(std::string_view codes) {
    for (char c : codes)
        MarkUsed(static_cast<uint8_t>(c));
}

void TPDFTrueTypeFont::MarkAllUsed() {
    // Control codes below 32 are left out.
    for (uint32_t code = 32; code < 256; ++code)
        MarkUsed(code);
}

void TPDFTrueTypeFont::Save() {
    // Selected but never shown: a dictionary still needs one code.
    if (first_ > last_)
        MarkUsed(32);
    std::string name = PDFFontName(faceName_, style_);
    int fontFile = 0;
    if (embed_) {
        std::vector<uint8_t> codes;
        // Codes are collected in ascending order, and the holes in the range are skipped.
        for (int code = first_; code <= last_; ++code)
            if (used_[size_t(code)])
                codes.push_back(static_cast<uint8_t>(code));
        const auto program = TAnsiFontSubset(*face_, UpperFaceName(faceName_)).Build(codes);
        fontFile = WriteFontProgram(Engine(), program, false);
        // Readers know a subset by the tag; without it they may take the
        // program for the whole face.
        name = SubsetTag() + name;
    }
    const int descriptor = WriteFontDescriptor(Engine(), metrics_, name, fontFile);

    TPDFEngine& e = Engine();
    e.StartObject(ObjectNumber());
    e.PutLine("/Type /Font");
    e.PutLine("/Subtype /TrueType");
    e.PutLine("/BaseFont /" + name);
    e.PutLine("/FirstChar " + IntToStr(first_));
    e.PutLine("/LastChar " + IntToStr(last_));
    e.PutLine(wingdings_ ? "/Encoding /MacRomanEncoding" : "/Encoding /WinAnsiEncoding");
    e.PutLine("/FontDescriptor " + pdf::Reference(descriptor));
    std::string widths = "/Widths [";
    for (int code = first_; code <= last_; ++code) {
        // Codes inside the range that were never marked get width 0, so marking only 32 and 65
        // writes 34 widths, 32 of them zero.
        AppendInt(widths, used_[size_t(code)] ? widths_[size_t(code)] : 0);
        widths += ' ';
        // A line break follows each multiple of 16, which keeps the lines of the array short.
        if (code % 16 == 0)
            widths += "\r\n";
    }
    widths += ']';
    e.PutLine(widths);
    e.EndObject();
}

}  // namespace cvp::pdf
