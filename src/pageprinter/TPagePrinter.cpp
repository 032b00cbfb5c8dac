/*
 * Keeps the settings a report layout reads (margins, unit, orientation, fonts, line spacing,
 * formats and preview options) in step with the paper. Metrics come from the printer's device caps
 * when it answers, and from fallback paper metrics otherwise, with the fallback page turned for
 * landscape. Margins are held twice: wantedMargins_ as set, and margins_ clamped to the current
 * paper, so a new paper or orientation re-clamps from what was set. Setters that change the layout
 * refuse while printing through RequireIdle, and the preview hears of changes through OnInvalidate
 * and OnScrollRangesChanged.
 */
#include "pageprinter/TPagePrinter.h"

#include <cmath>
#include <limits>
#include <utility>

#include "pageprinter/FriendlyFormat.h"
#include "pageprinter/TableFormat.h"
#include "pageprinter/TextUtil.h"
#include "support/TextFields.h"

namespace cvp::pageprinter {

using cvp::printing::ESMPrinter;

// The default constructor works on the global printer; the other takes any printer, with null
// meaning none.
TPagePrinter::TPagePrinter() : printer_(&cvp::printing::GlobalPrinter()) {
    Construct();
}

TPagePrinter::TPagePrinter(cvp::printing::TSMPrinter* printer) : printer_(printer) {
    Construct();
}

TPagePrinter::~TPagePrinter() = default;

// creating_ lets SetMeasureUnit change only the unit and keeps SetOrientation from clamping
// margins that are not yet set. The margins start at the physical offsets, and the wanted margins
// start with them.
void TPagePrinter::Construct() {
    creating_ = true;
    RefreshFontResolution();
    ClearPages(false);
    SetFont(TFont{});
    headerFont_ = footerFont_ = font_;
    SetOrientation(TPrinterOrientation::poPortrait);
    SetTitle("");
    SetLineSpacing(TLineSpacing::lsSingleSpace);
    margins_[kTop] = PhysicalOffsetTop();
    margins_[kBottom] = PhysicalOffsetBottom();
    margins_[kLeft] = PhysicalOffsetLeft();
    margins_[kRight] = PhysicalOffsetRight();
    wantedMargins_ = margins_;
    creating_ = false;
}

void TPagePrinter::Invalidate() {
    if (OnInvalidate) {
        OnInvalidate();
    }
}

void TPagePrinter::UpdateScrollRanges() {
    if (OnScrollRangesChanged) {
        OnScrollRangesChanged();
    }
}

void TPagePrinter::RequireIdle(const char* message) const {
    if (Printing()) {
        throw EPagePrinter(message);
    }
}

// --- printer --------------------------------------------------------------

void TPagePrinter::AssignPrinter(cvp::printing::TSMPrinter* printer) {
    // Margins are clamped to the new paper before the pages are cleared, and the font is then
    // measured again at the new resolution.
    printer_ = printer;
    RefreshMetrics();
    Clear();
    RefreshFontResolution();
}

std::optional<cvp::printing::TDeviceCaps> TPagePrinter::QueryCaps() const {
    // While printing, caps captured for the layout are returned without asking the printer.
    if (printing_ && layoutCapsValid_) {
        return layoutCaps_;
    }
    if (printer_ == nullptr) {
        return std::nullopt;
    }
    // Without a printer this is asked at every turn of the layout: the
    // answer is kept, not thrown each time.
    try {
        // No handle and an exception both give nothing, and Metrics then falls back.
        if (const cvp::printing::TDeviceCaps* caps = printer_->TryInfoHandle())
            return *caps;
    } catch (const std::exception&) {
    }
    return std::nullopt;
}

TPaperMetrics TPagePrinter::Metrics() const {
    auto caps = QueryCaps();
    if (caps)
        return PaperMetricsOf(*caps, unit_);
    TPaperMetrics m = FallbackPaperMetrics(unit_);
    // Landscape without printer caps swaps the lengths of both the page and the device.
    if (fallbackOrientation_ == TPrinterOrientation::poLandscape) {
        std::swap(m.pageWidth, m.pageHeight);
        std::swap(m.deviceWidth, m.deviceHeight);
    }
    return m;
}

void TPagePrinter::RefreshMetrics() {
    try {
        // Margins are clamped only when idle. Friendly headers and footers are rebuilt because
        // their cells depend on TextAreaWidth.
        if (!Printing()) {
            ClampMargins();
        }
        RefreshFontResolution();
        RecomputeLineHeight();
        if (!friendlyHeader_.empty()) {
            ApplyFriendly(true);
        }
        if (!friendlyFooter_.empty()) {
            ApplyFriendly(false);
        }
    } catch (const std::exception&) {
        // Measuring must not stop a layout; the previous values stay.
    }
}

void TPagePrinter::RefreshFontResolution() {
    // The font's size is its height at the vertical resolution; its advances
    // are horizontal pixels, so they are measured at the horizontal one.
    const TPaperMetrics m = Metrics();
    // With 600 dpi across and 300 down, the first size is for 300 dpi and the second for 600.
    measurer_ =
        fontCache_.Get(font_, EmHeightPx(font_.size, m.dpiY), EmHeightPx(font_.size, m.dpiX));
    externalLeading_ = measurer_->ExternalLeading();
}

// --- geometry -------------------------------------------------------------

double TPagePrinter::TextAreaWidth() const {
    return PageWidth() - margins_[kLeft] - margins_[kRight];
}

double TPagePrinter::TextAreaHeight() const {
    return PageHeight() - margins_[kTop] - margins_[kBottom];
}

int TPagePrinter::UnitsToPixelsX(double units) const {
    return UnitsToPixels(units, DpiX(), unit_);
}

int TPagePrinter::UnitsToPixelsY(double units) const {
    return UnitsToPixels(units, DpiY(), unit_);
}

double TPagePrinter::PixelsToUnitsX(int pixels) const {
    return PixelsToUnits(pixels, DpiX(), unit_);
}

double TPagePrinter::PixelsToUnitsY(int pixels) const {
    return PixelsToUnits(pixels, DpiY(), unit_);
}

int TPagePrinter::LeftMarginPx() const {
    TPaperMetrics m = Metrics();
    // Pixels are counted from the printable area's edge: a 1 inch margin with a 0.25 inch offset
    // at 600 dpi gives 450.
    return UnitsToPixels(margins_[kLeft] - m.offsetLeft, m.dpiX, unit_);
}

int TPagePrinter::RightMarginPx() const {
    TPaperMetrics m = Metrics();
    return UnitsToPixels(margins_[kRight] - m.offsetLeft, m.dpiX, unit_);
}

int TPagePrinter::TopMarginPx() const {
    TPaperMetrics m = Metrics();
    return UnitsToPixels(margins_[kTop] - m.offsetTop, m.dpiY, unit_);
}

int TPagePrinter::BottomMarginPx() const {
    TPaperMetrics m = Metrics();
    return UnitsToPixels(margins_[kBottom] - m.offsetTop, m.dpiY, unit_);
}

namespace {
// Worked in 64 bits; a device size at either int limit, or a result that does not fit in an int,
// gives 0.
int DifferenceOrZero(int64_t device, int64_t first, int64_t second) {
    int64_t result = device - first - second;
    if (device == std::numeric_limits<int>::max() || device == std::numeric_limits<int>::min() ||
        result > std::numeric_limits<int>::max() || result < std::numeric_limits<int>::min()) {
        return 0;
    }
    return static_cast<int>(result);
}
}  // namespace

int TPagePrinter::PrintableWidthPx() const {
    // The printable width is the device width in pixels less both margin pixel counts.
    return DifferenceOrZero(UnitsToPixelsX(DeviceWidth()), LeftMarginPx(), RightMarginPx());
}

int TPagePrinter::PrintableHeightPx() const {
    return DifferenceOrZero(UnitsToPixelsY(DeviceHeight()), TopMarginPx(), BottomMarginPx());
}

// Holds a margin within offset .. page - offset, using the top offset for top and bottom and the
// left offset for the sides. With page 8.5 and offset 0.25, 9 gives 8.25 and 0.1 gives 0.25.
double TPagePrinter::ClampMargin(Side side, double value) const {
    TPaperMetrics m = Metrics();
    const bool vertical = side == kTop || side == kBottom;
    const double offset = vertical ? m.offsetTop : m.offsetLeft;
    const double page = vertical ? m.pageHeight : m.pageWidth;
    if (value < offset) {
        return offset;
    }
    if (value > page - offset) {
        return page - offset;
    }
    return value;
}

void TPagePrinter::SetMargin(Side side, double value) {
    static const char* const kMessages[] = {"Unable to change top margin while printing",
                                            "Unable to change bottom margin while printing",
                                            "Unable to change left margin while printing",
                                            "Unable to change right margin while printing"};
    RequireIdle(kMessages[side]);
    // The unclamped value is kept so that a larger paper later gives it back.
    wantedMargins_[side] = value;
    margins_[side] = ClampMargin(side, value);
    Invalidate();
}

void TPagePrinter::ClampMargins() {
    // The margins the user set stay what they are; each paper holds them
    // within its own printable area. Another printer and back gives them
    // again as set, not as the smaller paper cut them.
    for (Side side : {kTop, kBottom, kLeft, kRight})
        margins_[side] = ClampMargin(side, wantedMargins_[side]);
    Invalidate();
}

void TPagePrinter::SetMeasureUnit(TMeasureUnit unit) {
    if (unit == unit_) {
        return;
    }
    // During construction only the unit changes, and no length is converted.
    if (creating_) {
        unit_ = unit;
        return;
    }
    // Converting re-sets the margins, which a layout refuses: refuse before
    // anything changes, so the lengths never disagree with their unit.
    RequireIdle("Unable to change top margin while printing");
    const TMeasureUnit from = unit_;
    unit_ = unit;
    for (Side side : {kTop, kBottom, kLeft, kRight}) {
        // Each converted wanted margin goes through SetMargin, which clamps it to the paper and
        // invalidates.
        SetMargin(side, ConvertUnits(wantedMargins_[side], from, unit));
    }
    pageBorderOffset_ = ConvertUnits(pageBorderOffset_, from, unit);
    defaultColWidth_ = ConvertUnits(defaultColWidth_, from, unit);
    RefreshMetrics();
    const double factor = ConvertUnits(1.0, from, unit);
    // Friendly formats are rebuilt by RefreshMetrics from their text, so only formats set directly
    // are rescaled here by the unit factor.
    if (friendlyFooter_.empty()) {
        footerFormat_ = NormaliseFormat(footerFormat_, tokenSeparator_, defaultColWidth_, factor);
    }
    if (friendlyHeader_.empty()) {
        headerFormat_ = NormaliseFormat(headerFormat_, tokenSeparator_, defaultColWidth_, factor);
    }
    tableFormat_ = NormaliseFormat(tableFormat_, tokenSeparator_, defaultColWidth_, factor);
}

void TPagePrinter::SetPageBorderOffset(double value) {
    pageBorderOffset_ = value;
    Invalidate();
}

void TPagePrinter::SetPageBorders(TPageBorders borders) {
    pageBorders_ = borders;
    Invalidate();
}

// The printer's answer comes first. A printer error falls through, and when caps answer but
// orientation does not, portrait is reported.
TPrinterOrientation TPagePrinter::Orientation() const {
    if (printer_ != nullptr) {
        try {
            if (const auto orientation = printer_->TryOrientation())
                return *orientation;
        } catch (const ESMPrinter&) {
        }
    }
    // Without a printer the fallback page turns, so that wide reports can
    // still be laid out and exported in landscape.
    return QueryCaps() ? TPrinterOrientation::poPortrait : fallbackOrientation_;
}

void TPagePrinter::SetOrientation(TPrinterOrientation orientation) {
    RequireIdle("Unable to change orientation while printing");
    // The orientation is remembered even with a printer, so the fallback page lies the same way if
    // the printer stops answering. The printer is only told when it reports another orientation.
    fallbackOrientation_ = orientation;
    if (printer_ != nullptr) {
        try {
            if (const auto now = printer_->TryOrientation(); now && *now != orientation) {
                printer_->SetOrientation(orientation);
            }
        } catch (const ESMPrinter&) {
        }
    }
    // The margins are held to the paper as it now lies.
    if (!creating_)
        ClampMargins();
    // Turning the page swaps the printer's resolutions, which differ on
    // some printers: the font is measured anew.
    RefreshFontResolution();
    // Line height follows the new measurer, and the preview's scroll ranges follow the turned
    // sheet.
    RecomputeLineHeight();
    UpdateScrollRanges();
    Invalidate();
}

// Out of line: inlined into callers with a literal, GCC 12 warns about a
// memcpy overlap that cannot happen.
void TPagePrinter::SetHeader(std::u32string_view value) {
    header_ = value;
    // Raw header text drops any cells a friendly header built.
    headerCells_.reset();
}

void TPagePrinter::SetFooter(std::u32string_view value) {
    footer_ = value;
    footerCells_.reset();
}

std::string TPagePrinter::Title() const {
    // Without a printer there is no job title: setting one is ignored and reading gives a fixed
    // placeholder.
    return printer_ != nullptr ? printer_->JobTitle : "<Unknown>";
}

void TPagePrinter::SetTitle(const std::string& title) {
    if (printer_ != nullptr) {
        printer_->JobTitle = title;
    }
}

void TPagePrinter::SetFilename(const std::string& filename) {
    std::string trimmed = cvp::support::Trim(filename);
    // The name is compared after trimming, so setting the same name again does not refuse while
    // printing.
    if (trimmed != filename_) {
        RequireIdle("Can't change FileName while printing");
        filename_ = trimmed;
    }
}

void TPagePrinter::SetPrintToFile(bool value) {
    if (value != printToFile_) {
        RequireIdle("Can't change PrintToFile while printing");
        printToFile_ = value;
    }
}

// --- fonts and line height --------------------------------------------------

void TPagePrinter::SetFont(const TFont& font) {
    font_ = font;
    RefreshFontResolution();
    RecomputeLineHeight();
    // Header and footer fonts follow the body font only while their auto flag is set.
    if (autoHeaderFont_) {
        headerFont_ = DecoratedFont();
    }
    if (autoFooterFont_) {
        footerFont_ = DecoratedFont();
    }
}

void TPagePrinter::SetAutoHeaderFont(bool value) {
    autoHeaderFont_ = value;
    if (value) {
        headerFont_ = DecoratedFont();
    }
}

void TPagePrinter::SetAutoFooterFont(bool value) {
    autoFooterFont_ = value;
    if (value) {
        footerFont_ = DecoratedFont();
    }
}

void TPagePrinter::SetLineSpacing(TLineSpacing spacing) {
    lineSpacing_ = spacing;
    RecomputeLineHeight();
}

void TPagePrinter::RecomputeLineHeight() {
    // The sign of the em height is dropped.
    lineHeight_ = LineHeightFor(std::abs(measurer_->EmPx()));
}

// Integer steps: an em of 25 gives 12 at half, 37 at one and a half, and 50 at double.
int TPagePrinter::LineHeightFor(int emPx) const {
    switch (lineSpacing_) {
        case TLineSpacing::lsHalfSpace:
            return emPx / 2;
        case TLineSpacing::lsSingleSpace:
            break;
        case TLineSpacing::lsSingleAndAHalf:
            return emPx + emPx / 2;
        case TLineSpacing::lsDoubleSpace:
            return 2 * emPx;
    }
    return emPx;
}

int TPagePrinter::LineHeightOf(const TFont& font) const {
    // As SetFont would make it, without switching the measurer.
    return LineHeightFor(EmHeightPx(font.size, Metrics().dpiY));
}

// --- formats ----------------------------------------------------------------

void TPagePrinter::SetHeaderFormat(std::u32string_view format) {
    // Normalised with the current separator and default column width, without a unit factor.
    headerFormat_ = NormaliseFormat(format, tokenSeparator_, defaultColWidth_);
}

void TPagePrinter::SetFooterFormat(std::u32string_view format) {
    footerFormat_ = NormaliseFormat(format, tokenSeparator_, defaultColWidth_);
}

void TPagePrinter::SetTableFormat(std::u32string_view format) {
    tableFormat_ = NormaliseFormat(format, tokenSeparator_, defaultColWidth_);
}

void TPagePrinter::SetFriendlyHeader(std::u32string_view text) {
    friendlyHeader_ = text;
    ApplyFriendly(true);
}

void TPagePrinter::SetFriendlyFooter(std::u32string_view text) {
    friendlyFooter_ = text;
    ApplyFriendly(false);
}

void TPagePrinter::ApplyFriendly(bool header) {
    const std::u32string& text = header ? friendlyHeader_ : friendlyFooter_;
    // A document file, when set, is named in place of the output file name.
    const std::string& file = documentFile_.empty() ? filename_ : documentFile_;
    TMacroValues values = CurrentMacroValues(file);
    // Asked only when shown: each may cost a look at the disk or the print system.
    if (text.find(U"&m") != std::u32string::npos)
        values.modified = FileModified(file);
    // The printer is named from the selected index in the printer list; an index out of range or
    // an error leaves it unnamed.
    if (text.find(U"&q") != std::u32string::npos && printer_ != nullptr) {
        try {
            const auto& list = printer_->PrinterList();
            const int index = printer_->SelectedIndex();
            if (index >= 0 && index < static_cast<int>(list.size()))
                values.printer = Utf8ToU32(list[static_cast<size_t>(index)].first);
        } catch (const std::exception&) {
            // no printer to name
        }
    }
    TFriendlyFormat parsed = ParseFriendlyFormat(text, tokenSeparator_, TextAreaWidth(), values);
    if (header) {
        // Assigned directly, not through SetHeader, which would throw away the cells just parsed.
        header_ = std::move(parsed.data);
        headerCells_ = std::move(parsed.cells);
        SetHeaderFormat(parsed.format);
    } else {
        footer_ = std::move(parsed.data);
        footerCells_ = std::move(parsed.cells);
        SetFooterFormat(parsed.format);
    }
}

// --- preview settings ---------------------------------------------------------

void TPagePrinter::SetShowMargins(bool value) {
    showMargins_ = value;
    Invalidate();
}

void TPagePrinter::SetGradientBackground(bool value) {
    gradientBackground_ = value;
    Invalidate();
}

void TPagePrinter::SetShadowColor(TColor value) {
    shadowColor_ = value;
    Invalidate();
}

void TPagePrinter::SetShadowOffset(int value) {
    // An unchanged offset neither recalculates the scroll ranges nor repaints.
    if (value == shadowOffset_) {
        return;
    }
    shadowOffset_ = value;
    UpdateScrollRanges();
    Invalidate();
}

void TPagePrinter::SetZoomPercent(int value) {
    // Any zoom is taken as given; the scroll ranges are recalculated before repainting.
    zoomPercent_ = value;
    UpdateScrollRanges();
    Invalidate();
}

void TPagePrinter::GoToPage(int pageNumber) {
    // An out-of-range number throws only when there are pages; with none, the page number becomes
    // 0 and nothing is notified.
    if (pageNumber >= 1 && pageNumber <= PageCount()) {
        pageNumber_ = pageNumber;
        UpdateScrollRanges();
        Invalidate();
    } else if (PageCount() > 0) {
        throw EPagePrinter("Enter a page number from 1 to " + std::to_string(PageCount()));
    } else {
        pageNumber_ = 0;
    }
}

}  // namespace cvp::pageprinter
