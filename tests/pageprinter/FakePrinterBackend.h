#pragma once
// A print system with one printer of exactly known capabilities, or none.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "printing/PrinterBackend.h"
#include "printing/TSMPrinter.h"

namespace cvp::pageprinter::testing {

class FakePrinterBackend : public cvp::printing::PrinterBackend {
public:
    explicit FakePrinterBackend(std::optional<cvp::printing::TDeviceCaps> caps) : caps_(caps) {}
    std::vector<std::string> ListPrinters() override {
        return caps_ ? std::vector<std::string>{"Fake"} : std::vector<std::string>{};
    }
    std::optional<std::string> DefaultPrinter() override {
        return caps_ ? std::optional<std::string>("Fake") : std::nullopt;
    }
    std::optional<cvp::printing::TPrinterDefaults> LoadDefaults(const std::string&) override {
        if (!caps_) {
            return std::nullopt;
        }
        cvp::printing::TPrinterDefaults defaults;
        defaults.caps = *caps_;
        return defaults;
    }
    std::optional<cvp::printing::TPrinterState> QueryState(const std::string&) override {
        return cvp::printing::TPrinterState{};
    }

private:
    std::optional<cvp::printing::TDeviceCaps> caps_;
};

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

inline std::unique_ptr<cvp::printing::TSMPrinter> MakePrinter(
    std::optional<cvp::printing::TDeviceCaps> caps) {
    return std::make_unique<cvp::printing::TSMPrinter>(std::make_unique<FakePrinterBackend>(caps));
}

}  // namespace cvp::pageprinter::testing
