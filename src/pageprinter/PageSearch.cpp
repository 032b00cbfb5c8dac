#include "pageprinter/PageSearch.h"

#include <algorithm>

namespace cvp::pageprinter {
namespace {

std::u16string ToUtf16(std::u32string_view text) {
    std::u16string out;
    out.reserve(text.size());
    for (char32_t c : text) {
        if (c >= 0x10000 && c <= 0x10FFFF) {
            c -= 0x10000;
            out.push_back(char16_t(0xD800 + (c >> 10)));
            out.push_back(char16_t(0xDC00 + (c & 0x3FF)));
        } else {
            out.push_back(c > 0x10FFFF ? u'\uFFFD' : char16_t(c));
        }
    }
    return out;
}

bool IsWordChar(char16_t c) {
    if (c < 0x80)
        return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') ||
               c == u'_';
    // Punctuation and symbols of Latin-1 and the general punctuation block
    // separate words; letters of other scripts do not.
    if (c < 0xC0)
        return c == 0xAA || c == 0xB5 || c == 0xBA;
    if (c == 0xD7 || c == 0xF7)
        return false;
    return !(c >= 0x2000 && c <= 0x2BFF) && !(c >= 0x3000 && c <= 0x303F) && c != 0xFFFD;
}

}  // namespace

char16_t FoldCase(char16_t c) {
    if (c < 0x80)
        return (c >= u'A' && c <= u'Z') ? char16_t(c + 32) : c;
    if (c >= 0xC0 && c <= 0xDE && c != 0xD7)
        return char16_t(c + 32);
    if (c >= 0x100 && c <= 0x17F) {
        if (c == 0x130)
            return u'i';
        if (c == 0x178)
            return 0xFF;
        // Pairs start on an even code, except from U+0139 to U+0148 and
        // from U+0179 to U+017E.
        const bool oddPairs = (c >= 0x139 && c <= 0x148) || (c >= 0x179 && c <= 0x17E);
        if (c == 0x131 || c == 0x138 || c == 0x149 || c == 0x17F)
            return c;
        return oddPairs ? ((c & 1) ? char16_t(c + 1) : c) : char16_t(c | 1);
    }
    if (c >= 0x391 && c <= 0x3AB && c != 0x3A2)
        return char16_t(c + 32);
    if (c == 0x386)
        return 0x3AC;
    if (c >= 0x388 && c <= 0x38A)
        return char16_t(c + 37);
    if (c == 0x38C)
        return 0x3CC;
    if (c == 0x38E || c == 0x38F)
        return char16_t(c + 63);
    if (c == 0x3C2)
        return 0x3C3;  // final sigma
    if (c >= 0x410 && c <= 0x42F)
        return char16_t(c + 32);
    if (c >= 0x400 && c <= 0x40F)
        return char16_t(c + 80);
    if ((c >= 0x460 && c <= 0x481) || (c >= 0x48A && c <= 0x4BF) || (c >= 0x4D0 && c <= 0x52F))
        return char16_t(c | 1);
    return c;
}

TPageSearch::TPageSearch(std::u32string_view text, TFindOptions options)
    : needle_(ToUtf16(text)), options_(options) {
    if (!options_.matchCase)
        std::transform(needle_.begin(), needle_.end(), needle_.begin(), FoldCase);
}

void TPageSearch::FindInLine(int pageNumber, int lineIndex, const TPageTextLine& line,
                             std::vector<TFindMatch>& out) const {
    if (needle_.empty() || line.text.size() < needle_.size())
        return;
    std::u16string folded;
    std::u16string_view hay = line.text;
    if (!options_.matchCase) {
        folded.resize(line.text.size());
        std::transform(line.text.begin(), line.text.end(), folded.begin(), FoldCase);
        hay = folded;
    }
    size_t from = 0;
    while (true) {
        const size_t at = hay.find(needle_, from);
        if (at == std::u16string_view::npos)
            return;
        const size_t end = at + needle_.size();
        if (options_.wholeWords &&
            ((at > 0 && IsWordChar(hay[at - 1]) && IsWordChar(hay[at])) ||
             (end < hay.size() && IsWordChar(hay[end]) && IsWordChar(hay[end - 1])))) {
            from = at + 1;
            continue;
        }
        TFindMatch m;
        m.page = pageNumber;
        m.line = lineIndex;
        m.start = at;
        m.length = needle_.size();
        m.left = *std::min_element(line.left.begin() + at, line.left.begin() + end);
        m.right = *std::max_element(line.right.begin() + at, line.right.begin() + end);
        m.top = line.top;
        m.bottom = line.bottom;
        m.lineText = line.text;
        out.push_back(std::move(m));
        from = end;
    }
}

std::vector<TFindMatch> TPageSearch::FindPastMargin(int pageNumber, std::u32string_view line,
                                                    size_t kept) const {
    TPageTextLine whole;
    whole.text = ToUtf16(line);
    whole.left.assign(whole.text.size(), 0);
    whole.right.assign(whole.text.size(), 0);
    const size_t keptUnits = ToUtf16(line.substr(0, std::min(kept, line.size()))).size();
    std::vector<TFindMatch> found;
    FindInLine(pageNumber, -1, whole, found);
    std::erase_if(found, [&](const TFindMatch& m) { return m.start + m.length <= keptUnits; });
    return found;
}

std::vector<TFindMatch> TPageSearch::FindInPage(int pageNumber,
                                                std::span<const uint8_t> emf) const {
    std::vector<TFindMatch> out;
    if (needle_.empty())
        return out;
    const std::vector<TPageTextLine> lines = ReadPageText(emf);
    for (size_t i = 0; i < lines.size(); ++i)
        FindInLine(pageNumber, int(i), lines[i], out);
    return out;
}

}  // namespace cvp::pageprinter
