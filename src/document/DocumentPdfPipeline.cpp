/*
 * Converts pages to PDF on a second thread while the layout is still recording them. Attach hooks
 * the page printer so each recorded page goes through Recorded, which checks that numbers come as
 * 1, 2, 3 and queues the page. Run, on the thread the constructor starts, takes pages in order and
 * adds them to a writer it makes on the first page. One mutex and one condition variable guard all
 * shared state. Finish must follow the layout: it closes the queue, waits for the thread, rethrows
 * its failure, or redoes the export through ExportDocumentToPDF when the pages did not match.
 */
#include "document/DocumentPdfPipeline.h"

#include <cstdlib>
#include <utility>

namespace cvp::document {

namespace {

// Pages waiting for the conversion; beyond this the layout waits, so a
// conversion slower than the layout never holds the whole report unpacked.
constexpr size_t kMaxWaitingPages = 16;

}  // namespace

DocumentPdfPipeline::DocumentPdfPipeline(std::string pdfPath, PdfExportSettings settings)
    : pdfPath_(std::move(pdfPath)), settings_(std::move(settings)) {
    thread_ = std::thread([this] { Run(); });
}

DocumentPdfPipeline::~DocumentPdfPipeline() {
    Stop();
    // The thread has joined by now, so the writer it used can be destroyed here without a race.
    writer_.reset();
}

void DocumentPdfPipeline::Attach(cvp::pageprinter::TPagePrinter& pagePrinter) {
    // The page printer is captured by reference; Finish clears this callback before anything else.
    pagePrinter.OnPageRecorded = [this, &pagePrinter](int number, const std::vector<uint8_t>& emf) {
        Recorded(pagePrinter, number, emf);
    };
}

void DocumentPdfPipeline::Recorded(const cvp::pageprinter::TPagePrinter& pagePrinter, int number,
                                   const std::vector<uint8_t>& emf) {
    // Read on the layout's thread: the page printer belongs to it.
    Page page{emf, PageGeometryOf(pagePrinter)};
    std::unique_lock lock(mutex_);
    // After a failure, a disorder or the close, pages are dropped; Finish then rethrows or redoes
    // the export from the printer's own pages.
    if (failure_ || outOfOrder_ || closed_)
        return;
    // Example: pages 1 and 2 arrive, then 2 again; expected_ is 3, so outOfOrder_ is set and the
    // queue is emptied, which also ends Run.
    if (number != expected_) {
        outOfOrder_ = true;
        queue_.clear();
        changed_.notify_all();
        return;
    }
    ++expected_;
    // Blocks the layout's thread while 16 pages wait, and wakes early if the conversion failed or
    // ended.
    changed_.wait(lock,
                  [this] { return queue_.size() < kMaxWaitingPages || failure_ || !running_; });
    if (failure_ || !running_)
        return;
    queue_.push_back(std::move(page));
    changed_.notify_all();
}

void DocumentPdfPipeline::Run() {
    std::unique_lock lock(mutex_);
    for (;;) {
        // After the close, pages still queued are converted first; disorder ends the loop at once.
        changed_.wait(lock, [this] { return !queue_.empty() || closed_ || outOfOrder_; });
        if (queue_.empty() || outOfOrder_)
            break;
        Page page = std::move(queue_.front());
        queue_.pop_front();
        changed_.notify_all();
        lock.unlock();
        try {
            if (!writer_)
                writer_ = std::make_unique<DocumentPdfWriter>(pdfPath_, settings_);
            writer_->AddPage(page.emf, page.geometry);
        } catch (...) {
            lock.lock();
            failure_ = std::current_exception();
            queue_.clear();
            break;
        }
        lock.lock();
        ++converted_;
        changed_.notify_all();
    }
    // Wakes a Recorded call waiting for room and the wait in Finish.
    running_ = false;
    changed_.notify_all();
}

void DocumentPdfPipeline::Stop() {
    {
        std::lock_guard lock(mutex_);
        closed_ = true;
        changed_.notify_all();
    }
    if (thread_.joinable())
        thread_.join();
}

cvp::pdf::TPDFPlayReport DocumentPdfPipeline::Finish(cvp::pageprinter::TPagePrinter& pagePrinter,
                                                     const PdfExportProgress& progress) {
    pagePrinter.OnPageRecorded = nullptr;
    const int count = pagePrinter.PageCount();
    {
        std::unique_lock lock(mutex_);
        closed_ = true;
        changed_.notify_all();
        int shown = -1;
        while (running_) {
            // Progress is reported with the lock released, and only when converted_ has changed.
            if (progress && converted_ != shown && converted_ <= count) {
                shown = converted_;
                lock.unlock();
                progress(shown, count);
                lock.lock();
                continue;
            }
            changed_.wait(lock);
        }
    }
    Stop();
    if (failure_) {
        writer_.reset();
        std::rethrow_exception(failure_);
    }
    // Example: the layout recorded 12 pages but the writer got 10, so the whole file is written
    // again from the printer's pages.
    if (outOfOrder_ || (writer_ ? writer_->PageCount() : 0) != count) {
        // Not the layout's pages one by one: convert the pages it kept.
        writer_.reset();
        return ExportDocumentToPDF(pagePrinter, pdfPath_, settings_, progress);
    }
    if (!writer_)
        writer_ = std::make_unique<DocumentPdfWriter>(pdfPath_, settings_);
    writer_->Finish(PageGeometryOf(pagePrinter));
    const cvp::pdf::TPDFPlayReport report = writer_->Report();
    writer_.reset();
    if (progress && count > 0)
        progress(count, count);
    return report;
}

int PdfExportThreads() {
    // Accepted only as a whole decimal from 1 to 64; values such as "3x" or "0" fall back to the
    // default.
    if (const char* text = std::getenv("CVP_PDF_THREADS")) {
        char* end = nullptr;
        const long n = std::strtol(text, &end, 10);
        if (end != text && *end == '\0' && n >= 1 && n <= 64)
            return static_cast<int>(n);
    }
    return std::thread::hardware_concurrency() >= 2 ? 2 : 1;
}

}  // namespace cvp::document
