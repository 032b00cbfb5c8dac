#include "pageprinter/TextUtil.h"

#include "support/Utf8.h"
#include "support/Windows1252.h"

#include <algorithm>

namespace cvp::pageprinter {

std::u32string ExpandTabs(std::u32string_view text, int tabSize) {
    const size_t tab = static_cast<size_t>(std::max(tabSize, 1));
    std::u32string out;
    out.reserve(text.size() + tab);
    for (char32_t ch : text) {
        if (ch == U'\t') {
            out.append(tab - out.size() % tab, U' ');
        } else {
            out.push_back(ch);
        }
    }
    return out;
}

std::u32string Spaces(int count) {
    return count > 0 ? std::u32string(static_cast<size_t>(count), U' ') : std::u32string();
}

std::u32string_view CutAtLastBlank(std::u32string_view text) {
    for (size_t i = text.size(); i > 0; --i) {
        if (text[i - 1] < 33) {
            return text.substr(0, i);
        }
    }
    return text;
}

void ReplaceAll(std::u32string& text, std::u32string_view from, std::u32string_view to) {
    if (from.empty()) {
        return;
    }
    size_t pos = 0;
    while ((pos = text.find(from, pos)) != std::u32string::npos) {
        text.replace(pos, from.size(), to);
        pos += to.size();
    }
}

std::u32string Utf8ToU32(std::string_view text) {
    std::u32string out;
    out.reserve(text.size());
    size_t i = 0;
    while (i < text.size()) {
        const auto b = static_cast<unsigned char>(text[i]);
        int extra = b < 0x80 ? 0 : (b >> 5) == 6 ? 1 : (b >> 4) == 14 ? 2 : (b >> 3) == 30 ? 3 : -1;
        char32_t cp = extra == 0   ? b
                      : extra == 1 ? (b & 0x1F)
                      : extra == 2 ? (b & 0x0F)
                                   : (b & 0x07);
        bool ok = extra >= 0 && i + static_cast<size_t>(extra) < text.size();
        for (int k = 1; ok && k <= extra; ++k) {
            const auto c = static_cast<unsigned char>(text[i + k]);
            ok = (c & 0xC0) == 0x80;
            cp = (cp << 6) | (c & 0x3F);
        }
        if (ok &&
            ((extra == 1 && cp < 0x80) || (extra == 2 && cp < 0x800) ||
             (extra == 3 && (cp < 0x10000 || cp > 0x10FFFF)) || (cp >= 0xD800 && cp <= 0xDFFF))) {
            ok = false;
        }
        if (ok) {
            out.push_back(cp);
            i += static_cast<size_t>(extra) + 1;
        } else {
            out.push_back(U'\uFFFD');
            ++i;
        }
    }
    return out;
}

std::string U32ToUtf8(std::u32string_view text) {
    std::string out;
    out.reserve(text.size());
    for (char32_t cp : text) {
        support::AppendUtf8(out, cp);
    }
    return out;
}

std::string U32ToWindows1252(std::u32string_view text) {
    std::string out;
    out.reserve(text.size());
    for (char32_t cp : text) {
        int mapped = support::UnicodeToWindows1252(cp);
        out.push_back(mapped < 0 ? '?' : static_cast<char>(mapped));
    }
    return out;
}

void U32ToUtf16(std::u32string_view text, const std::vector<int32_t>& advances,
                std::u16string& units, std::vector<int32_t>& unitAdvances) {
    // Sized once and filled by index: this runs for every line drawn.
    size_t pairs = 0;
    for (char32_t cp : text) {
        pairs += cp >= 0x10000 && cp <= 0x10FFFF;
    }
    units.resize(text.size() + pairs);
    unitAdvances.resize(text.size() + pairs);
    size_t j = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        char32_t cp = text[i];
        const int32_t advance = i < advances.size() ? advances[i] : 0;
        if (cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
            cp = 0xFFFD;
        }
        if (cp < 0x10000) {
            units[j] = static_cast<char16_t>(cp);
            unitAdvances[j++] = advance;
        } else {
            cp -= 0x10000;
            units[j] = static_cast<char16_t>(0xD800 + (cp >> 10));
            unitAdvances[j++] = advance;
            units[j] = static_cast<char16_t>(0xDC00 + (cp & 0x3FF));
            unitAdvances[j++] = 0;
        }
    }
}

}  // namespace cvp::pageprinter
