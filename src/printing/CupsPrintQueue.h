#pragma once
// Jobs and job options through libcups: the job document goes to the queue
// as application/pdf.

#include "printing/PrintQueue.h"

namespace cvp::printing {

class CupsPrintQueue : public PrintQueue {
public:
    // A server that does not answer within this time counts as absent.
    static constexpr int kTimeoutMs = 5000;

    int Submit(const TJobTicket& ticket, const std::string& pdfPath,
               const std::function<bool()>& keepGoing) override;
    std::optional<TDeviceOptions> Options(const std::string& printer) override;
    std::optional<TQueueProfile> Profile(const std::string& printer) override;
};

}  // namespace cvp::printing
