#pragma once
// Where the layout put each line's first word, and where poppler finds the
// words of a PDF: the two must agree on a page drawn from the recordings.

#include <string>
#include <vector>

#include "pageprinter/TPagePrinter.h"

namespace cvp::test {

// A recorded line's first word, in points on the PDF page.
struct Placed {
    int page;
    double x, top;
    double em;  // font size in points
    std::string word;
};

// The first word of every recorded text output, drawn at the given scale
// with the recording's origin at (originX, originY) points from the page's
// top-left corner.
std::vector<Placed> RecordedFirstWords(cvp::pageprinter::TPagePrinter& pp, double scale,
                                       double originX, double originY);

struct Word {
    int page;
    double xMin, yMin;
    std::string text;
};

// The words `pdftotext -bbox` reports; html is a scratch file.
std::vector<Word> PopplerWords(const std::string& pdf, const std::string& html);

// pdftotext puts a word's top at its baseline less the ascent the font's
// descriptor in the (uncompressed) PDF gives, while the layout puts the
// baseline one ascent of the face's character cell below the line's top.
double ExpectedWordTop(const Placed& p, const std::string& pdf);

}  // namespace cvp::test
