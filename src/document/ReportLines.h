#pragma once
// The report as the layout writes it: each document line decoded into what
// shows, with the page breaks and blank lines that form feeds or carriage
// control ask for before it.

#include <cstddef>
#include <string>

#include "document/DocumentLines.h"
#include "document/LineDecoder.h"

namespace cvp::document {

struct ReadingSettings {
    // The first column of every line is ASA carriage control.
    bool asa = false;
    LineConventions conventions;
    // A page of nothing but blanks at the end, and the empty page before a
    // first line that starts with a form feed, are made as well.
    bool keepBlankPages = false;
    bool operator==(const ReadingSettings&) const = default;
};

struct ReportLine {
    size_t source = 0;         // the document line it comes from (from 0)
    bool newPage = false;      // a page break comes first
    int blankLinesBefore = 0;  // carriage control's double and triple spacing
    StyledLine line;           // empty for a plain line when only lengths are asked for
    size_t length = 0;         // visible characters
};

// Hands out the report's lines in order.
class ReportLineReader {
public:
    ReportLineReader(const DocumentLines& lines, const ReadingSettings& settings);
    // Lines that show as they are come without their text, only their
    // length: measuring a plain report costs no decoding.
    void LengthsOnly() { lengthsOnly_ = true; }
    // False once the report is done.
    bool Next(ReportLine& out);
    // Where the reader stands: a reader of the same lines and settings
    // moved there goes on as this one would.
    struct Mark {
        size_t next = 0;
        bool emitted = false;
        TerminalEscapes escapes;
    };
    Mark Position() const { return {next_, emitted_, decoder_.CarriedOver()}; }
    void MoveTo(const Mark& mark);
    // The line Next reads next.
    size_t NextLine() const { return next_; }
    // With carriage control: lines whose first column was none of its five
    // characters, read as single spacing.
    size_t UnknownControls() const { return unknownControls_; }
    // The report ended at a page break whose page would have held nothing
    // but blanks: the page before it is a whole page all the same.
    bool EndedAtPageBreak() const { return endedAtPageBreak_; }

private:
    void DecodeText(std::string_view bytes, ReportLine& out);
    char TakeControl(std::string_view& bytes);

    const DocumentLines& lines_;
    ReadingSettings settings_;
    LineDecoder decoder_;
    size_t next_ = 0;
    // Lines from here on hold nothing but blanks.
    size_t trailingBlanks_ = 0;
    bool emitted_ = false;
    bool lengthsOnly_ = false;
    size_t unknownControls_ = 0;
    bool endedAtPageBreak_ = false;
    std::u32string decoded_;
    std::string withoutFormFeeds_;
    ReportLine over_;
};

// Nothing but blanks, tabs and form feeds (escape sequences and backspaces
// aside, which show nothing by themselves).
bool BlankLine(std::string_view bytes, TextEncoding encoding, const ReadingSettings& settings);

// The report looks like a listing with carriage control in its first column:
// every non-blank line starts with one of the five controls, and more than
// one starts a page.
bool LooksLikeCarriageControl(const DocumentLines& lines);

// Puts `over` on top of `under` as a line printer overprints: a blank leaves
// the character under it, the same character again is bold, an underscore
// underlines, anything else replaces.
void Overprint(StyledLine& under, const StyledLine& over);

}  // namespace cvp::document
