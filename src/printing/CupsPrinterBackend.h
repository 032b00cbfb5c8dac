#pragma once
// The print system behind the program's printer: the CUPS server named by
// CUPS_SERVER (or the client configuration), reached through libcups.

#include "printing/PrinterBackend.h"

namespace cvp::printing {

class CupsPrinterBackend : public PrinterBackend {
public:
    // A server that does not answer within this time counts as absent.
    static constexpr int kTimeoutMs = 5000;

    CupsPrinterBackend();

    std::vector<std::string> ListPrinters() override;
    std::optional<std::string> DefaultPrinter() override;
    std::optional<TPrinterDefaults> LoadDefaults(const std::string& name) override;
    std::optional<TPrinterState> QueryState(const std::string& name) override;
};

}  // namespace cvp::printing
