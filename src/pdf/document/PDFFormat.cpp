#include "pdf/document/PDFFormat.h"

#include <charconv>
#include <cmath>

#include "support/Windows1252.h"

namespace cvp::pdf {
namespace {

void AppendFixed(std::string& out, double value, int decimals) {
    if (!std::isfinite(value)) {
        out += '0';
        return;
    }
    double magnitude = std::fabs(value);
    // to_chars rounds exact ties to even; the PDF writer rounds them away
    // from zero. A value can only be an exact tie at the last kept decimal
    // when its fraction times 2^(decimals+1) is an odd integer.
    double scaled = (magnitude - std::floor(magnitude)) * (decimals == 2 ? 8.0 : 64.0);
    if (scaled == std::floor(scaled) && std::fmod(scaled, 2.0) == 1.0)
        magnitude = std::nextafter(magnitude, HUGE_VAL);
    char buf[400];
    auto [end, ec] =
        std::to_chars(buf, buf + sizeof buf, magnitude, std::chars_format::fixed, decimals);
    if (ec != std::errc()) {
        out += '0';
        return;
    }
    char* stop = end;
    while (stop > buf && stop[-1] == '0')
        --stop;
    if (stop > buf && stop[-1] == '.')
        --stop;
    bool zero = stop == buf + 1 && buf[0] == '0';
    if (value < 0 && !zero)
        out += '-';
    out.append(buf, stop);
}

// Most numbers of a page are small, and formatting them through integers
// costs a fraction of the exact conversion. Only values whose hundredths lie
// well away from a tie take this way, so both round alike. False: not taken.
bool AppendSmallFixed2(std::string& out, double value) {
    const double magnitude = std::fabs(value);
    if (!(magnitude < 1e7))
        return false;
    const double scaled = magnitude * 100.0;
    const double whole = std::floor(scaled);
    const double fraction = scaled - whole;
    if (std::fabs(fraction - 0.5) < 1e-4)
        return false;
    const uint64_t n = static_cast<uint64_t>(whole) + (fraction > 0.5 ? 1 : 0);
    if (n == 0) {
        out += '0';
        return true;
    }
    if (value < 0)
        out += '-';
    char buf[24];
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, n / 100);
    (void)ec;
    out.append(buf, end);
    const unsigned hundredths = static_cast<unsigned>(n % 100);
    if (hundredths != 0) {
        out += '.';
        out += static_cast<char>('0' + hundredths / 10);
        if (hundredths % 10 != 0)
            out += static_cast<char>('0' + hundredths % 10);
    }
    return true;
}

}  // namespace

void AppendInt(std::string& out, int64_t value) {
    char buf[24];
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, value);
    (void)ec;
    out.append(buf, end);
}

std::string IntToStr(int64_t value) {
    std::string s;
    AppendInt(s, value);
    return s;
}

void AppendNumber(std::string& out, double value) {
    if (!AppendSmallFixed2(out, value))
        AppendFixed(out, value, 2);
}

std::string FormatNumber(double value) {
    std::string s;
    AppendNumber(s, value);
    return s;
}

void AppendNumber5(std::string& out, double value) {
    AppendFixed(out, value, 5);
}

std::string FormatNumber5(double value) {
    std::string s;
    AppendNumber5(s, value);
    return s;
}

void AppendEscaped(std::string& out, std::string_view bytes) {
    size_t start = 0;
    for (size_t i = 0; i < bytes.size(); ++i) {
        char c = bytes[i];
        const char* escape;
        switch (c) {
            case '\n':
                escape = "\\n";
                break;
            case '\r':
                escape = "\\r";
                break;
            case '(':
                escape = "\\(";
                break;
            case ')':
                escape = "\\)";
                break;
            case '\\':
                escape = "\\\\";
                break;
            default:
                continue;
        }
        out.append(bytes.data() + start, i - start);
        out.append(escape, 2);
        start = i + 1;
    }
    out.append(bytes.data() + start, bytes.size() - start);
}

std::string EscapeString(std::string_view bytes) {
    std::string s;
    s.reserve(bytes.size() + 2);
    s += '(';
    AppendEscaped(s, bytes);
    s += ')';
    return s;
}

namespace {

// Tab, LF, CR and the printable characters: where PDFDocEncoding and ASCII
// agree (below 0x20 the former holds accents, not controls).
bool IsPlainAscii(std::string_view text) {
    for (unsigned char c : text)
        if (c >= 0x7F || (c < 0x20 && c != '\t' && c != '\n' && c != '\r'))
            return false;
    return true;
}

// Strict UTF-8: no overlong forms, surrogates or code points past U+10FFFF.
bool DecodeUtf8(std::string_view bytes, std::u32string& out) {
    for (size_t i = 0; i < bytes.size();) {
        const unsigned char lead = static_cast<unsigned char>(bytes[i]);
        int extra = 0;
        char32_t cp = 0;
        char32_t least = 0;
        if (lead < 0x80) {
            cp = lead;
        } else if (lead >= 0xC2 && lead <= 0xDF) {
            extra = 1;
            cp = lead & 0x1F;
            least = 0x80;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            extra = 2;
            cp = lead & 0x0F;
            least = 0x800;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            extra = 3;
            cp = lead & 0x07;
            least = 0x10000;
        } else {
            return false;
        }
        if (bytes.size() - i <= static_cast<size_t>(extra))
            return false;
        for (int k = 1; k <= extra; ++k) {
            const unsigned char next = static_cast<unsigned char>(bytes[i + k]);
            if ((next & 0xC0) != 0x80)
                return false;
            cp = (cp << 6) | (next & 0x3F);
        }
        if (cp < least || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
            return false;
        out += cp;
        i += extra + 1;
    }
    return true;
}

}  // namespace

std::string TextString(std::string_view text) {
    if (IsPlainAscii(text))
        return EscapeString(text);
    std::u32string chars;
    if (!DecodeUtf8(text, chars)) {
        chars.clear();
        for (unsigned char c : text)
            chars += support::Windows1252ToUnicode(c);
    }
    std::string s = "<FEFF";
    for (char32_t cp : chars) {
        if (cp >= 0x10000) {
            AppendHex4(s, static_cast<uint16_t>(0xD800 + ((cp - 0x10000) >> 10)));
            AppendHex4(s, static_cast<uint16_t>(0xDC00 + ((cp - 0x10000) & 0x3FF)));
        } else {
            AppendHex4(s, static_cast<uint16_t>(cp));
        }
    }
    s += '>';
    return s;
}

void AppendHex4(std::string& out, uint16_t value) {
    static const char digits[] = "0123456789ABCDEF";
    char buf[4] = {digits[(value >> 12) & 15], digits[(value >> 8) & 15], digits[(value >> 4) & 15],
                   digits[value & 15]};
    out.append(buf, 4);
}

std::string Reference(int objectNumber) {
    std::string s;
    AppendInt(s, objectNumber);
    s += " 0 R";
    return s;
}

}  // namespace cvp::pdf
