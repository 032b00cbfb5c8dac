// How often measuring the page reaches the print system: once per selection
// or reload of the printer list, however often the page is measured.

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "helpers/FakePrinterBackend.h"
#include "pageprinter/TPagePrinter.h"
#include "printing/CupsPrinterBackend.h"

namespace cvp::pageprinter {
namespace {

using cvp::printing::PrinterBackend;
using cvp::printing::TPrinterDefaults;
using cvp::printing::TPrinterState;
using cvp::printing::TSMPrinter;
using cvp::test::FakePrinterBackend;

// Counts what the printer object asks of the print system behind it.
class CountingBackend : public PrinterBackend {
public:
    explicit CountingBackend(std::unique_ptr<PrinterBackend> inner) : inner_(std::move(inner)) {}
    std::vector<std::string> ListPrinters() override {
        ++asked.list;
        return inner_->ListPrinters();
    }
    std::optional<std::string> DefaultPrinter() override {
        ++asked.defaults;
        return inner_->DefaultPrinter();
    }
    std::optional<TPrinterDefaults> LoadDefaults(const std::string& name) override {
        ++asked.settings;
        return inner_->LoadDefaults(name);
    }
    std::optional<TPrinterState> QueryState(const std::string& name) override {
        return inner_->QueryState(name);
    }
    std::optional<cvp::printing::TPrinterInfo> QueryInfo(const std::string& name) override {
        return inner_->QueryInfo(name);
    }

    struct Asked {
        int list = 0, defaults = 0, settings = 0;
        bool operator==(const Asked&) const = default;
    } asked;

private:
    std::unique_ptr<PrinterBackend> inner_;
};

// What a paint and a layout pass ask of the page model, many times over.
void MeasureOften(TPagePrinter& pp) {
    long long sum = 0;
    for (int i = 0; i < 50; ++i) {
        sum += static_cast<long long>(pp.PageWidth() + pp.TextAreaHeight()) + pp.LeftMarginPx() +
               pp.TopMarginPx() + pp.PrintableWidthPx() + pp.PrintableHeightPx() + pp.DpiX() +
               pp.UnitsToPixelsY(1) + static_cast<int>(pp.Orientation());
    }
    EXPECT_GT(sum, 0);
    pp.BeginDoc();
    for (int i = 0; i < 20; ++i) {
        pp.WriteLine(U"Ledger line");
    }
    pp.EndDoc();
}

std::unique_ptr<PrinterBackend> Fake(const std::function<void(FakePrinterBackend&)>& setup) {
    auto fake = std::make_unique<FakePrinterBackend>();
    setup(*fake);
    return fake;
}

class ScopedCupsServer {
public:
    explicit ScopedCupsServer(const std::string& value) {
        if (const char* old = std::getenv("CUPS_SERVER")) {
            old_ = old;
        }
        setenv("CUPS_SERVER", value.c_str(), 1);
    }
    ~ScopedCupsServer() {
        if (old_) {
            setenv("CUPS_SERVER", old_->c_str(), 1);
        } else {
            unsetenv("CUPS_SERVER");
        }
    }

private:
    std::optional<std::string> old_;
};

}  // namespace

TEST(PrinterLookup, OncePerSelectionOrReloadNotPerMeasurement) {
    char dir[] = "/tmp/cvp-nocups-XXXXXX";
    ASSERT_NE(mkdtemp(dir), nullptr);
    ScopedCupsServer noServer(std::string(dir) + "/cups.sock");

    const struct {
        const char* name;
        std::function<std::unique_ptr<PrinterBackend>()> backend;
    } cases[] = {
        {"no printers", [] { return Fake([](FakePrinterBackend&) {}); }},
        {"no CUPS server", [] { return std::make_unique<cvp::printing::CupsPrinterBackend>(); }},
        {"printers without a default",
         [] {
             return Fake([](FakePrinterBackend& f) {
                 f.AddPrinter("Alpha", FakePrinterBackend::A4());
                 f.AddPrinter("Beta", FakePrinterBackend::Letter());
             });
         }},
        {"a printer whose driver reports nothing",
         [] {
             return Fake([](FakePrinterBackend& f) {
                 f.AddPrinter("Mute", std::nullopt);
                 f.defaultPrinter = "Mute";
             });
         }},
        {"a default printer",
         [] {
             return Fake([](FakePrinterBackend& f) {
                 f.AddPrinter("Laser", FakePrinterBackend::Letter());
                 f.defaultPrinter = "Laser";
             });
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto counting = std::make_unique<CountingBackend>(c.backend());
        const CountingBackend::Asked& asked = counting->asked;
        TSMPrinter printer(std::move(counting));
        TPagePrinter pp(&printer);
        // Measuring again after each step asks nothing more.
        auto settled = [&] {
            MeasureOften(pp);
            CountingBackend::Asked then = asked;
            MeasureOften(pp);
            EXPECT_EQ(asked, then);
            return then;
        };
        CountingBackend::Asked first = settled();
        EXPECT_EQ(first.list, 1);
        EXPECT_LE(first.defaults, 1);
        // The selection's own settings and, without them, the page's.
        EXPECT_LE(first.settings, 2);

        printer.ReloadPrinterList();
        CountingBackend::Asked reloaded = settled();
        EXPECT_LE(reloaded.list, first.list + 1);
        EXPECT_LE(reloaded.defaults, first.defaults + 1);
        EXPECT_LE(reloaded.settings, first.settings + 1);

        try {
            printer.SetSelectedIndex(-1);
        } catch (const cvp::printing::ESMPrinter&) {
            // nothing to select
        }
        CountingBackend::Asked selected = settled();
        EXPECT_LE(selected.defaults, reloaded.defaults + 2)
            << "the selection and the read after it";
    }
    rmdir(dir);
}

}  // namespace cvp::pageprinter
