#include "printing/PrinterInfoText.h"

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
    return WithoutCredentials(info.deviceUri) + "(" + info.location + ")";
}

}  // namespace cvp::printing
