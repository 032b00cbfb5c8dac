#include "pdf/document/PDFFormat.h"

#include <charconv>
#include <cmath>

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
