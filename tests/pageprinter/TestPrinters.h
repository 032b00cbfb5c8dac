#pragma once
// Printers of exactly known capabilities for the page printer's tests.

#include <memory>
#include <optional>

#include "helpers/FakePrinterBackend.h"
#include "printing/TSMPrinter.h"

namespace cvp::pageprinter::testing {

inline cvp::printing::TDeviceCaps Caps(int dpi, int width, int height, int offsetX, int offsetY) {
    cvp::printing::TDeviceCaps caps;
    caps.logPixelsX = caps.logPixelsY = dpi;
    caps.physicalWidth = width;
    caps.physicalHeight = height;
    caps.physicalOffsetX = offsetX;
    caps.physicalOffsetY = offsetY;
    return caps;
}

// Letter paper at 600 dpi with a 0.17-inch left and 0.2-inch top offset.
inline cvp::printing::TDeviceCaps Letter600() {
    return Caps(600, 5100, 6600, 102, 120);
}

// One default printer with these capabilities, or a print system without printers.
inline std::unique_ptr<cvp::printing::TSMPrinter> MakePrinter(
    std::optional<cvp::printing::TDeviceCaps> caps) {
    auto fake = std::make_unique<cvp::test::FakePrinterBackend>();
    if (caps) {
        cvp::printing::TPrinterDefaults defaults;
        defaults.caps = *caps;
        fake->AddPrinter("Fake", defaults);
        fake->defaultPrinter = "Fake";
    }
    return std::make_unique<cvp::printing::TSMPrinter>(std::move(fake));
}

}  // namespace cvp::pageprinter::testing
