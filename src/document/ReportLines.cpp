/*
 * Turns document lines into the lines the layout writes. With carriage control on, the reader
 * takes the control character off each line. A form feed or control becomes a page break or blank
 * lines before the line. The text is decoded straight from bytes when ShowsAsIs allows, otherwise
 * through a LineDecoder. Following '+' lines are merged in with Overprint. The constructor finds
 * where the trailing blank lines begin, so a page break into them ends the report. Position and
 * MoveTo save the line index, the emitted flag and the escape state, so a second reader can resume
 * the first.
 */
#include "document/ReportLines.h"

#include <algorithm>

#include "document/TextDecoding.h"

namespace cvp::document {
namespace {

using cvp::pageprinter::TStyleRun;
using cvp::pageprinter::TTextStyle;

// These are the five carriage controls: '1' new page, ' ' single, '0' double, '-' triple spacing,
// and '+' overprint.
constexpr std::string_view kControls = "1 0-+";

// Only backspace, CR and ESC can change what a line shows. Without them, the raw bytes decide.
bool HasControlBytes(std::string_view bytes) {
    return bytes.find_first_of("\b\r\x1b") != std::string_view::npos;
}

bool AllBlank(std::u32string_view text) {
    return std::all_of(text.begin(), text.end(),
                       [](char32_t c) { return c == U' ' || c == U'\t' || c == U'\f'; });
}

// The runs are spread back over each character, and a run reaching past the text is clipped.
std::vector<TTextStyle> StylesOf(const StyledLine& line) {
    std::vector<TTextStyle> styles(line.text.size());
    for (const TStyleRun& run : line.runs)
        for (size_t i = run.start; i < run.start + run.length && i < styles.size(); ++i)
            styles[i] = run.style;
    return styles;
}

}  // namespace

bool BlankLine(std::string_view bytes, TextEncoding encoding, const ReadingSettings& settings) {
    if (!HasControlBytes(bytes))
        return bytes.find_first_not_of(" \t\f") == std::string_view::npos;
    // This decoder is fresh, so escape state from earlier lines plays no part in whether the line
    // is blank.
    LineDecoder decoder(settings.conventions);
    StyledLine line;
    decoder.Decode(DecodeLine(bytes, encoding), line);
    return AllBlank(line.text);
}

bool LooksLikeCarriageControl(const DocumentLines& lines) {
    int pages = 0;
    for (size_t i = 0; i < lines.Count(); ++i) {
        std::string_view line = lines.Line(i);
        if (line.find_first_not_of(" \t\f") == std::string_view::npos)
            continue;
        // A single non-blank line starting with anything else rules the report out.
        if (kControls.find(line.front()) == std::string_view::npos)
            return false;
        if (line.front() == '1')
            ++pages;
    }
    // At least two lines must start with '1'; one page start is not enough.
    return pages > 1;
}

void Overprint(StyledLine& under, const StyledLine& over) {
    std::vector<TTextStyle> styles = StylesOf(under);
    const std::vector<TTextStyle> overStyles = StylesOf(over);
    // The shorter under line is padded with plain spaces, so a longer over line is not cut.
    if (under.text.size() < over.text.size()) {
        under.text.resize(over.text.size(), U' ');
        styles.resize(over.text.size());
    }
    for (size_t i = 0; i < over.text.size(); ++i) {
        const char32_t c = over.text[i];
        char32_t& below = under.text[i];
        if (c == U' ')
            continue;
        // An underscore over a non-blank character underlines it and keeps the character. Over a
        // blank, it falls through and replaces it with '_'.
        if (c == U'_' && below != U' ') {
            styles[i].underline = true;
        } else if (c == below) {
            styles[i].bold = true;
        } else {
            // Replacing an underscore keeps its underline: '_' overprinted by 'A' gives an
            // underlined 'A'.
            const bool underlined = below == U'_';
            below = c;
            styles[i] = overStyles[i];
            styles[i].underline = styles[i].underline || underlined;
        }
    }
    CollectRuns(styles, under.runs);
}

ReportLineReader::ReportLineReader(const DocumentLines& lines, const ReadingSettings& settings)
    : lines_(lines), settings_(settings), decoder_(settings.conventions) {
    // Walks back from the end over blank lines. With carriage control, the first byte is the
    // control and is not tested.
    trailingBlanks_ = lines.Count();
    if (settings.keepBlankPages)
        return;
    while (trailingBlanks_ > 0) {
        std::string_view bytes = lines.Line(trailingBlanks_ - 1);
        if (settings.asa && !bytes.empty())
            bytes.remove_prefix(1);
        if (!BlankLine(bytes, lines.Encoding(), settings))
            break;
        --trailingBlanks_;
    }
}

void ReportLineReader::MoveTo(const Mark& mark) {
    next_ = mark.next;
    emitted_ = mark.emitted;
    decoder_.CarryOver(mark.escapes);
}

char ReportLineReader::TakeControl(std::string_view& bytes) {
    if (bytes.empty())
        return ' ';
    char control = bytes.front();
    bytes.remove_prefix(1);
    if (kControls.find(control) == std::string_view::npos) {
        // An unknown control is counted and read as single spacing.
        ++unknownControls_;
        control = ' ';
    }
    return control;
}

void ReportLineReader::DecodeText(std::string_view bytes, ReportLine& out) {
    // The page break a form feed asks for is already in newPage. Here only the form feeds are
    // dropped from the text, into a reused buffer.
    if (bytes.find('\f') != std::string_view::npos) {
        withoutFormFeeds_.clear();
        for (char c : bytes)
            if (c != '\f')
                withoutFormFeeds_.push_back(c);
        bytes = withoutFormFeeds_;
    }
    // Most lines of most reports: straight from the bytes, no copy between.
    if (decoder_.ShowsAsIs(bytes)) {
        out.line.runs.clear();
        // With carriage control, the text is kept because Overprint needs it.
        if (lengthsOnly_ && !settings_.asa) {
            out.line.text.clear();
            // This counts characters from the bytes without decoding them.
            out.length = CharacterCount(bytes, lines_.Encoding());
        } else {
            DecodeLineInto(bytes, lines_.Encoding(), out.line.text);
            out.length = out.line.text.size();
        }
        return;
    }
    DecodeLineInto(bytes, lines_.Encoding(), decoded_);
    decoder_.Decode(decoded_, out.line);
    out.length = out.line.text.size();
}

bool ReportLineReader::Next(ReportLine& out) {
    if (next_ >= lines_.Count())
        return false;
    const size_t index = next_++;
    std::string_view bytes = lines_.Line(index);
    out.source = index;
    // A form feed anywhere in the line puts a page break before it.
    out.newPage = bytes.find('\f') != std::string_view::npos;
    out.blankLinesBefore = 0;
    if (settings_.asa) {
        switch (TakeControl(bytes)) {
            case '1':
                out.newPage = true;
                break;
            case '0':
                out.blankLinesBefore = 1;
                break;
            case '-':
                out.blankLinesBefore = 2;
                break;
            default:
                break;  // '+' with nothing before it, and ' '
        }
    }
    // A page that would hold nothing but blanks to the end of the report
    // is no page at all, and neither is the one before the first break.
    if (out.newPage && !settings_.keepBlankPages && index >= trailingBlanks_) {
        next_ = lines_.Count();
        endedAtPageBreak_ = true;
        return false;
    }
    // Nothing comes before the first emitted line, so no break is put before it. With carriage
    // control this holds always; otherwise it holds unless blank pages are kept.
    if (out.newPage && !emitted_ && (settings_.asa || !settings_.keepBlankPages))
        out.newPage = false;
    DecodeText(bytes, out);
    // Lines that overprint this one are merged into it before it is written.
    while (settings_.asa && next_ < lines_.Count()) {
        std::string_view following = lines_.Line(next_);
        if (following.empty() || following.front() != '+')
            break;
        following.remove_prefix(1);
        DecodeText(following, over_);
        Overprint(out.line, over_.line);
        out.length = out.line.text.size();
        ++next_;
    }
    emitted_ = true;
    return true;
}

}  // namespace cvp::document
