#pragma once
// Finds a text on the recorded pages, where the layout put it: in the lines
// as drawn (tabs as blanks, the kept part of a cut line, each piece of a
// wrapped line, headers and footers with their page numbers).

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "pageprinter/PageText.h"

namespace cvp::pageprinter {

struct TFindOptions {
    bool matchCase = false;
    bool wholeWords = false;
};

struct TFindMatch {
    int page = 0;       // counted from 1
    int line = 0;       // index of the line on its page, top to bottom
    size_t start = 0;   // in the line's UTF-16 text
    size_t length = 0;  // UTF-16 units
    // The matched characters' box in the page's printer pixels; right and
    // bottom are one past the box.
    int32_t left = 0, top = 0, right = 0, bottom = 0;
    std::u16string lineText;
};

class TPageSearch {
public:
    TPageSearch(std::u32string_view text, TFindOptions options);

    // An empty search finds nothing.
    bool Empty() const { return needle_.empty(); }
    const TFindOptions& Options() const { return options_; }

    // Every match on one page, in reading order; matches do not overlap.
    std::vector<TFindMatch> FindInPage(int pageNumber, std::span<const uint8_t> emf) const;
    void FindInLine(int pageNumber, int lineIndex, const TPageTextLine& line,
                    std::vector<TFindMatch>& out) const;
    // Matches in a line the right margin cut after `kept` characters that
    // reach past it, so are on no page; they carry no box.
    std::vector<TFindMatch> FindPastMargin(int pageNumber, std::u32string_view line,
                                           size_t kept) const;

private:
    std::u16string needle_;  // folded unless case matters
    TFindOptions options_;
};

// Simple case folding of the scripts reports are written in (Latin, Greek,
// Cyrillic); other characters stay as they are.
char16_t FoldCase(char16_t c);

}  // namespace cvp::pageprinter
