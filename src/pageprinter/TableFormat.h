#pragma once
// Column formats of table lines: "<2|>1.5|^3" and the cell split of data
// strings. Numbers use the decimal separator of the C library's locale.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace cvp::pageprinter {

struct TColumnSpec {
    char32_t alignment = U'<';  // '<' left, '>' right, '^' centred
    double width = 0;           // negative: no cell borders
};

// Always one more cell than there are separators.
std::vector<std::u32string> SplitCells(std::u32string_view data, char32_t separator);
// Missing or invalid widths take defaultColWidth.
TColumnSpec ParseColumnSpec(std::u32string_view spec, double defaultColWidth);
// Each column rewritten as alignment and shortest width, widths times
// factor (for a change of measure unit); empty stays empty.
std::u32string NormaliseFormat(std::u32string_view format, char32_t separator,
                               double defaultColWidth, double factor = 1.0);

char32_t LocaleDecimalSeparator();
std::optional<double> ParseLocaleNumber(std::u32string_view text);
// Up to 15 significant digits, no trailing zeros.
std::u32string FormatGeneral(double value);
// Two decimals.
std::u32string FormatFixed2(double value);

}  // namespace cvp::pageprinter
