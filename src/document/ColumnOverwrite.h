#pragma once
// A line printer's and a terminal's columns: a backspace goes back one
// column and a carriage return to the first, and what is written then lands
// on what was there. After a backspace, the same character again is bold and
// "_" underlines (nroff's overstrike); after a carriage return, the new
// character replaces the old, except that a blank leaves it and "_"
// underlines it (a report's totals, a progress line written again).

#include <string>
#include <string_view>
#include <vector>

#include "pageprinter/StyledText.h"

namespace cvp::document {

class ColumnOverwrite {
public:
    ColumnOverwrite(bool backspace, bool carriageReturn)
        : backspace_(backspace), carriageReturn_(carriageReturn) {}
    // True when text holds a character this model moves back on.
    bool Needed(std::u32string_view text) const;
    // Lays text out on columns, each character with its style, and leaves
    // what shows in text and styles. Tabs move to the next stop of 8.
    void Apply(std::u32string& text, std::vector<cvp::pageprinter::TTextStyle>& styles);

private:
    enum class Back { Backspace, Return };
    void Overwrite(size_t column, char32_t c, const cvp::pageprinter::TTextStyle& style, Back back);

    bool backspace_;
    bool carriageReturn_;
    std::u32string text_;  // the columns, kept between lines for their buffers
    std::vector<cvp::pageprinter::TTextStyle> styles_;
};

}  // namespace cvp::document
