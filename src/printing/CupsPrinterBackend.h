#pragma once
// The print system behind the program's printer: the CUPS server named by
// CUPS_SERVER (or the client configuration), reached through libcups.

#include <chrono>
#include <memory>

#include "printing/PrinterBackend.h"

typedef struct _http_s http_t;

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
    std::optional<TPrinterInfo> QueryInfo(const std::string& name) override;

private:
    struct HttpCloser {
        void operator()(http_t* http) const;
    };
    using HttpPtr = std::unique_ptr<http_t, HttpCloser>;
    static constexpr int kSilentRetrySeconds = 30;

    // A connection to a server that answers; empty otherwise.
    HttpPtr Connect();

    std::chrono::steady_clock::time_point silentUntil_{};
};

}  // namespace cvp::printing
