#pragma once
// How the print dialog words what the print system says of a printer.

#include <string>

#include "printing/PrinterBackend.h"

namespace cvp::printing {

// The URI without a user name or password in its authority
// ("ipp://bob:secret@host/q" gives "ipp://host/q").
std::string WithoutCredentials(const std::string& uri);

// The printer's connection and location as "URI(location)", or the URI alone
// when the server names no location; the URI never shows credentials.
std::string PrinterWhereText(const TPrinterInfo& info);

// The queue's state as the print server reports it, for the dialog's Status:
// the condition that matters most ("Ready", "Paper Jam", "Stopped" for a
// queue that is stopped (cupsdisable), ...), "not accepting jobs" for a queue
// that rejects them (cupsreject), then the server's state message:
//   "Ready", "Not accepting jobs", "Stopped, not accepting jobs: Moving"
std::string PrinterStatusLine(const TPrinterInfo& info);

}  // namespace cvp::printing
