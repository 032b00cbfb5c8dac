// The print job: the recorded pages replayed onto the printer, sheet by
// sheet, with the copies made here.
#include <algorithm>
#include <limits>

#include "pageprinter/PageRange.h"
#include "pageprinter/SheetPlan.h"
#include "pageprinter/TPagePrinter.h"
#include "support/FileChecks.h"
#include "support/TextFields.h"

namespace cvp::pageprinter {

using cvp::printing::ESMPrinter;
using cvp::printing::TSMPrinter;

namespace {

const char* const kCancelled = "Printing Cancelled";
const char* const kFinish = "<FINISH>";

}  // namespace

bool TPagePrinter::Print() {
    if (Printing())
        EndDoc();
    const int count = PageCount();
    if (count == 0)
        return true;
    const int from = fromPage_ <= 0 ? 1 : std::min(fromPage_, count);
    const int to = toPage_ <= 0 ? count : std::min(toPage_, count);
    std::vector<TJobSheet> sheets;
    for (int page = from; page <= to; ++page)
        sheets.push_back({page, from, to});
    return RunPrintJob(sheets);
}

bool TPagePrinter::PrintPages(const std::vector<std::string>& pages) {
    if (Printing())
        EndDoc();
    if (PageCount() == 0 || pages.empty())
        return true;
    // Checked before anything is sent: a bad entry must not end the job
    // halfway through.
    std::vector<TJobSheet> sheets;
    for (const std::string& entry : pages) {
        std::optional<int> page = ParsePageNumber(cvp::support::Trim(entry));
        if (!page || *page < 1)
            throw EPagePrinter("\"" + entry + "\" is not a valid page number");
        sheets.push_back({*page, *page, *page});
    }
    return RunPrintJob(sheets);
}

// The paper the pages were laid out on when no printer could be asked, so
// that a job into a file can still run.
std::optional<cvp::printing::TDeviceCaps> TPagePrinter::LayoutPaper() const {
    TPaperMetrics m = Metrics();
    if (!m.fallback)
        return std::nullopt;
    cvp::printing::TDeviceCaps caps;
    caps.logPixelsX = m.dpiX;
    caps.logPixelsY = m.dpiY;
    caps.physicalWidth = UnitsToPixels(m.pageWidth, m.dpiX, unit_);
    caps.physicalHeight = UnitsToPixels(m.pageHeight, m.dpiY, unit_);
    caps.physicalOffsetX = UnitsToPixels(m.offsetLeft, m.dpiX, unit_);
    caps.physicalOffsetY = UnitsToPixels(m.offsetTop, m.dpiY, unit_);
    return caps;
}

bool TPagePrinter::RunPrintJob(const std::vector<TJobSheet>& sheets) {
    if (printer_ == nullptr)
        throw ESMPrinter("No printer is available");
    TSMPrinter& printer = *printer_;

    // The queue prints every sheet once; the job repeats sheets itself. A
    // printer without device settings has no copies count to change.
    std::optional<int> savedCopies;
    try {
        savedCopies = printer.Copies();
    } catch (const ESMPrinter&) {
    }
    if (savedCopies)
        printer.SetCopies(1);
    // The printer's copies come back whatever happens to the job.
    struct Restore {
        TSMPrinter& printer;
        std::optional<int> copies;
        ~Restore() {
            printer.JobOutputFile.clear();
            if (copies && !printer.JobActive()) {
                try {
                    printer.SetCopies(*copies);
                } catch (...) {
                }
            }
        }
    } restore{printer, savedCopies};

    cancelRequested_ = false;
    lastJobFile_.clear();
    jobSheet_ = 0;
    jobSheets_ = 0;
    try {
        RunJobSheets(sheets);
    } catch (const ECancelPrinting&) {
        UpdateProgress(kFinish, 0, 0, 0);
        if (printer.JobActive()) {
            if (abortOnCancel_)
                printer.AbortJob();
            else
                printer.FinishJob();
        }
        return false;
    } catch (...) {
        UpdateProgress(kFinish, 0, 0, 0);
        // Ended before the error is reported: a job left running would make
        // every later printer change fail with "Printing in progress".
        if (printer.JobActive()) {
            try {
                printer.AbortJob();
            } catch (...) {
            }
        }
        throw;
    }
    UpdateProgress(kFinish, 0, 0, 0);
    return true;
}

void TPagePrinter::RunJobSheets(const std::vector<TJobSheet>& sheets) {
    TSMPrinter& printer = *printer_;
    if (printToFile_) {
        std::optional<std::string> answer =
            jobFeedback_ ? jobFeedback_->AskPrintFileName() : std::nullopt;
        std::string file = answer ? cvp::support::Trim(*answer) : "";
        // No name is no go-ahead: the job must not land on paper instead.
        if (file.empty())
            throw ECancelPrinting(kCancelled);
        // Compared by identity, links followed: another name for the report
        // on show must not be written over either.
        if (cvp::support::SameFile(file, filename_))
            throw EPagePrinter("\"" + file +
                               "\" is the report on show: printing into it would write over "
                               "the report. Choose another file.");
        printer.JobOutputFile = file;
    } else {
        printer.JobOutputFile.clear();
    }
    printer.FileJobPaper = LayoutPaper();
    const std::string target = printer.JobOutputFile;
    cvp::printing::TResolvedJob job = printer.ResolveJobChoices();
    std::vector<int> pages;
    for (const TJobSheet& sheet : sheets)
        pages.push_back(sheet.page);
    const std::vector<TSheetSide> plan = PlanSheets(pages, job.sheets, copies_, collate_);
    jobSheets_ = static_cast<int>(std::min<size_t>(plan.size(), std::numeric_limits<int>::max()));
    printer.StartJob(std::move(job.options));
    // A list's sheets count as ranges of their own; a range's share one.
    const bool list = !sheets.empty() && sheets.front().from == sheets.front().to;
    int lastPage = sheets.empty() ? 0 : sheets.front().page;
    for (size_t i = 0; i < plan.size(); ++i) {
        for (int page : plan[i].pages)
            if (page > 0) {
                lastPage = page;
                break;
            }
        TJobSheet progress = list ? TJobSheet{lastPage, lastPage, lastPage}
                                  : TJobSheet{lastPage, sheets.front().from, sheets.front().to};
        PrintOneSide(plan[i], job.sheets, progress, i == 0);
    }
    const bool aborted = printer.JobAborted();
    printer.FinishJob();
    if (!aborted)
        lastJobFile_ = target;
}

void TPagePrinter::PrintOneSide(const TSheetSide& side, const cvp::printing::TSheetOptions& options,
                                const TJobSheet& progress, bool first) {
    if (showProgress_ && showCancel_ && jobFeedback_)
        jobFeedback_->ProcessMessages();
    if (cancelRequested_)
        throw ECancelPrinting(kCancelled);
    ++jobSheet_;
    UpdateProgress(progressMessage_, progress.page, progress.from, progress.to);
    // The page break comes before a sheet rather than after the one before:
    // a job cancelled between sheets must not end with an empty one.
    if (!first)
        printer_->NextPage();
    cvp::printing::TPrinterCanvas& canvas = printer_->Canvas();
    const bool several = options.numberUp > 1;
    for (size_t cell = 0; cell < side.pages.size(); ++cell) {
        const int page = side.pages[cell];
        if (page < 1 || page > PageCount())
            continue;
        cvp::printing::TPlacement place;
        if (several)
            place = cvp::printing::PlaceCell(
                options.numberUp, options.numberUpLayout, canvas.SheetWidth(), canvas.SheetHeight(),
                canvas.SheetWidth(), canvas.SheetHeight(), static_cast<int>(cell));
        // Each recording is converted once per job, however many copies.
        if (!canvas.DrawKnownRecording(page, place))
            canvas.DrawRecording(page, PageGraphic(page)->bytes, place);
        if (several && options.pageBorders)
            canvas.DrawFrame(place);
    }
}

void TPagePrinter::UpdateProgress(const std::string& message, int page, int from, int to) {
    if (showProgress_ && message != kFinish) {
        if (!progressShown_) {
            progressShown_ = true;
            progressPosition_ = 0;
        }
        TPrintProgress p;
        p.caption = Title();
        p.status = message.empty() ? "Sending Pages To Printer" : message;
        const int pages = to - from + 1;
        p.maximum = copies_ * pages;
        // The bar starts again from the beginning once it is full, as a
        // list's sheets each count as a range of their own.
        ++progressPosition_;
        p.position = p.maximum > 0 ? (progressPosition_ - 1) % p.maximum + 1 : 0;
        p.pageText = "Page " + std::to_string(page);
        if (from == 1) {
            p.pageText += " of " + std::to_string(pages);
            if (copies_ > 1)
                p.pageText += " x " + std::to_string(copies_) + " Copies";
        }
        p.showCancel = showCancel_;
        p.sheet = jobSheet_;
        p.sheets = jobSheets_;
        if (jobFeedback_)
            jobFeedback_->ShowProgress(p);
    } else if (progressShown_) {
        progressShown_ = false;
        if (jobFeedback_)
            jobFeedback_->CloseProgress();
    }
}

}  // namespace cvp::pageprinter
