/*
 * Checks numbers taken from the print server: whole-text integer parsing, resolutions converted to
 * dots per inch and page sides in hundredths of a millimetre, each limited to a plausible range.
 */
#include "printing/CupsNumbers.h"

#include <charconv>
#include <cmath>

namespace cvp::printing {

std::optional<int> ParseCupsInteger(std::string_view text) {
    int value = 0;
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, value);
    // from_chars must consume the whole text; a value out of int range fails with
    // result_out_of_range.
    if (ec != std::errc() || ptr != end || text.empty())
        return std::nullopt;
    return value;
}

std::optional<int> SaneResolution(int value, bool perCentimetre) {
    // Computed in double, so a large value cannot wrap: 118 dots per centimetre give round(299.72)
    // = 300 dpi.
    const double dpi = perCentimetre ? std::round(value * 2.54) : value;
    if (dpi < 1 || dpi > 10000)
        return std::nullopt;
    return static_cast<int>(dpi);
}

bool SanePageSide(int hundredthsOfMm) {
    // 100 to 1,000,000 hundredths are 1 mm to 10 m.
    return hundredthsOfMm >= 100 && hundredthsOfMm <= 1'000'000;
}

}  // namespace cvp::printing
