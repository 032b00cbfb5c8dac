#pragma once
// What a layout draws by: the page printer's settings that shape its pages.
// Kept apart so that a second page printer can take them over whole and
// record any page again exactly as the first recorded it.

#include <array>
#include <cstddef>
#include <ctime>
#include <optional>
#include <string>
#include <vector>

#include "pageprinter/PageDecoration.h"
#include "pageprinter/PagePrinterTypes.h"
#include "printing/TSMPrinter.h"

namespace cvp::pageprinter {

struct TPageSetupFields {
    cvp::printing::TPrinterOrientation fallbackOrientation_ =
        cvp::printing::TPrinterOrientation::poPortrait;

    TMeasureUnit unit_ = TMeasureUnit::muInches;
    // The margins in use, held within the current paper's printable area,
    // and the margins as they were set, which a change of paper keeps.
    std::array<double, 4> margins_{};
    std::array<double, 4> wantedMargins_{};
    double pageBorderOffset_ = 0;
    TPageBorders pageBorders_;
    double defaultColWidth_ = 0;
    std::string filename_;

    TFont font_;
    TFont headerFont_;
    TFont footerFont_;
    bool autoHeaderFont_ = true;
    bool autoFooterFont_ = true;
    TLineSpacing lineSpacing_ = TLineSpacing::lsSingleSpace;
    int tabSize_ = 8;
    bool wordWrap_ = true;
    TAlignment alignment_ = TAlignment::taLeftJustify;

    std::u32string header_, footer_, headerFormat_, footerFormat_, tableFormat_;
    std::u32string friendlyHeader_, friendlyFooter_;
    // The columns of a header or footer set by a friendly text.
    std::optional<std::vector<std::u32string>> headerCells_, footerCells_;
    bool tableGrid_ = false;
    char32_t tokenSeparator_ = U'|';

    TPageDecoration decoration_;
    std::string documentFile_;
    int pageTotal_ = 0;
    size_t reportLines_ = 0;
    // The moment the date and time fields of a layout show: its start.
    std::time_t layoutTime_ = 0;
};

}  // namespace cvp::pageprinter
