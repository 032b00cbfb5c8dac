// The command line's print system: CUPS, loaded from its module only once a
// server may answer. A run with no server to ask, as most --pdf runs are,
// never loads libcups and the many libraries it needs.

#include <dlfcn.h>

#include <cstdio>
#include <mutex>
#include <string>

#include "app/ModuleLoader.h"
#include "printing/ESMPrinter.h"
#include "printing/PrintServerProbe.h"
#include "printing/PrintSystem.h"

namespace cvp::printing {

namespace {

constexpr const char* kCupsModule = "libcvpreview-cups.so";

struct CupsModule {
    PrinterBackend* (*backend)() = nullptr;
    PrintQueue* (*queue)() = nullptr;
    std::string why;  // why it could not be loaded
};

const CupsModule& LoadCupsModule() {
    static const CupsModule loaded = [] {
        CupsModule cups;
        void* module = cvp::app::LoadModule(kCupsModule, &cups.why);
        if (module == nullptr)
            return cups;
        cups.backend = reinterpret_cast<PrinterBackend* (*)()>(::dlsym(module, "cvp_cups_backend"));
        cups.queue = reinterpret_cast<PrintQueue* (*)()>(::dlsym(module, "cvp_cups_queue"));
        if (cups.backend == nullptr || cups.queue == nullptr)
            cups.why = "it has no print system";
        return cups;
    }();
    return loaded;
}

// Answers as CUPS answers when no server is reached, until one may be.
class OnDemandBackend : public PrinterBackend {
public:
    std::vector<std::string> ListPrinters() override {
        PrinterBackend* cups = Cups();
        return cups ? cups->ListPrinters() : std::vector<std::string>{};
    }
    std::optional<std::string> DefaultPrinter() override {
        PrinterBackend* cups = Cups();
        return cups ? cups->DefaultPrinter() : std::nullopt;
    }
    std::optional<TPrinterDefaults> LoadDefaults(const std::string& name) override {
        PrinterBackend* cups = Cups();
        return cups ? cups->LoadDefaults(name) : std::nullopt;
    }
    std::optional<TPrinterState> QueryState(const std::string& name) override {
        PrinterBackend* cups = Cups();
        return cups ? cups->QueryState(name) : std::nullopt;
    }
    std::optional<TPrinterInfo> QueryInfo(const std::string& name) override {
        PrinterBackend* cups = Cups();
        return cups ? cups->QueryInfo(name) : std::nullopt;
    }

private:
    PrinterBackend* Cups() {
        std::lock_guard lock(mutex_);
        if (!cups_ && PrintServerMayAnswer()) {
            const CupsModule& module = LoadCupsModule();
            if (module.backend != nullptr) {
                cups_.reset(module.backend());
            } else if (!told_) {
                // Said once; the run goes on as on a machine without a server.
                told_ = true;
                std::fprintf(stderr, "cvpreview: cannot load %s: %s\n", kCupsModule,
                             module.why.c_str());
            }
        }
        return cups_.get();
    }

    std::mutex mutex_;
    std::unique_ptr<PrinterBackend> cups_;
    bool told_ = false;
};

}  // namespace

std::unique_ptr<PrinterBackend> MakePrinterBackend() {
    return std::make_unique<OnDemandBackend>();
}

std::unique_ptr<PrintQueue> MakePrintQueue() {
    const CupsModule& module = LoadCupsModule();
    if (module.queue == nullptr)
        throw ESMPrinter(std::string("The print system cannot be loaded (") + kCupsModule + ": " +
                         module.why + ")");
    return std::unique_ptr<PrintQueue>(module.queue());
}

}  // namespace cvp::printing
