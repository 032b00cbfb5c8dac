/*
 * Splits table lines into cells, reads column specs (an optional alignment sign, then a width),
 * rewrites a table format with scaled widths, and converts numbers to and from text.
 * NormaliseFormat runs each spec through SplitCells and ParseColumnSpec and writes the width back
 * with FormatGeneral. Parsing and formatting both use the C locale's decimal point, so a format
 * written here reads back under the same locale.
 */
#include "pageprinter/TableFormat.h"

#include <charconv>
#include <clocale>
#include <cmath>
#include <string>

#include "pageprinter/TextUtil.h"

namespace cvp::pageprinter {

// A text with n separators gives n+1 cells: an empty text gives one empty cell, and "a|" gives "a"
// and "".
std::vector<std::u32string> SplitCells(std::u32string_view data, char32_t separator) {
    std::vector<std::u32string> cells;
    size_t start = 0;
    for (size_t i = 0; i < data.size(); ++i) {
        if (data[i] == separator) {
            cells.emplace_back(data.substr(start, i - start));
            start = i + 1;
        }
    }
    cells.emplace_back(data.substr(start));
    return cells;
}

// Only '<', '>' or '^' in first place count as alignment. A width that does not parse, including
// an empty one, takes defaultColWidth: ">2.5" gives '>' and 2.5, and ">" gives '>' and the
// default.
TColumnSpec ParseColumnSpec(std::u32string_view spec, double defaultColWidth) {
    TColumnSpec column;
    std::u32string_view number = spec;
    if (!spec.empty() && (spec[0] == U'<' || spec[0] == U'>' || spec[0] == U'^')) {
        column.alignment = spec[0];
        number = spec.substr(1);
    }
    std::optional<double> width = ParseLocaleNumber(number);
    column.width = width ? *width : defaultColWidth;
    return column;
}

std::u32string NormaliseFormat(std::u32string_view format, char32_t separator,
                               double defaultColWidth, double factor) {
    if (format.empty()) {
        return {};
    }
    std::u32string out;
    bool first = true;
    for (const std::u32string& spec : SplitCells(format, separator)) {
        TColumnSpec column = ParseColumnSpec(spec, defaultColWidth);
        if (!first) {
            out.push_back(separator);
        }
        first = false;
        out.push_back(column.alignment);
        // A width past the range of doubles would be written as "inf", which
        // reads back as no width: it takes the default now.
        const double width = column.width * factor;
        out += FormatGeneral(std::isfinite(width) ? width : defaultColWidth);
    }
    return out;
}

// The first character of the locale's decimal point, decoded from UTF-8; '.' when the locale gives
// none.
char32_t LocaleDecimalSeparator() {
    const std::lconv* conv = std::localeconv();
    if (conv == nullptr || conv->decimal_point == nullptr || conv->decimal_point[0] == '\0') {
        return U'.';
    }
    std::u32string point = Utf8ToU32(conv->decimal_point);
    return point.empty() ? U'.' : point[0];
}

// Accepts surrounding spaces, a sign, digits with an optional locale separator (at least one digit
// in all), and an exponent. With ',' as separator, " -1,5e2 " becomes "-1.5e2", which is -150.
std::optional<double> ParseLocaleNumber(std::u32string_view text) {
    const char32_t separator = LocaleDecimalSeparator();
    size_t i = 0;
    size_t end = text.size();
    while (i < end && text[i] == U' ') {
        ++i;
    }
    while (end > i && text[end - 1] == U' ') {
        --end;
    }
    std::string ascii;
    auto digits = [&] {
        size_t n = 0;
        while (i < end && text[i] >= U'0' && text[i] <= U'9') {
            ascii.push_back(static_cast<char>(text[i++]));
            ++n;
        }
        return n;
    };
    // A '+' is skipped rather than copied, because from_chars takes no leading '+'.
    if (i < end && (text[i] == U'+' || text[i] == U'-')) {
        if (text[i] == U'-') {
            ascii.push_back('-');
        }
        ++i;
    }
    size_t mantissa = digits();
    if (i < end && text[i] == separator) {
        ascii.push_back('.');
        ++i;
        mantissa += digits();
    }
    if (mantissa == 0) {
        return std::nullopt;
    }
    if (i < end && (text[i] == U'e' || text[i] == U'E')) {
        ascii.push_back('e');
        ++i;
        if (i < end && (text[i] == U'+' || text[i] == U'-')) {
            ascii.push_back(static_cast<char>(text[i++]));
        }
        if (digits() == 0) {
            return std::nullopt;
        }
    }
    // Anything left over, such as "12mm", rejects the whole text.
    if (i != end) {
        return std::nullopt;
    }
    double value = 0;
    auto [ptr, ec] = std::from_chars(ascii.data(), ascii.data() + ascii.size(), value);
    // An overflowing exponent such as "1e999" fails here and gives no value.
    if (ec != std::errc() || ptr != ascii.data() + ascii.size() || !std::isfinite(value)) {
        return std::nullopt;
    }
    return value;
}

namespace {
std::u32string WithLocaleSeparator(const char* begin, const char* end) {
    const char32_t separator = LocaleDecimalSeparator();
    std::u32string out;
    for (const char* p = begin; p != end; ++p) {
        out.push_back(*p == '.' ? separator : static_cast<char32_t>(*p));
    }
    return out;
}
}  // namespace

std::u32string FormatGeneral(double value) {
    // -0 compares equal to 0, so this turns it into +0.
    if (value == 0) {
        value = 0;  // no "-0"
    }
    char buffer[64];
    // Fifteen significant digits: 0.1*3 is written as "0.3".
    auto [ptr, ec] =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, 15);
    return ec == std::errc() ? WithLocaleSeparator(buffer, ptr) : U"0";
}

std::u32string FormatFixed2(double value) {
    // The buffer holds the roughly 309 integer digits of the largest double, plus two decimals.
    char buffer[400];
    auto [ptr, ec] =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, 2);
    return ec == std::errc() ? WithLocaleSeparator(buffer, ptr) : U"0";
}

}  // namespace cvp::pageprinter
