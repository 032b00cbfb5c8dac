#pragma once
// One print system answering many printer objects at once: the printer list,
// the default printer and each printer's defaults are asked for once and
// kept, so that layouts on several threads, each with a printer object of
// its own, see the same printers without asking the server again.

#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "printing/PrinterBackend.h"

namespace cvp::printing {

class SharedPrinterBackend {
public:
    explicit SharedPrinterBackend(std::unique_ptr<PrinterBackend> backend);

    // A backend for one printer object; safe to use while other threads use
    // theirs. It must not outlive this object.
    std::unique_ptr<PrinterBackend> Share();

private:
    class Client;
    struct Kept {
        std::optional<std::vector<std::string>> printers;
        std::optional<std::optional<std::string>> defaultPrinter;
        std::map<std::string, std::optional<TPrinterDefaults>> defaults;
    };

    std::mutex mutex_;
    std::unique_ptr<PrinterBackend> backend_;
    Kept kept_;
};

}  // namespace cvp::printing
