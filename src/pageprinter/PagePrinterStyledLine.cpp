// Drawing a line in styles: one text output per stretch of equal style, on
// the plain face's advances so that columns stay where a plain line has them.

#include "pageprinter/TPagePrinter.h"
#include "pageprinter/TextUtil.h"

namespace cvp::pageprinter {

namespace {
TFont StyledFont(const TFont& font, const TTextStyle& style) {
    TFont styled = font;
    styled.bold = font.bold || style.bold;
    styled.italic = font.italic || style.italic;
    styled.underline = font.underline || style.underline;
    styled.strikeOut = font.strikeOut || style.strikeOut;
    styled.color = style.foreground.value_or(font.color);
    return styled;
}
}  // namespace

void TPagePrinter::DrawStyledText(int x, int y, std::u32string_view text, const TStyleRuns& runs) {
    if (!recorder_ || text.empty()) {
        return;
    }
    const std::vector<TStyleSegment> segments = StyleSegments(runs, text.size());
    std::vector<int> lefts;
    lefts.reserve(segments.size() + 1);
    int pen = x;
    size_t next = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        if (next < segments.size() && segments[next].start == i) {
            lefts.push_back(pen);
            ++next;
        }
        pen += measurer_->Advance(text[i]);
    }
    lefts.push_back(pen);
    // All backgrounds before any text: a glyph that leans past its cell
    // stays visible over the next segment's background.
    for (size_t s = 0; s < segments.size(); ++s) {
        if (segments[s].style.background) {
            recorder_->FillRect(lefts[s], y, lefts[s + 1], y + lineHeight_,
                                *segments[s].style.background);
        }
    }
    for (size_t s = 0; s < segments.size(); ++s) {
        const TStyleSegment& segment = segments[s];
        const std::u32string_view part = text.substr(segment.start, segment.length);
        SelectRecorderFont(StyledFont(font_, segment.style));
        advances_.resize(part.size());
        for (size_t i = 0; i < part.size(); ++i) {
            advances_[i] = measurer_->Advance(part[i]);
        }
        U32ToUtf16(part, advances_, units_, unitAdvances_);
        recorder_->TextOut(lefts[s], y, units_, unitAdvances_);
    }
}

}  // namespace cvp::pageprinter
