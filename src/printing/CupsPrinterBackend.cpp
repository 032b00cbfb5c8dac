#include "printing/CupsPrinterBackend.h"

#include "printing/CupsNumbers.h"

#include <cups/cups.h>
#include <sys/socket.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <memory>

namespace cvp::printing {

namespace {

struct DestInfoFree {
    void operator()(cups_dinfo_t* info) const { cupsFreeDestInfo(info); }
};
using DestInfoPtr = std::unique_ptr<cups_dinfo_t, DestInfoFree>;

// One destination fetched by name; freed with it.
struct NamedDest {
    cups_dest_t* dest = nullptr;
    ~NamedDest() {
        if (dest) {
            cupsFreeDests(1, dest);
        }
    }
};

struct DestList {
    int count = 0;
    cups_dest_t* dests = nullptr;
    ~DestList() { cupsFreeDests(count, dests); }
};

// IPP printer-state is 3, 4 or 5; anything else counts as idle.
int ParseIppState(const std::string& text) {
    if (text.size() == 1 && text[0] >= '3' && text[0] <= '5') {
        return text[0] - '0';
    }
    return 3;
}

int GiveUp(http_t*, void*) {
    return 0;
}

}  // namespace

// libcups waits up to a minute on a silent server and, when a request fails,
// tries others on fresh connections. A cheap request with our own short
// timeout first tells whether anyone answers; a server that stayed silent is
// not asked again for a while, so that a dead server costs one timeout only.
CupsPrinterBackend::HttpPtr CupsPrinterBackend::Connect() {
    auto now = std::chrono::steady_clock::now();
    if (now < silentUntil_) {
        return nullptr;
    }
    http_t* http = httpConnect2(cupsServer(), ippPort(), nullptr, AF_UNSPEC, cupsEncryption(), 1,
                                kTimeoutMs, nullptr);
    if (!http) {
        return nullptr;
    }
    HttpPtr connection(http);
    httpSetTimeout(http, kTimeoutMs / 1000.0, GiveUp, nullptr);
    ipp_t* request = ippNewRequest(IPP_OP_CUPS_GET_DEFAULT);
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", nullptr,
                 "printer-name");
    ipp_t* response = cupsDoRequest(http, request, "/");
    if (!response) {
        if (std::chrono::steady_clock::now() - now >= std::chrono::milliseconds(kTimeoutMs)) {
            silentUntil_ =
                std::chrono::steady_clock::now() + std::chrono::seconds(kSilentRetrySeconds);
        }
        return nullptr;
    }
    ippDelete(response);
    return connection;
}

