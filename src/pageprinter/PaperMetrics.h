#pragma once
// Paper geometry in measure units, from a printer's capabilities or from the
// fixed page used when no printer can be queried.

#include <optional>

#include "pageprinter/PagePrinterTypes.h"
#include "printing/PrinterBackend.h"

namespace cvp::pageprinter {

inline constexpr double kMillimetersPerInch = 25.4;
inline constexpr int kFallbackDpi = 300;

struct TPaperMetrics {
    double pageWidth = 0;  // in the measure unit
    double pageHeight = 0;
    double offsetLeft = 0;  // the right offset is taken to be the same
    double offsetTop = 0;   // and so is the bottom one
    double deviceWidth = 0;
    double deviceHeight = 0;
    int dpiX = kFallbackDpi;
    int dpiY = kFallbackDpi;
    bool fallback = false;
};

// Letter paper in inch mode, A4 in millimetre mode, 300 dots per inch.
TPaperMetrics FallbackPaperMetrics(TMeasureUnit unit);
TPaperMetrics PaperMetricsOf(const cvp::printing::TDeviceCaps& caps, TMeasureUnit unit);
// Capabilities usable for layout, or the fallback page.
TPaperMetrics PaperMetricsOf(const std::optional<cvp::printing::TDeviceCaps>& caps,
                             TMeasureUnit unit);

// Rounded to the nearest pixel; saturates at the int range.
int UnitsToPixels(double units, int dpi, TMeasureUnit unit);
double PixelsToUnits(int pixels, int dpi, TMeasureUnit unit);
// Millimetres to inches or back, for a change of measure unit.
double ConvertUnits(double value, TMeasureUnit from, TMeasureUnit to);

}  // namespace cvp::pageprinter
