#include "pageprinter/StyledText.h"

#include <algorithm>

namespace cvp::pageprinter {

namespace {
// The end of a run, at most limit, without overflowing on absurd lengths.
size_t RunEnd(const TStyleRun& run, size_t limit) {
    return run.start >= limit ? limit : run.start + std::min(run.length, limit - run.start);
}
}  // namespace

TStyleRuns SliceRuns(const TStyleRuns& runs, size_t start, size_t length) {
    TStyleRuns out;
    const size_t end = start + length;
    for (const TStyleRun& run : runs) {
        const size_t from = std::max(run.start, start);
        const size_t to = RunEnd(run, end);
        if (from < to) {
            out.push_back({from - start, to - from, run.style});
        }
    }
    return out;
}

TStyleRuns ExpandTabsInRuns(std::u32string_view text, int tabSize, const TStyleRuns& runs) {
    // Where each character starts once the tabs before it are blanks; the
    // rule is ExpandTabs's.
    const size_t tab = static_cast<size_t>(std::max(tabSize, 1));
    std::vector<size_t> at(text.size() + 1);
    size_t pos = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        at[i] = pos;
        pos += text[i] == U'\t' ? tab - pos % tab : 1;
    }
    at[text.size()] = pos;
    TStyleRuns out;
    for (const TStyleRun& run : runs) {
        const size_t from = std::min(run.start, text.size());
        const size_t to = RunEnd(run, text.size());
        if (from < to) {
            out.push_back({at[from], at[to] - at[from], run.style});
        }
    }
    return out;
}

std::vector<TStyleSegment> StyleSegments(const TStyleRuns& runs, size_t size) {
    std::vector<TStyleSegment> out;
    auto add = [&](size_t start, size_t end, const TTextStyle& style) {
        if (start >= end) {
            return;
        }
        if (!out.empty() && out.back().style == style) {
            out.back().length += end - start;
        } else {
            out.push_back({start, end - start, style});
        }
    };
    size_t pos = 0;
    for (const TStyleRun& run : runs) {
        // A run that starts inside the one before keeps only its own part.
        const size_t from = std::clamp(run.start, pos, size);
        const size_t to = std::max(RunEnd(run, size), from);
        add(pos, from, TTextStyle{});
        add(from, to, run.style);
        pos = std::max(pos, to);
    }
    add(pos, size, TTextStyle{});
    return out;
}

}  // namespace cvp::pageprinter
