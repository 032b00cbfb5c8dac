#include "printing/PrinterInfoText.h"

#include "printing/TSMPrinter.h"

namespace cvp::printing {

std::string WithoutCredentials(const std::string& uri) {
    size_t scheme = uri.find("://");
    if (scheme == std::string::npos)
        return uri;
    size_t start = scheme + 3;
    size_t end = uri.find_first_of("/?#", start);
    if (end == std::string::npos)
        end = uri.size();
    // A password may itself hold "@" when not escaped: the host follows the last one.
    size_t at = uri.rfind('@', end == 0 ? 0 : end - 1);
    if (at == std::string::npos || at < start)
        return uri;
    return uri.substr(0, start) + uri.substr(at + 1);
}

std::string PrinterWhereText(const TPrinterInfo& info) {
    const std::string uri = WithoutCredentials(info.deviceUri);
    return info.location.empty() ? uri : uri + "(" + info.location + ")";
}

std::string PrinterStatusLine(const TPrinterInfo& info) {
    constexpr int kStopped = 5;
    const uint32_t word = StatusWordFromIpp(info.state);
    // A stopped queue (printer-state 5) shows as such unless a fault on the
    // device says more; "paused" alone is what stopping it leaves.
    std::string text = info.state.state == kStopped && PrinterStatusText(word) == "Paused"
                           ? "Stopped"
                           : PrinterStatusText(word);
    if (!info.acceptingJobs)
        text = word == 0 ? "Not accepting jobs" : text + ", not accepting jobs";
    std::string message = info.stateMessage;
    while (!message.empty() && (message.back() == ' ' || message.back() == '.'))
        message.pop_back();
    if (!message.empty() && message != text)
        text = text.empty() ? message : text + ": " + message;
    return text;
}

}  // namespace cvp::printing
