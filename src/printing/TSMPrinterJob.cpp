// Print jobs of the program-wide printer: the job document is built on the
// printer's canvas and handed to the queue, or written to a file, at the end.
#include <sys/stat.h>

#include <utility>

#include "printing/PrintSystem.h"
#include "printing/SpoolFolder.h"
#include "printing/TSMPrinter.h"

namespace cvp::printing {

namespace {

const char* const kNotPrinting = "Printer is not currently printing";

// Every failure of a job reaches the caller as this layer's error.
template <class F>
void AsPrinterError(F&& f) {
    try {
        f();
    } catch (const ESMPrinter&) {
        throw;
    } catch (const std::exception& e) {
        throw ESMPrinter(e.what());
    }
}

}  // namespace

void TSMPrinter::RequireJob() const {
    if (!jobActive_) {
        throw ESMPrinter(kNotPrinting);
    }
}

TPrinterCanvas& TSMPrinter::Canvas() {
    if (!canvas_) {
        canvas_ = std::make_unique<TPrinterCanvas>(*this);
    }
    return *canvas_;
}

PrintQueue& TSMPrinter::Queue() {
    if (!queue_) {
        queue_ = MakePrintQueue();
    }
    return *queue_;
}

void TSMPrinter::SetQueue(std::unique_ptr<PrintQueue> queue) {
    RequireIdle();
    queue_ = std::move(queue);
}

std::optional<TQueueProfile> TSMPrinter::CurrentProfile() {
    std::string name;
    try {
        name = CurrentEntry().Device;
    } catch (const ESMPrinter&) {
        return std::nullopt;
    }
    return Queue().Profile(name);
}

TResolvedJob TSMPrinter::ResolveJobChoices() {
    if (JobOutputFile.empty()) {
        if (std::optional<TQueueProfile> profile = CurrentProfile()) {
            if (std::optional<std::string> why = UnsupportedChoice(*profile, JobChoices))
                throw ESMPrinter(*why);
            return ResolveJob(*profile, JobChoices);
        }
    }
    if (std::optional<std::string> why = InvalidChoice(JobChoices))
        throw ESMPrinter(*why);
    TQueueProfile none;
    return ResolveJob(none, JobChoices);
}

void TSMPrinter::StartJob() {
    StartJob({});
}

void TSMPrinter::StartJob(std::vector<TJobOption> options) {
    RequireIdle();
    lastJobId_ = 0;
    TJobTarget target;
    target.ticket.options = std::move(options);
    target.outputFile = JobOutputFile;
    target.ticket.title = JobTitle.empty() ? "Corvane Preview" : JobTitle;
    TDeviceCaps caps;
    try {
        caps = InfoHandle();
        target.ticket.printer = CurrentEntry().Device;
        try {
            target.ticket.media = Settings().mediaName;
        } catch (const ESMPrinter&) {
            // Selected without settings: the queue's own paper.
        }
    } catch (const ESMPrinter&) {
        // Without a usable printer only a job into a file can run, on the
        // paper it was laid out for.
        if (JobOutputFile.empty() || !FileJobPaper) {
            throw;
        }
        caps = *FileJobPaper;
    }
    AsPrinterError([&] {
        std::string file = target.outputFile;
        if (file.empty()) {
            target.spool = std::make_shared<TSpoolFolder>();
            file = target.spool->JobFile();
        }
        Canvas().BeginDocument(caps, file, target.ticket.title);
    });
    jobTarget_ = std::move(target);
    jobActive_ = true;
    jobAborted_ = false;
}

void TSMPrinter::NextPage() {
    RequireJob();
    AsPrinterError([&] { canvas_->NextSheet(); });
}

void TSMPrinter::EndJob() noexcept {
    if (canvas_) {
        canvas_->DiscardDocument();
    }
    // The spool folder goes with the target, and the job file with it.
    jobTarget_ = TJobTarget{};
    jobActive_ = false;
    jobAborted_ = false;
    jobFinishing_ = false;
}

void TSMPrinter::FinishJob() {
    RequireJob();
    if (jobFinishing_) {
        // Called again while the job is being handed over; that call ends it.
        return;
    }
    jobFinishing_ = true;
    // The job is over whatever happens here: a job left running would refuse
    // every later printer change with "Printing in progress".
    struct Ender {
        TSMPrinter* printer;
        ~Ender() { printer->EndJob(); }
    } ender{this};
    if (jobAborted_) {
        return;
    }
    AsPrinterError([&] { canvas_->EndDocument(); });
    if (!jobTarget_.outputFile.empty()) {
        return;
    }
    const std::string file = jobTarget_.spool->JobFile();
    ::chmod(file.c_str(), 0600);
    AsPrinterError([&] {
        lastJobId_ = Queue().Submit(jobTarget_.ticket, file, [this] {
            if (ProcessMessages) {
                ProcessMessages();
            }
            return !jobAborted_;
        });
    });
}

void TSMPrinter::AbortJob() {
    RequireJob();
    jobAborted_ = true;
    if (jobFinishing_) {
        // The hand-over in progress sees the flag and cancels the queue's job.
        return;
    }
    FinishJob();
}

}  // namespace cvp::printing
