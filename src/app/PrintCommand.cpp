#include <signal.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>

#include "app/Commands.h"
#include "app/LayoutJob.h"
#include "pageprinter/PageRange.h"
#include "printing/TSMPrinter.h"
#include "support/FileChecks.h"

namespace cvp::app {
namespace {

using cvp::pageprinter::TPagePrinter;
using cvp::pageprinter::TPrintProgress;

volatile std::sig_atomic_t interrupted = 0;

void OnInterrupt(int) {
    interrupted = 1;
}

// Ctrl+C cancels the job between sheets (and the hand-over to the queue), so
// that no job half sent and no job file is left behind.
class InterruptGuard {
public:
    InterruptGuard() {
        interrupted = 0;
        struct sigaction action {};
        action.sa_handler = OnInterrupt;
        sigemptyset(&action.sa_mask);
        sigaction(SIGINT, &action, &oldInt_);
        sigaction(SIGTERM, &action, &oldTerm_);
    }
    ~InterruptGuard() {
        sigaction(SIGINT, &oldInt_, nullptr);
        sigaction(SIGTERM, &oldTerm_, nullptr);
    }
    InterruptGuard(const InterruptGuard&) = delete;
    InterruptGuard& operator=(const InterruptGuard&) = delete;

private:
    struct sigaction oldInt_ {};
    struct sigaction oldTerm_ {};
};

class TerminalFeedback : public cvp::pageprinter::TPrintJobFeedback {
public:
    TerminalFeedback(TPagePrinter& pp, std::string file, bool showProgress)
        : pp_(pp), file_(std::move(file)), showProgress_(showProgress) {}

    void ShowProgress(const TPrintProgress& p) override {
        if (showProgress_)
            std::fprintf(stderr, "\rPrinting: page %d of %d", p.sheet, p.sheets);
    }
    void CloseProgress() override {
        if (showProgress_)
            std::fprintf(stderr, "\r%40s\r", "");
    }
    void ProcessMessages() override {
        if (interrupted)
            pp_.CancelPrinting();
    }
    std::optional<std::string> AskPrintFileName() override { return file_; }

private:
    TPagePrinter& pp_;
    std::string file_;
    bool showProgress_;
};

}  // namespace

int RunPrint(const CliOptions& options) {
    const bool toFile = !options.toFile.empty();
    if (toFile && cvp::support::SameFile(options.toFile, options.input))
        return ReportError(options.toFile, "the print file must not be the report itself");
    cvp::printing::TSMPrinter& printer = cvp::printing::GlobalPrinter();
    if (!toFile && printer.PrinterList().empty())
        return ReportError("",
                           "no printer is available (no CUPS server answers, or it has no "
                           "printers)");
    LayoutJob job;
    try {
        job = RunLayout(options);
    } catch (const EFileError& e) {
        return ReportError(e.Path(), e.what());
    } catch (const std::exception& e) {
        return ReportError(options.input, FailureReason(e));
    }
    TPagePrinter& pp = *job.pagePrinter;
    const int count = pp.PageCount();
    std::vector<std::string> pages;
    if (!options.pages.empty()) {
        cvp::pageprinter::ParsePageRange(options.pages, count, pages);
        if (!cvp::pageprinter::PageListInRange(pages, count))
            return ReportError(options.input, "\"" + options.pages +
                                                  "\" is not a valid print range for its " +
                                                  std::to_string(count) + " pages");
    }

    std::string printerName;
    if (int index = printer.SelectedIndex();
        index >= 0 && index < int(printer.PrinterList().size()))
        printerName = printer.PrinterList()[index].first;
    const std::string subject = toFile ? options.toFile : printerName;

    // Refused before anything is queued, with what the queue has instead.
    printer.JobChoices = options.job;
    if (!toFile)
        if (std::optional<cvp::printing::TQueueProfile> profile = printer.CurrentProfile())
            if (std::optional<std::string> why =
                    cvp::printing::UnsupportedChoice(*profile, options.job)) {
                ReportError(printerName, *why);
                return 2;
            }

    const bool showProgress = !options.quiet && ::isatty(STDERR_FILENO);
    TerminalFeedback feedback(pp, options.toFile, showProgress);
    InterruptGuard interrupts;
    printer.ProcessMessages = [&printer] {
        if (interrupted && printer.JobActive())
            printer.AbortJob();
    };
    pp.SetJobFeedback(&feedback);
    pp.SetFilename(options.input);
    pp.SetCopies(options.copies.value_or(1));
    pp.SetCollate(options.collate.value_or(true));
    pp.SetPrintToFile(toFile);
    pp.SetShowProgress(true);
    pp.SetShowCancel(true);
    pp.SetAbortOnCancel(true);
    bool done = false;
    try {
        if (pages.empty()) {
            pp.SetFromPage(0);
            pp.SetToPage(0);
            done = pp.Print();
        } else {
            done = pp.PrintPages(pages);
        }
    } catch (const std::exception& e) {
        printer.ProcessMessages = nullptr;
        return ReportError(subject, FailureReason(e));
    }
    printer.ProcessMessages = nullptr;
    if (!done || interrupted)
        return ReportError(subject, "printing cancelled");
    if (!toFile && options.job.hold && !options.quiet && printer.LastJobId() > 0) {
        // The queue names its jobs printer-number, instance left out.
        const std::string job = printerName.substr(0, printerName.find('/')) + "-" +
                                std::to_string(printer.LastJobId());
        std::fprintf(stderr, "cvpreview: %s is held; release it with: lp -i %s -H resume\n",
                     job.c_str(), job.c_str());
    }
    return 0;
}

}  // namespace cvp::app
