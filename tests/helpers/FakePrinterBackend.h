#pragma once
// A print system that answers whatever a test sets up: printers a real
// server cannot produce (no default while printers exist, a printer whose
// driver reports no settings, odd resolutions). Header-only.
//
//   auto fake = std::make_unique<cvp::test::FakePrinterBackend>();
//   fake->AddPrinter("Laser", cvp::test::FakePrinterBackend::A4(600));
//   auto* backend = fake.get();  // stays valid while the printer lives
//   cvp::printing::TSMPrinter printer(std::move(fake));

#include <cmath>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "printing/PrinterBackend.h"

namespace cvp::test {

class FakePrinterBackend : public cvp::printing::PrinterBackend {
public:
    using TDeviceCaps = cvp::printing::TDeviceCaps;
    using TPrinterDefaults = cvp::printing::TPrinterDefaults;
    using TPrinterState = cvp::printing::TPrinterState;
    using TPrinterInfo = cvp::printing::TPrinterInfo;

    // A page of the given size and margins in points at the given resolution.
    static TPrinterDefaults Page(double widthPt, double heightPt, double leftPt, double topPt,
                                 int dpiX, int dpiY, std::string mediaName) {
        auto px = [](double pt, int dpi) { return static_cast<int>(std::lround(pt * dpi / 72.0)); };
        TPrinterDefaults d;
        d.caps.logPixelsX = dpiX;
        d.caps.logPixelsY = dpiY;
        d.caps.physicalWidth = px(widthPt, dpiX);
        d.caps.physicalHeight = px(heightPt, dpiY);
        d.caps.physicalOffsetX = px(leftPt, dpiX);
        d.caps.physicalOffsetY = px(topPt, dpiY);
        d.mediaName = std::move(mediaName);
        return d;
    }
    static TPrinterDefaults A4(int dpi = 600) {
        return Page(595, 842, 18, 36, dpi, dpi, "iso_a4_210x297mm");
    }
    static TPrinterDefaults Letter(int dpi = 600) {
        return Page(612, 792, 18, 36, dpi, dpi, "na_letter_8.5x11in");
    }

    // A printer; without defaults its driver reports no settings.
    void AddPrinter(const std::string& name, std::optional<TPrinterDefaults> defaults) {
        printers.push_back(name);
        if (defaults) {
            this->defaults[name] = *defaults;
        }
    }

    std::vector<std::string> ListPrinters() override {
        ++listCalls;
        return printers;
    }
    std::optional<std::string> DefaultPrinter() override {
        ++defaultCalls;
        return defaultPrinter;
    }
    std::optional<TPrinterDefaults> LoadDefaults(const std::string& name) override {
        ++loadCalls;
        auto it = defaults.find(name);
        if (it == defaults.end()) {
            return std::nullopt;
        }
        return it->second;
    }
    std::optional<TPrinterState> QueryState(const std::string& name) override {
        auto it = states.find(name);
        if (it == states.end()) {
            return std::nullopt;
        }
        return it->second;
    }
    std::optional<TPrinterInfo> QueryInfo(const std::string& name) override {
        auto it = infos.find(name);
        if (it == infos.end()) {
            return std::nullopt;
        }
        return it->second;
    }

    std::vector<std::string> printers;
    std::optional<std::string> defaultPrinter;
    std::map<std::string, TPrinterDefaults> defaults;
    std::map<std::string, TPrinterState> states;
    std::map<std::string, TPrinterInfo> infos;
    int listCalls = 0;
    int defaultCalls = 0;
    int loadCalls = 0;
};

}  // namespace cvp::test
