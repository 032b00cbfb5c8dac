#pragma once
// Turns a line as a program wrote it (backspace overstrike, terminal escape
// sequences, a carriage return that goes back over the line) into the
// characters that show and the runs of their styles.

#include <string>
#include <string_view>
#include <vector>

#include "document/ColumnOverwrite.h"
#include "document/TerminalEscapes.h"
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
    // The look the lines before leave to the next; a decoder given it again
    // goes on as this one would.
    const TerminalEscapes& CarriedOver() const { return escapes_; }
    void CarryOver(const TerminalEscapes& escapes) { escapes_ = escapes; }
    const LineConventions& Conventions() const { return conventions_; }
    // The line's bytes (UTF-8 or Windows-1252) show as they are: no byte a
    // convention acts on, and no look carried over from the lines before.
    bool ShowsAsIs(std::string_view bytes) const;

private:
    // False when the line shows as it is: nothing in it that a convention
    // acts on, and no look carried over from the lines before.
    bool NeedsDecoding(std::u32string_view line) const;

    LineConventions conventions_;
    TerminalEscapes escapes_;
    ColumnOverwrite columns_;
    // Reused from line to line.
    std::u32string text_;
    std::vector<cvp::pageprinter::TTextStyle> styles_;
};

// The runs of the characters' styles: equal neighbours merged, plain
// characters left out.
void CollectRuns(const std::vector<cvp::pageprinter::TTextStyle>& styles,
                 cvp::pageprinter::TStyleRuns& runs);

}  // namespace cvp::document