namespace {

std::string DestName(const cups_dest_t& dest) {
    std::string name = dest.name;
    if (dest.instance) {
        name += "/";
        name += dest.instance;
    }
    return name;
}

void GetNamedDest(http_t* http, const std::string& name, NamedDest& out) {
    size_t slash = name.find('/');
    std::string base = name.substr(0, slash);
    std::string instance = slash == std::string::npos ? "" : name.substr(slash + 1);
    out.dest = cupsGetNamedDest(http, base.c_str(), instance.empty() ? nullptr : instance.c_str());
}

// A destination's own option first, then the printer's "-default" attribute.
std::optional<int> IntegerSetting(http_t* http, cups_dest_t* dest, cups_dinfo_t* info,
                                  const char* option) {
    if (const char* value = cupsGetOption(option, dest->num_options, dest->options)) {
        if (std::optional<int> number = ParseCupsInteger(value)) {
            return number;
        }
    }
    ipp_attribute_t* attr = cupsFindDestDefault(http, dest, info, option);
    if (attr && (ippGetValueTag(attr) == IPP_TAG_INTEGER || ippGetValueTag(attr) == IPP_TAG_ENUM)) {
        return ippGetInteger(attr, 0);
    }
    return std::nullopt;
}

// cupsGetDestMediaDefault answers with the locale's paper size and ignores
// the queue's own default, so the "media" option or the printer's
// media-default is looked up by name first.
bool DefaultMedia(http_t* http, cups_dest_t* dest, cups_dinfo_t* info, cups_size_t& size) {
    std::string name;
    if (const char* value = cupsGetOption("media", dest->num_options, dest->options)) {
        name = value;
    } else if (ipp_attribute_t* attr = cupsFindDestDefault(http, dest, info, "media")) {
        if (const char* value = ippGetString(attr, 0, nullptr)) {
            name = value;
        }
    }
    name = name.substr(0, name.find(','));  // "media" may also name a source or type
    bool found = (!name.empty() && cupsGetDestMediaByName(http, dest, info, name.c_str(),
                                                          CUPS_MEDIA_FLAGS_DEFAULT, &size)) ||
                 cupsGetDestMediaDefault(http, dest, info, CUPS_MEDIA_FLAGS_DEFAULT, &size);
    return found && size.width > 0 && size.length > 0;
}

// Whether the queue accepts jobs and its state message, which the list of
// destinations does not always carry: asked of the printer itself.
void AskQueueState(http_t* http, const cups_dest_t& dest, TPrinterInfo& info) {
    const char* uri = cupsGetOption("printer-uri-supported", dest.num_options, dest.options);
    char assembled[1024];
    if (!uri) {
        httpAssembleURIf(HTTP_URI_CODING_ALL, assembled, sizeof assembled, "ipp", nullptr,
                         "localhost", 0, "/printers/%s", dest.name);
        uri = assembled;
    }
    static const char* const kWanted[] = {"printer-is-accepting-jobs", "printer-state-message"};
    ipp_t* request = ippNewRequest(IPP_OP_GET_PRINTER_ATTRIBUTES);
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr, uri);
    ippAddStrings(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", 2, nullptr,
                  kWanted);
    ipp_t* response = cupsDoRequest(http, request, "/");
    if (!response)
        return;
    if (ipp_attribute_t* accepting =
            ippFindAttribute(response, "printer-is-accepting-jobs", IPP_TAG_BOOLEAN))
        info.acceptingJobs = ippGetBoolean(accepting, 0) != 0;
    if (ipp_attribute_t* message =
            ippFindAttribute(response, "printer-state-message", IPP_TAG_TEXT))
        if (const char* text = ippGetString(message, 0, nullptr))
            info.stateMessage = text;
    ippDelete(response);
}

int ToPixels(int hundredthsOfMm, int dpi) {
    return static_cast<int>(std::lround(hundredthsOfMm * static_cast<double>(dpi) / 2540.0));
}

}  // namespace

void CupsPrinterBackend::HttpCloser::operator()(http_t* http) const {
    httpClose(http);
}

CupsPrinterBackend::CupsPrinterBackend() {
    // Forget a server chosen earlier in this process so CUPS_SERVER is read anew.
    cupsSetServer(nullptr);
}

std::vector<std::string> CupsPrinterBackend::ListPrinters() {
    std::vector<std::string> names;
    HttpPtr http = Connect();
    if (!http) {
        return names;
    }
    DestList list;
    list.count = cupsGetDests2(http.get(), &list.dests);
    for (int i = 0; i < list.count; ++i) {
        names.push_back(DestName(list.dests[i]));
    }
    return names;
}

std::optional<std::string> CupsPrinterBackend::DefaultPrinter() {
    HttpPtr http = Connect();
    if (!http) {
        return std::nullopt;
    }
    DestList list;
    list.count = cupsGetDests2(http.get(), &list.dests);
    for (int i = 0; i < list.count; ++i) {
        if (list.dests[i].is_default) {
            return DestName(list.dests[i]);
        }
    }
    return std::nullopt;
}

