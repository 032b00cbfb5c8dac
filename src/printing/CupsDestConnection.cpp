/*
 * Opens the print server connection, looks the destination up and copies its details, each step
 * only after the one before it succeeded. A failure stops at the first missing handle and leaves
 * the reason in why; the destructor frees whichever handles were obtained, so a half-opened
 * connection is freed as well.
 */
#include "printing/CupsDestConnection.h"

#include <sys/socket.h>

namespace cvp::printing {

namespace {

int GiveUp(http_t*, void*) {
    // Returning 0 tells libcups to stop waiting once the timeout has passed.
    return 0;
}

}  // namespace

DestConnection::~DestConnection() {
    if (info)
        cupsFreeDestInfo(info);
    if (dest)
        cupsFreeDests(1, dest);
    if (http)
        httpClose(http);
}

bool DestConnection::Open(const std::string& printer, int timeoutMs, std::string& why) {
    // The same timeout in milliseconds bounds the connect.
    http = httpConnect2(cupsServer(), ippPort(), nullptr, AF_UNSPEC, cupsEncryption(), 1, timeoutMs,
                        nullptr);
    if (!http) {
        why = "The print server does not answer";
        return false;
    }
    httpSetTimeout(http, timeoutMs / 1000.0, GiveUp, nullptr);
    // Without a slash the whole name is the queue and no instance is asked for.
    size_t slash = printer.find('/');
    std::string base = printer.substr(0, slash);
    std::string instance = slash == std::string::npos ? "" : printer.substr(slash + 1);
    // The named destination carries the lpoptions of this user and system.
    dest = cupsGetNamedDest(http, base.c_str(), instance.empty() ? nullptr : instance.c_str());
    if (!dest) {
        why = "The print server does not know the printer \"" + printer + "\"";
        return false;
    }
    info = cupsCopyDestInfo(http, dest);
    if (!info) {
        why = std::string("The print server cannot describe the printer: ") + cupsLastErrorString();
        return false;
    }
    return true;
}

}  // namespace cvp::printing
