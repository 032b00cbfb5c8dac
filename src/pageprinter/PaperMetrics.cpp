#include "pageprinter/PaperMetrics.h"

#include <cmath>
#include <limits>

namespace cvp::pageprinter {

TPaperMetrics FallbackPaperMetrics(TMeasureUnit unit) {
    TPaperMetrics m;
    m.fallback = true;
    if (unit == TMeasureUnit::muInches) {
        m.pageWidth = 8.5;
        m.pageHeight = 11;
        m.offsetLeft = m.offsetTop = 0.25;
        m.deviceWidth = 8;
        m.deviceHeight = 10.5;
    } else {
        m.pageWidth = 210;
        m.pageHeight = 297;
        m.offsetLeft = m.offsetTop = 6;
        m.deviceWidth = 198;
        m.deviceHeight = 284;
    }
    return m;
}

TPaperMetrics PaperMetricsOf(const cvp::printing::TDeviceCaps& caps, TMeasureUnit unit) {
    if (caps.logPixelsX <= 0 || caps.logPixelsY <= 0) {
        return FallbackPaperMetrics(unit);
    }
    TPaperMetrics m;
    m.dpiX = caps.logPixelsX;
    m.dpiY = caps.logPixelsY;
    m.pageWidth = PixelsToUnits(caps.physicalWidth, m.dpiX, unit);
    m.pageHeight = PixelsToUnits(caps.physicalHeight, m.dpiY, unit);
    m.offsetLeft = PixelsToUnits(caps.physicalOffsetX, m.dpiX, unit);
    m.offsetTop = PixelsToUnits(caps.physicalOffsetY, m.dpiY, unit);
    m.deviceWidth = m.pageWidth - 2 * m.offsetLeft;
    m.deviceHeight = m.pageHeight - 2 * m.offsetTop;
    return m;
}

TPaperMetrics PaperMetricsOf(const std::optional<cvp::printing::TDeviceCaps>& caps,
                             TMeasureUnit unit) {
    return caps ? PaperMetricsOf(*caps, unit) : FallbackPaperMetrics(unit);
}

int UnitsToPixels(double units, int dpi, TMeasureUnit unit) {
    double inches = unit == TMeasureUnit::muMillimeters ? units / kMillimetersPerInch : units;
    double px = std::round(inches * dpi);
    if (!(px > std::numeric_limits<int>::min())) {  // also NaN
        return std::numeric_limits<int>::min();
    }
    if (px >= std::numeric_limits<int>::max()) {
        return std::numeric_limits<int>::max();
    }
    return static_cast<int>(px);
}

double PixelsToUnits(int pixels, int dpi, TMeasureUnit unit) {
    if (pixels <= 0 || dpi <= 0) {
        return 0;
    }
    double inches = static_cast<double>(pixels) / dpi;
    return unit == TMeasureUnit::muMillimeters ? inches * kMillimetersPerInch : inches;
}

double ConvertUnits(double value, TMeasureUnit from, TMeasureUnit to) {
    if (from == to) {
        return value;
    }
    return to == TMeasureUnit::muMillimeters ? value * kMillimetersPerInch
                                             : value / kMillimetersPerInch;
}

}  // namespace cvp::pageprinter