std::optional<TPrinterDefaults> CupsPrinterBackend::LoadDefaults(const std::string& name) {
    HttpPtr http = Connect();
    if (!http) {
        return std::nullopt;
    }
    NamedDest named;
    GetNamedDest(http.get(), name, named);
    if (!named.dest) {
        return std::nullopt;
    }
    DestInfoPtr info(cupsCopyDestInfo(http.get(), named.dest));
    if (!info) {
        return std::nullopt;
    }
    cups_size_t size{};
    if (!DefaultMedia(http.get(), named.dest, info.get(), size)) {
        return std::nullopt;
    }

    // A page or resolution no printer has is the printer's error, not a
    // layout of billions of pixels.
    if (!SanePageSide(size.width) || !SanePageSide(size.length)) {
        return std::nullopt;
    }
    int xdpi = 300;
    int ydpi = 300;
    ipp_attribute_t* resolution =
        cupsFindDestDefault(http.get(), named.dest, info.get(), "printer-resolution");
    if (resolution && ippGetValueTag(resolution) == IPP_TAG_RESOLUTION) {
        ipp_res_t units = IPP_RES_PER_INCH;
        int y = 0;
        int x = ippGetResolution(resolution, 0, &y, &units);
        std::optional<int> saneX = SaneResolution(x, units == IPP_RES_PER_CM);
        std::optional<int> saneY = SaneResolution(y, units == IPP_RES_PER_CM);
        if (!saneX || !saneY) {
            return std::nullopt;
        }
        xdpi = *saneX;
        ydpi = *saneY;
    }

    TPrinterDefaults defaults;
    defaults.mediaName = size.media;
    defaults.caps.logPixelsX = xdpi;
    defaults.caps.logPixelsY = ydpi;
    defaults.caps.physicalWidth = ToPixels(size.width, xdpi);
    defaults.caps.physicalHeight = ToPixels(size.length, ydpi);
    defaults.caps.physicalOffsetX = ToPixels(size.left, xdpi);
    defaults.caps.physicalOffsetY = ToPixels(size.top, ydpi);

    std::optional<int> copies = IntegerSetting(http.get(), named.dest, info.get(), "copies");
    defaults.copies = copies && *copies > 0 ? *copies : 1;
    std::optional<int> orientation =
        IntegerSetting(http.get(), named.dest, info.get(), "orientation-requested");
    // Only portrait itself (or no value) is portrait; reverse landscape and
    // every other value the queue may hold are landscape.
    defaults.orientation = !orientation || *orientation == IPP_ORIENT_PORTRAIT
                               ? TPrinterOrientation::poPortrait
                               : TPrinterOrientation::poLandscape;
    return defaults;
}

std::optional<TPrinterState> CupsPrinterBackend::QueryState(const std::string& name) {
    std::optional<TPrinterInfo> info = QueryInfo(name);
    if (!info) {
        return std::nullopt;
    }
    return info->state;
}

std::optional<TPrinterInfo> CupsPrinterBackend::QueryInfo(const std::string& name) {
    HttpPtr http = Connect();
    if (!http) {
        return std::nullopt;
    }
    NamedDest named;
    GetNamedDest(http.get(), name, named);
    if (!named.dest) {
        return std::nullopt;
    }
    auto option = [&](const char* key) -> std::string {
        const char* value = cupsGetOption(key, named.dest->num_options, named.dest->options);
        return value ? value : "";
    };
    TPrinterInfo info;
    info.state.state = ParseIppState(option("printer-state"));
    std::string reasons = option("printer-state-reasons");
    size_t start = 0;
    while (start <= reasons.size()) {
        size_t comma = reasons.find(',', start);
        std::string reason =
            reasons.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
        if (!reason.empty() && reason != "none") {
            info.state.reasons.push_back(reason);
        }
        if (comma == std::string::npos) {
            break;
        }
        start = comma + 1;
    }
    info.makeAndModel = option("printer-make-and-model");
    info.deviceUri = option("device-uri");
    info.location = option("printer-location");
    info.info = option("printer-info");
    info.acceptingJobs = option("printer-is-accepting-jobs") != "false";
    info.stateMessage = option("printer-state-message");
    AskQueueState(http.get(), *named.dest, info);
    return info;
}

}  // namespace cvp::printing
