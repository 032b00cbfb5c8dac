/*
 * Next rounds the wanted move (the advance plus what earlier rounding lost) to the text
 * FormatNumber writes, reads that text back and keeps the difference.
 */
#include "pdf/metafile/TEMWTextRuns.h"

#include <charconv>
#include <cmath>

#include "pdf/document/PDFFormat.h"

namespace cvp::pdf {

double TTextMoveRounding::Next(double advance) {
    double want = advance + carry_;
    std::string text = FormatNumber(want);
    double written = 0;
    std::from_chars(text.data(), text.data() + text.size(), written);
    carry_ = want - written;
    return written;
}

}  // namespace cvp::pdf
