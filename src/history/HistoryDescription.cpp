/*
 * Builds a history entry's description: the local time in brackets, then the document's file name,
 * cut to 254 bytes. When the uncut text is well-formed UTF-8, a character split by the cut is
 * dropped rather than left half-written.
 */
#include <ctime>
#include <string>

#include "history/THistoryStore.h"

namespace cvp::history {

namespace {

constexpr size_t kDescrLimit = 254;

// True when the bytes are well-formed UTF-8 (shortest forms, no surrogates).
bool IsUtf8(const std::string& s) {
    size_t i = 0;
    while (i < s.size()) {
        const auto c = static_cast<unsigned char>(s[i]);
        size_t n = 0;
        unsigned int cp = 0;
        if (c < 0x80) {
            ++i;
            continue;
        } else if (c >= 0xC2 && c <= 0xDF) {
            n = 1, cp = c & 0x1F;
        } else if (c >= 0xE0 && c <= 0xEF) {
            n = 2, cp = c & 0x0F;
        } else if (c >= 0xF0 && c <= 0xF4) {
            n = 3, cp = c & 0x07;
        } else {
            return false;
        }
        // All n continuation bytes must lie inside the string, so i + n must be a valid index.
        if (i + n >= s.size())
            return false;
        for (size_t k = 1; k <= n; ++k) {
            const auto d = static_cast<unsigned char>(s[i + k]);
            if ((d & 0xC0) != 0x80)
                return false;
            cp = cp << 6 | (d & 0x3F);
        }
        // Rejects overlong three- and four-byte forms, surrogates and code points above 0x10FFFF.
        // Overlong two-byte forms are already excluded because the lowest two-byte lead accepted
        // is 0xC2.
        if ((n == 2 && (cp < 0x800 || (cp >= 0xD800 && cp <= 0xDFFF))) ||
            (n == 3 && (cp < 0x10000 || cp > 0x10FFFF)))
            return false;
        i += n + 1;
    }
    return true;
}

}  // namespace

std::string HistoryDescription(const std::string& documentPath, std::time_t when) {
    std::tm local{};
    localtime_r(&when, &local);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y-%m-%d %H:%M:%S", &local);
    // Only the part after the last '/' is shown. A path with no slash is shown whole.
    const size_t slash = documentPath.rfind('/');
    const std::string name =
        slash == std::string::npos ? documentPath : documentPath.substr(slash + 1);
    std::string descr = "[" + std::string(stamp) + "] " + name;
    if (descr.size() <= kDescrLimit)
        return descr;
    // Checked before the cut, because the cut itself may split a character and make the text fail
    // the check.
    const bool utf8 = IsUtf8(descr);
    descr.resize(kDescrLimit);
    if (utf8) {
        // Drop a character the cut split in two.
        size_t lead = descr.size();
        // Steps back over trailing continuation bytes to the lead byte, and drops that character
        // if fewer bytes remain than its lead requires. For example, a three-byte character
        // starting at index 252 keeps only 2 bytes, so the text ends at 252.
        while (lead > 0 && (static_cast<unsigned char>(descr[lead - 1]) & 0xC0) == 0x80)
            --lead;
        if (lead > 0 && static_cast<unsigned char>(descr[lead - 1]) >= 0xC0) {
            const auto c = static_cast<unsigned char>(descr[lead - 1]);
            const size_t need = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : 2;
            if (descr.size() - (lead - 1) < need)
                descr.resize(lead - 1);
        }
    }
    return descr;
}

}  // namespace cvp::history
