#pragma once
// The print system behind TSMPrinter. The CUPS implementation is the real one;
// tests replace it only where a real print server cannot give the values a
// case needs.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace cvp::printing {

enum class TPrinterOrientation { poPortrait, poLandscape };

// Device capabilities of one printer in portrait, in device pixels.
struct TDeviceCaps {
    int logPixelsX = 0;
    int logPixelsY = 0;
    int physicalWidth = 0;
    int physicalHeight = 0;
    int physicalOffsetX = 0;
    int physicalOffsetY = 0;
    bool operator==(const TDeviceCaps&) const = default;
};

// What the print system reports about a destination's defaults.
struct TPrinterDefaults {
    int copies = 1;
    TPrinterOrientation orientation = TPrinterOrientation::poPortrait;
    TDeviceCaps caps;  // portrait values; the printer swaps them for landscape
    std::string mediaName;
};

// IPP printer-state (3 idle, 4 processing, 5 stopped) and printer-state-reasons.
struct TPrinterState {
    int state = 3;
    std::vector<std::string> reasons;
};

// What the print dialog shows of a destination, as the print system reports
// it; empty texts where it says nothing.
struct TPrinterInfo {
    TPrinterState state;
    // printer-is-accepting-jobs: false once the queue rejects new jobs
    // (cupsreject), whatever its state.
    bool acceptingJobs = true;
    // printer-state-message: the server's or the administrator's words on
    // the state ("Paused for cleaning", a backend's error); often empty.
    std::string stateMessage;
    std::string makeAndModel;
    std::string deviceUri;  // may carry a user name and password
    std::string location;
    std::string info;
};

class PrinterBackend {
public:
    virtual ~PrinterBackend() = default;
    // Printer names in the print system's order; empty when there is no server.
    virtual std::vector<std::string> ListPrinters() = 0;
    // The default printer's name; empty when none can be determined.
    virtual std::optional<std::string> DefaultPrinter() = 0;
    // Driver defaults of a printer; empty when it cannot be opened.
    virtual std::optional<TPrinterDefaults> LoadDefaults(const std::string& name) = 0;
    virtual std::optional<TPrinterState> QueryState(const std::string& name) = 0;
    virtual std::optional<TPrinterInfo> QueryInfo(const std::string& name) = 0;
};

}  // namespace cvp::printing
