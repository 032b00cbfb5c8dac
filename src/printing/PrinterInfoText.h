#pragma once
// How the print dialog words what the print system says of a printer.

#include <string>

#include "printing/PrinterBackend.h"

namespace cvp::printing {

// The URI without a user name or password in its authority
// ("ipp://bob:secret@host/q" gives "ipp://host/q").
std::string WithoutCredentials(const std::string& uri);

// The printer's connection and location as "URI(location)"; the URI never
// shows credentials.
std::string PrinterWhereText(const TPrinterInfo& info);

}  // namespace cvp::printing
