#pragma once
// The queue side of the print system: what a job may carry and the hand-over
// of a finished job document. The CUPS implementation is the real one; tests
// replace it only where a real server cannot show what a case needs.

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "printing/PrinterBackend.h"
#include "printing/QueueProfile.h"

namespace cvp::printing {

// One paper size a queue offers, in hundredths of millimetres (portrait).
struct TMediaChoice {
    std::string name;   // the name the print system knows it by, e.g. "iso_a4_210x297mm"
    std::string label;  // the name to show
    int width = 0;
    int length = 0;
    int left = 0;
    int top = 0;
};

// The choices a queue offers for the device settings the program uses.
struct TDeviceOptions {
    int copiesMin = 1;
    int copiesMax = 1;
    std::vector<TPrinterOrientation> orientations;
    std::vector<TMediaChoice> media;
};

// What a job is sent with.
struct TJobTicket {
    std::string printer;
    std::string title;
    std::string media;  // empty: the queue's default
    // Everything else the job carries (JobTicket.h builds it); copies and
    // media are the program's and set apart.
    std::vector<TJobOption> options;
};

class PrintQueue {
public:
    virtual ~PrintQueue() = default;

    // Sends the PDF file to the printer as one job of one copy and returns the
    // job's number. keepGoing is asked between pieces of the file; when it
    // answers false the job is cancelled at the queue and 0 returned. A job
    // the queue refuses raises ESMPrinter with the queue's reason.
    virtual int Submit(const TJobTicket& ticket, const std::string& pdfPath,
                       const std::function<bool()>& keepGoing) = 0;

    // The queue's choices; empty when it cannot be asked.
    virtual std::optional<TDeviceOptions> Options(const std::string& printer) = 0;

    // What a job to the printer starts from and may choose; empty when the
    // queue cannot be asked.
    virtual std::optional<TQueueProfile> Profile(const std::string& printer) {
        (void)printer;
        return std::nullopt;
    }
};

}  // namespace cvp::printing
