#include "document/LineDecoder.h"

namespace cvp::document {

using cvp::pageprinter::TStyleRun;
using cvp::pageprinter::TStyleRuns;
using cvp::pageprinter::TTextStyle;

LineDecoder::LineDecoder(LineConventions conventions)
    : conventions_(conventions), columns_(conventions.overstrike, conventions.carriageReturn) {}

bool LineDecoder::NeedsDecoding(std::u32string_view line) const {
    if (conventions_.escapes && !escapes_.AtDefault())
        return true;
    for (char32_t c : line) {
        if (c > 0x1B)
            continue;
        if ((c == 0x08 && conventions_.overstrike) || (c == 0x0D && conventions_.carriageReturn) ||
            (c == 0x1B && conventions_.escapes))
            return true;
    }
    return false;
}

void LineDecoder::Decode(std::u32string_view line, StyledLine& out) {
    out.runs.clear();
    if (!NeedsDecoding(line)) {
        out.text.assign(line);
        return;
    }
    text_.clear();
    styles_.clear();
    if (conventions_.escapes) {
        escapes_.Take(line, text_, styles_);
    } else {
        text_.assign(line);
        styles_.assign(line.size(), TTextStyle{});
    }
    if (columns_.Needed(text_))
        columns_.Apply(text_, styles_);
    out.text.assign(text_);
    CollectRuns(styles_, out.runs);
}

void LineDecoder::Reset() {
    escapes_.Reset();
}

void CollectRuns(const std::vector<TTextStyle>& styles, TStyleRuns& runs) {
    runs.clear();
    for (size_t i = 0; i < styles.size();) {
        size_t end = i + 1;
        while (end < styles.size() && styles[end] == styles[i])
            ++end;
        if (!styles[i].Plain())
            runs.push_back(TStyleRun{i, end - i, styles[i]});
        i = end;
    }
}

}  // namespace cvp::document
