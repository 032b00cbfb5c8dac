#include <malloc.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include "app/Commands.h"
#include "app/PdfJob.h"
#include "printing/PrintSystem.h"
#include "printing/SharedPrinterBackend.h"
#include "printing/TSMPrinter.h"

namespace cvp::app {
namespace {

namespace fs = std::filesystem;

// OUTDIR/NAME.pdf for each file, NAME its name without the last extension.
// A second file of the same NAME gets no name: writing over the first one's
// PDF would lose it silently, and a made-up name would be found by no script.
std::vector<std::optional<std::string>> OutputNames(const CliOptions& options,
                                                    std::vector<std::string>& clashes) {
    std::vector<std::optional<std::string>> names;
    std::map<std::string, size_t> taken;
    for (size_t i = 0; i < options.inputs.size(); ++i) {
        const std::string name = fs::path(options.inputs[i]).filename().stem().string();
        const std::string output = (fs::path(options.output) / (name + ".pdf")).string();
        const auto [it, inserted] = taken.try_emplace(output, i);
        if (inserted) {
            names.emplace_back(output);
            clashes.emplace_back();
        } else {
            names.emplace_back();
            clashes.push_back(output + " is already the PDF of " + options.inputs[it->second]);
        }
    }
    return names;
}

// Each file allocates and frees the same few hundred kilobytes (font tables,
// deflate state, pages). By default glibc hands such blocks back to the
// kernel at once and faults them in again for the next file: a quarter of a
// batch's time. Keeping them costs well under a megabyte of peak.
void KeepFreedMemoryForTheNextFile() {
    constexpr int kTrimThreshold = 64 << 20;
    constexpr int kMmapThreshold = 32 << 20;
    mallopt(M_TRIM_THRESHOLD, kTrimThreshold);
    mallopt(M_MMAP_THRESHOLD, kMmapThreshold);
}

void MakeFolder(const std::string& folder) {
    std::error_code ec;
    if (fs::exists(folder, ec) && !fs::is_directory(folder, ec))
        throw EFileError(folder, "not a folder");
    fs::create_directories(folder, ec);
    if (ec)
        throw EFileError(folder, ec.message());
}

// Reports once a printer that is missing, rather than once for each file.
void CheckPrinter(const CliOptions& options, cvp::printing::SharedPrinterBackend& backend) {
    if (options.noPrinter || !options.printer)
        return;
    cvp::printing::TSMPrinter printer(backend.Share());
    for (const auto& [name, device] : printer.PrinterList())
        if (name == *options.printer || device.Device == *options.printer)
            return;
    throw EFileError(*options.printer, "no such printer");
}

int SaveOne(const CliOptions& options, size_t index, const std::optional<std::string>& output,
            const std::string& clash, cvp::printing::SharedPrinterBackend& backend) {
    if (!output)
        return ReportError(options.inputs[index], clash);
    CliOptions file = options;
    file.input = options.inputs[index];
    file.inputs.clear();
    // A printer object of its own: a layout sets its orientation and title.
    cvp::printing::TSMPrinter printer(backend.Share());
    PdfJobSetup setup;
    setup.layout.printer = &printer;
    setup.layout.progress = false;
    return SavePdf(file, *output, setup);
}

}  // namespace

int RunPdfDir(const CliOptions& options) {
    cvp::printing::SharedPrinterBackend backend(cvp::printing::MakePrinterBackend());
    try {
        MakeFolder(options.output);
        CheckPrinter(options, backend);
    } catch (const EFileError& e) {
        return ReportError(e.Path(), e.what());
    }
    std::vector<std::string> clashes;
    const auto outputs = OutputNames(options, clashes);
    const size_t count = options.inputs.size();
    const bool showProgress = !options.quiet && ::isatty(STDERR_FILENO);
    if (count > 1)
        KeepFreedMemoryForTheNextFile();

    std::atomic<size_t> next = 0;
    std::atomic<bool> failed = false;
    std::mutex progressMutex;
    size_t finished = 0;
    // Each file is laid out and converted on one thread: the files keep the
    // cores busy, not a second thread per file.
    auto work = [&]() {
        for (size_t i = next++; i < count; i = next++) {
            int status = 1;
            try {
                status = SaveOne(options, i, outputs[i], clashes[i], backend);
            } catch (const std::exception& e) {
                ReportError(options.inputs[i], FailureReason(e));
            }
            if (status != 0)
                failed = true;
            std::lock_guard lock(progressMutex);
            ++finished;
            if (showProgress && status == 0)
                std::fprintf(stderr, "Saved %s (%zu of %zu)\n", outputs[i]->c_str(), finished,
                             count);
        }
    };
    const size_t threads =
        std::min<size_t>(count, std::max(1u, std::thread::hardware_concurrency()));
    std::vector<std::jthread> pool;
    for (size_t t = 1; t < threads; ++t)
        pool.emplace_back(work);
    work();
    pool.clear();
    return failed ? 1 : 0;
}

}  // namespace cvp::app
