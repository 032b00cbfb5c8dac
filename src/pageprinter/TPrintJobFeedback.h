#pragma once
// What a print job shows and asks while it runs. The window implements it
// with its progress dialog and the "Print To File" box; the command line
// with a progress line.

#include <optional>
#include <string>

namespace cvp::pageprinter {

struct TPrintProgress {
    std::string caption;   // the job's title
    std::string status;    // the progress message, or "Sending Pages To Printer"
    std::string pageText;  // e.g. "Page 2 of 5 x 3 Copies"
    int maximum = 0;       // the bar's end: copies x pages of the range
    int position = 0;      // the bar's steps so far
    bool showCancel = true;
    int sheet = 0;   // sheets started in the whole job, this one included
    int sheets = 0;  // sheets of the whole job
};

class TPrintJobFeedback {
public:
    virtual ~TPrintJobFeedback() = default;
    // Shows the progress dialog (created on the first call of a job) with
    // these values.
    virtual void ShowProgress(const TPrintProgress& progress) = 0;
    // Closes the progress dialog at the end of the job.
    virtual void CloseProgress() = 0;
    // Handles pending window events; a click on the dialog's Cancel calls
    // TPagePrinter::CancelPrinting.
    virtual void ProcessMessages() = 0;
    // The file name a job to a file is written to; nothing when the user
    // cancelled the question.
    virtual std::optional<std::string> AskPrintFileName() = 0;
};

}  // namespace cvp::pageprinter
