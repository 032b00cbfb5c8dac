// Times the stages of a text-to-PDF run in process, so that the harness can
// tell the layout pass from the PDF conversion.
//
// usage: cvp_bench [--runs N] [--layout-only] [--find TEXT] FILE
// Prints one "name value" pair per line: medians in milliseconds, the page
// count, the peak resident memory in kilobytes.

#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/CommandLine.h"
#include "app/LayoutJob.h"
#include "document/DocumentReader.h"
#include "pageprinter/PageSearch.h"
#ifdef CVP_BENCH_HAVE_PDF_EXPORT
#include "document/DocumentPdfExport.h"
#endif

namespace {

using Clock = std::chrono::steady_clock;

double MillisecondsSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

long PeakRssKb() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

int Usage() {
    std::fputs("usage: cvp_bench [--runs N] [--layout-only] [--find TEXT] FILE\n", stderr);
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    int runs = 3;
    bool layoutOnly = false;
    std::string input;
    std::u32string findText;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--runs" && i + 1 < argc) {
            runs = std::max(1, std::atoi(argv[++i]));
        } else if (arg == "--layout-only") {
            layoutOnly = true;
        } else if (arg == "--find" && i + 1 < argc) {
            // ASCII is enough for a benchmark's word.
            for (const char* c = argv[++i]; *c; ++c)
                findText.push_back(char32_t(static_cast<unsigned char>(*c)));
        } else if (!arg.empty() && arg[0] != '-' && input.empty()) {
            input = arg;
        } else {
            return Usage();
        }
    }
    if (input.empty())
        return Usage();

    cvp::app::CliOptions options;
    options.action = cvp::app::Action::Pdf;
    options.input = input;
    options.quiet = true;

    std::vector<double> readMs, layoutMs, exportMs, findMs;
    int pages = 0;
    size_t matches = 0;
    try {
        for (int run = 0; run < runs; ++run) {
            auto start = Clock::now();
            {
                // Freed before the layout, which reads the file again.
                auto lines = cvp::document::ReadDocumentFile(input);
                readMs.push_back(MillisecondsSince(start));
            }

            start = Clock::now();
            cvp::app::LayoutJob job = cvp::app::RunLayout(options);
            layoutMs.push_back(MillisecondsSince(start));
            pages = job.pagePrinter->PageCount();
            if (!findText.empty()) {
                // Every match on every page, as the find bar's search does it.
                start = Clock::now();
                const cvp::pageprinter::TPageSearch search(findText, {});
                matches = 0;
                for (int n = 1; n <= pages; ++n)
                    matches += search.FindInPage(n, job.pagePrinter->PageGraphic(n)->bytes).size();
                findMs.push_back(MillisecondsSince(start));
            }
            if (layoutOnly)
                continue;
#ifdef CVP_BENCH_HAVE_PDF_EXPORT
            const std::string pdf = "/tmp/cvp_bench." + std::to_string(::getpid()) + ".pdf";
            cvp::document::PdfExportSettings settings;
            settings.title = input;
            start = Clock::now();
            cvp::document::ExportDocumentToPDF(*job.pagePrinter, pdf, settings);
            exportMs.push_back(MillisecondsSince(start));
            ::unlink(pdf.c_str());
#endif
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "cvp_bench: %s: %s\n", input.c_str(), e.what());
        return 1;
    }
    std::printf("pages %d\n", pages);
    std::printf("read_ms %.1f\n", Median(readMs));
    std::printf("layout_ms %.1f\n", Median(layoutMs));
    if (!exportMs.empty())
        std::printf("export_ms %.1f\n", Median(exportMs));
    if (!findMs.empty()) {
        std::printf("find_ms %.1f\n", Median(findMs));
        std::printf("find_matches %zu\n", matches);
    }
    std::printf("peak_rss_kb %ld\n", PeakRssKb());
    return 0;
}
