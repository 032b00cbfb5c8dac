/*
 * Gives each printer object its own Client, and every Client forwards to one backend under one
 * mutex. The printer list, the default printer and each printer's defaults are fetched on the
 * first request and served from kept_ afterwards. State and info are forwarded on every call.
 */
#include "printing/SharedPrinterBackend.h"

namespace cvp::printing {

class SharedPrinterBackend::Client : public PrinterBackend {
public:
    explicit Client(SharedPrinterBackend& shared) : shared_(shared) {}

    std::vector<std::string> ListPrinters() override {
        std::lock_guard lock(shared_.mutex_);
        auto& kept = shared_.kept_.printers;
        if (!kept)
            kept = shared_.backend_->ListPrinters();
        return *kept;
    }
    std::optional<std::string> DefaultPrinter() override {
        std::lock_guard lock(shared_.mutex_);
        // The optional is nested: the outer level records that the server was asked and the inner
        // one holds its answer, so "no default" is kept too.
        auto& kept = shared_.kept_.defaultPrinter;
        if (!kept)
            kept = shared_.backend_->DefaultPrinter();
        return *kept;
    }
    std::optional<TPrinterDefaults> LoadDefaults(const std::string& name) override {
        std::lock_guard lock(shared_.mutex_);
        auto& kept = shared_.kept_.defaults;
        auto it = kept.find(name);
        if (it == kept.end())
            it = kept.emplace(name, shared_.backend_->LoadDefaults(name)).first;
        return it->second;
    }
    // A printer's state changes while it works: asked each time.
    std::optional<TPrinterState> QueryState(const std::string& name) override {
        std::lock_guard lock(shared_.mutex_);
        return shared_.backend_->QueryState(name);
    }
    std::optional<TPrinterInfo> QueryInfo(const std::string& name) override {
        std::lock_guard lock(shared_.mutex_);
        return shared_.backend_->QueryInfo(name);
    }

private:
    SharedPrinterBackend& shared_;
};

SharedPrinterBackend::SharedPrinterBackend(std::unique_ptr<PrinterBackend> backend)
    : backend_(std::move(backend)) {}

std::unique_ptr<PrinterBackend> SharedPrinterBackend::Share() {
    return std::make_unique<Client>(*this);
}

}  // namespace cvp::printing
