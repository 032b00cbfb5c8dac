#pragma once
// Turns a line as a program wrote it (backspace overstrike, terminal escape
// sequences, a carriage return that goes back over the line) into the
// characters that show and the runs of their styles.

#include <string>
#include <string_view>

#include "pageprinter/StyledText.h"

namespace cvp::document {

// Which conventions a line is read with; all off draws every character as
// the font draws it.
struct LineConventions {
    bool overstrike = true;      // c BS c bold, _ BS c underline
    bool escapes = true;         // ECMA-48 SGR colours, other CSI and OSC removed, DEC graphics
    bool carriageReturn = true;  // a CR inside a line goes back to column 0
    static LineConventions Raw() { return {false, false, false}; }
    bool operator==(const LineConventions&) const = default;
};

struct StyledLine {
    std::u32string text;  // the visible characters
    cvp::pageprinter::TStyleRuns runs;
    void Clear() {
        text.clear();
        runs.clear();
    }
};

// Reads lines in order: colours and the character set chosen by escape
// sequences carry over to the lines after.
class LineDecoder {
public:
    explicit LineDecoder(LineConventions conventions = {});
    void Decode(std::u32string_view line, StyledLine& out);
    // Back to the state before the first line.
    void Reset();

private:
    LineConventions conventions_;
};

}  // namespace cvp::document
