/*
 * Decodes one line in up to three steps: terminal escapes are taken out and turned into
 * per-character styles, then backspace and carriage return overwrite columns, then equal styles
 * are merged into runs. Two quick checks let a plain line skip all of this. NeedsDecoding works on
 * decoded text and ShowsAsIs on raw bytes, and both pass only when no enabled convention would act
 * and the escape state is at its default. Escape state carries from line to line, so one decoder
 * must see a report's lines in order.
 */
#include "document/LineDecoder.h"

#include <cstdint>
#include <cstring>

namespace cvp::document {

using cvp::pageprinter::TStyleRun;
using cvp::pageprinter::TStyleRuns;
using cvp::pageprinter::TTextStyle;

LineDecoder::LineDecoder(LineConventions conventions)
    : conventions_(conventions), columns_(conventions.overstrike, conventions.carriageReturn) {}

bool LineDecoder::NeedsDecoding(std::u32string_view line) const {
    // A colour or character set left by an earlier line still applies, so even a line with no
    // control characters must go through the escape step.
    if (conventions_.escapes && !escapes_.AtDefault())
        return true;
    for (char32_t c : line) {
        // Only BS (0x08), CR (0x0D) and ESC (0x1B) are acted on, and none is above 0x1B.
        if (c > 0x1B)
            continue;
        if ((c == 0x08 && conventions_.overstrike) || (c == 0x0D && conventions_.carriageReturn) ||
            (c == 0x1B && conventions_.escapes))
            return true;
    }
    return false;
}

bool LineDecoder::ShowsAsIs(std::string_view bytes) const {
    if (conventions_.escapes && !escapes_.AtDefault())
        return false;
    auto acted = [&](unsigned char c) {
        return (c == 0x08 && conventions_.overstrike) ||
               (c == 0x0D && conventions_.carriageReturn) || (c == 0x1B && conventions_.escapes);
    };
    // Every line of every report passes here twice: eight bytes at a time,
    // looking closer only where a byte below 0x1C stands.
    constexpr uint64_t kOnes = 0x0101010101010101ull;
    constexpr uint64_t kHigh = 0x8080808080808080ull;
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    const size_t n = bytes.size();
    size_t i = 0;
    for (; i + 8 <= n; i += 8) {
        uint64_t word;
        std::memcpy(&word, p + i, sizeof word);
        // This is nonzero when some byte of the eight is below 0x1C. Otherwise no BS, CR or ESC
        // can be in the word, and it is skipped whole.
        if (((word - kOnes * 0x1C) & ~word & kHigh) == 0)
            continue;
        // A byte below 0x1C need not be one that is acted on, such as a tab (0x09), so each byte
        // of a flagged word is checked on its own.
        for (size_t k = i; k < i + 8; ++k)
            if (acted(p[k]))
                return false;
    }
    // This covers the last fewer than eight bytes.
    for (; i < n; ++i)
        if (acted(p[i]))
            return false;
    return true;
}

void LineDecoder::Decode(std::u32string_view line, StyledLine& out) {
    out.runs.clear();
    // On the fast path the runs stay empty, so the whole line is plain.
    if (!NeedsDecoding(line)) {
        out.text.assign(line);
        return;
    }
    text_.clear();
    styles_.clear();
    if (conventions_.escapes) {
        // Take drops escape sequences and pushes one style per visible character, which keeps
        // text_ and styles_ the same length.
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

// For example, styles plain, bold, bold, plain give the single run {1, 2, bold}.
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
