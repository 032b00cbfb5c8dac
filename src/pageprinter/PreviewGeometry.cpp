#include "pageprinter/PreviewGeometry.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

#include "pageprinter/TPagePrinter.h"

namespace cvp::pageprinter {
namespace {

int RoundToInt(double value) {
    double r = std::round(value);
    if (!(r > std::numeric_limits<int>::min())) {  // also NaN
        return std::numeric_limits<int>::min();
    }
    if (r >= std::numeric_limits<int>::max()) {
        return std::numeric_limits<int>::max();
    }
    return static_cast<int>(r);
}

std::optional<int> TruncateToInt(double value) {
    if (!std::isfinite(value) || value <= std::numeric_limits<int>::min() ||
        value >= std::numeric_limits<int>::max()) {
        return std::nullopt;
    }
    return static_cast<int>(std::trunc(value));
}

int ZoomedLength(double pageUnits, int printerDpi, int screenDpi, const TPreviewPage& page) {
    if (page.paper.fallback) {
        return RoundToInt(UnitsToScreenPixels(pageUnits, page.unit, screenDpi) *
                          static_cast<double>(page.zoomPercent) / 100.0);
    }
    const int physicalPx = UnitsToPixels(pageUnits, printerDpi, page.unit);
    return RoundToInt(physicalPx * static_cast<double>(page.zoomPercent) /
                      PrinterToScreenRatio(printerDpi, screenDpi) / 100.0);
}

std::optional<int> ZoomToFitLength(int clientLength, int scrollBar, int shadowOffset, double ratio,
                                   int pagePx) {
    if (pagePx <= 0) {
        return std::nullopt;
    }
    const double room = static_cast<double>(clientLength) - scrollBar - 2.0 * (shadowOffset + 1);
    return TruncateToInt(room * 100.0 * ratio / pagePx);
}

// Sums of screen lengths; absurd zooms saturate instead of wrapping.
int Sum(int64_t a, int64_t b, int64_t c = 0) {
    return static_cast<int>(std::clamp<int64_t>(a + b + c, std::numeric_limits<int>::min(),
                                                std::numeric_limits<int>::max()));
}

int ClampPosition(int wanted, int range, int client) {
    return std::clamp(wanted, 0, std::max(0, Sum(range, -int64_t{client})));
}

}  // namespace

TPreviewPage PreviewPageOf(const TPagePrinter& pp, int screenDpiX, int screenDpiY) {
    TPreviewPage page;
    page.paper = pp.PaperMetrics();
    page.unit = pp.MeasureUnit();
    page.screenDpiX = screenDpiX;
    page.screenDpiY = screenDpiY;
    page.zoomPercent = pp.ZoomPercent();
    page.shadowOffset = pp.ShadowOffset();
    page.marginLeft = pp.MarginLeft();
    page.marginTop = pp.MarginTop();
    page.marginRight = pp.MarginRight();
    page.marginBottom = pp.MarginBottom();
    return page;
}

double PrinterToScreenRatio(int printerDpi, int screenDpi) {
    if (printerDpi <= 0 || screenDpi <= 0) {
        return 1.0;
    }
    return static_cast<double>(printerDpi) / screenDpi;
}

int UnitsToScreenPixels(double units, TMeasureUnit unit, int screenDpi) {
    return UnitsToPixels(units, screenDpi, unit);
}

int UnitsToZoomedPixels(double units, TMeasureUnit unit, int screenDpi, int zoomPercent) {
    return RoundToInt(UnitsToScreenPixels(units, unit, screenDpi) *
                      static_cast<double>(zoomPercent) / 100.0);
}

int ZoomedPageWidth(const TPreviewPage& page) {
    return ZoomedLength(page.paper.pageWidth, page.paper.dpiX, page.screenDpiX, page);
}

int ZoomedPageHeight(const TPreviewPage& page) {
    return ZoomedLength(page.paper.pageHeight, page.paper.dpiY, page.screenDpiY, page);
}

TPreviewLayout LayoutPreview(const TPreviewPage& page, int paintWidth, int paintHeight) {
    const int pw = ZoomedPageWidth(page);
    const int ph = ZoomedPageHeight(page);
    const int s = page.shadowOffset;
    auto zoomedX = [&](double units) {
        return UnitsToZoomedPixels(units, page.unit, page.screenDpiX, page.zoomPercent);
    };
    auto zoomedY = [&](double units) {
        return UnitsToZoomedPixels(units, page.unit, page.screenDpiY, page.zoomPercent);
    };

    TPreviewLayout layout;
    TPreviewRect& sheet = layout.sheet;
    sheet.left = Sum(paintWidth, -int64_t{pw}) / 2;
    sheet.top = Sum(paintHeight, -int64_t{ph}) / 2;
    sheet.right = Sum(sheet.left, pw);
    sheet.bottom = Sum(sheet.top, ph);
    if (s > 0) {
        layout.hasShadow = true;
        layout.shadowRight = {sheet.right, Sum(sheet.top, s), Sum(sheet.right, s),
                              Sum(sheet.bottom, s)};
        layout.shadowBottom = {Sum(sheet.left, s), sheet.bottom, sheet.right, Sum(sheet.bottom, s)};
    }
    layout.recording = {Sum(sheet.left, zoomedX(page.paper.offsetLeft), 1),
                        Sum(sheet.top, zoomedY(page.paper.offsetTop), 1), Sum(sheet.right, 1),
                        Sum(sheet.bottom, 1)};
    layout.margins = {Sum(sheet.left, zoomedX(page.marginLeft)),
                      Sum(sheet.top, zoomedY(page.marginTop)),
                      Sum(sheet.right, -int64_t{zoomedX(page.marginRight)}),
                      Sum(sheet.bottom, -int64_t{zoomedY(page.marginBottom)})};
    return layout;
}

TScrollRanges ScrollRangesOf(const TPreviewPage& page) {
    const int64_t spare = 2 * (int64_t{page.shadowOffset} + 1);
    return {Sum(ZoomedPageWidth(page), spare), Sum(ZoomedPageHeight(page), spare)};
}

TScrollPositions ScrollPositionsFor(TZoomLocation location, TScrollRanges ranges, int clientWidth,
                                    int clientHeight) {
    TScrollPositions pos;
    if (location != TZoomLocation::zlTopLeft) {
        pos.horizontal = ClampPosition(Sum(ranges.horizontal, -int64_t{clientWidth}) / 2,
                                       ranges.horizontal, clientWidth);
    }
    if (location == TZoomLocation::zlCenter) {
        pos.vertical = ClampPosition(Sum(ranges.vertical, -int64_t{clientHeight}) / 2,
                                     ranges.vertical, clientHeight);
    }
    return pos;
}

std::optional<int> ZoomToWidthPercent(const TPreviewPage& page, int clientWidth,
                                      int verticalScrollBarWidth) {
    return ZoomToFitLength(clientWidth, verticalScrollBarWidth, page.shadowOffset,
                           PrinterToScreenRatio(page.paper.dpiX, page.screenDpiX),
                           UnitsToPixels(page.paper.pageWidth, page.paper.dpiX, page.unit));
}

std::optional<int> ZoomToHeightPercent(const TPreviewPage& page, int clientHeight,
                                       int horizontalScrollBarHeight) {
    return ZoomToFitLength(clientHeight, horizontalScrollBarHeight, page.shadowOffset,
                           PrinterToScreenRatio(page.paper.dpiY, page.screenDpiY),
                           UnitsToPixels(page.paper.pageHeight, page.paper.dpiY, page.unit));
}

std::optional<int> ZoomToFitPercent(const TPreviewPage& page, int clientWidth, int clientHeight,
                                    int verticalScrollBarWidth, int horizontalScrollBarHeight) {
    // The sheet's proportions at full size: at the current zoom they could
    // be 0 x 0 and the choice impossible.
    TPreviewPage full = page;
    full.zoomPercent = 100;
    const int pw = ZoomedPageWidth(full);
    const int ph = ZoomedPageHeight(full);
    if (pw <= 0 || ph <= 0 || clientWidth <= 0 || clientHeight <= 0) {
        return std::nullopt;
    }
    if (static_cast<double>(pw) / ph > static_cast<double>(clientWidth) / clientHeight) {
        return ZoomToWidthPercent(page, clientWidth, verticalScrollBarWidth);
    }
    return ZoomToHeightPercent(page, clientHeight, horizontalScrollBarHeight);
}

TZoomChoice ParseZoomText(std::string_view text) {
    TZoomChoice choice;
    std::string rest(text);
    if (auto percentSign = rest.find('%'); percentSign != std::string::npos) {
        rest.erase(percentSign, 1);
    }
    // A whole number, blanks allowed before it only.
    size_t i = rest.find_first_not_of(' ');
    if (i != std::string::npos) {
        bool negative = false;
        if (rest[i] == '+' || rest[i] == '-') {
            negative = rest[i] == '-';
            ++i;
        }
        long long value = 0;
        bool digits = false;
        bool ok = true;
        for (; i < rest.size(); ++i) {
            if (rest[i] < '0' || rest[i] > '9') {
                ok = false;
                break;
            }
            digits = true;
            value = value * 10 + (rest[i] - '0');
            if (value > std::numeric_limits<int>::max()) {
                ok = false;
                break;
            }
        }
        if (ok && digits && !negative && value > 0) {
            choice.percent = static_cast<int>(value);
        }
    }
    if (text == kZoomWholePage) {
        choice.fit = TZoomFit::zfWholePage;
    } else if (text == kZoomTextWidth) {
        choice.fit = TZoomFit::zfTextWidth;
    }
    return choice;
}

std::string ZoomText(int percent) {
    return std::to_string(percent) + "%";
}

int ZoomInStep(int percent) {
    return percent + 10;
}

std::optional<int> ZoomOutStep(int percent) {
    if (percent > 10) {
        return percent - 10;
    }
    return std::nullopt;
}

std::optional<int> NextPageOf(int pageNumber, int pageCount) {
    if (pageNumber < pageCount) {
        return pageNumber + 1;
    }
    return std::nullopt;
}

std::optional<int> PreviousPageOf(int pageNumber) {
    if (pageNumber > 1) {
        return pageNumber - 1;
    }
    return std::nullopt;
}

}  // namespace cvp::pageprinter
