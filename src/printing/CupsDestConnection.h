#pragma once
// A connection to the print server with one destination and its details,
// opened with our own short timeout (libcups would wait a minute on a
// silent server); everything is freed with it.

#include <cups/cups.h>

#include <string>

namespace cvp::printing {

struct DestConnection {
    http_t* http = nullptr;
    cups_dest_t* dest = nullptr;
    cups_dinfo_t* info = nullptr;

    DestConnection() = default;
    DestConnection(const DestConnection&) = delete;
    DestConnection& operator=(const DestConnection&) = delete;
    ~DestConnection();

    // False when nothing answers or the queue is unknown; why tells which.
    // "printer/instance" names an lpoptions instance.
    bool Open(const std::string& printer, int timeoutMs, std::string& why);
};

}  // namespace cvp::printing
