/*
 * Sends a PDF file to a print queue and reads what a queue supports. Submit opens the file and a
 * connection, creates a job with the ticket's options, starts one PDF document and streams the
 * file in chunks, asking keepGoing before each. Once the job exists, any failure cancels it before
 * ESMPrinter is thrown, and after a clean finish the job's state is asked once more to catch a
 * cancellation at the server. Options reads the copies range, the orientations and the media
 * sizes, dropping duplicates.
 */
#include "printing/CupsPrintQueue.h"

#include <cups/cups.h>
#include <sys/socket.h>

#include <cstdio>
#include <memory>

#include "printing/CupsDestConnection.h"
#include "printing/ESMPrinter.h"

namespace cvp::printing {

namespace {

// 65536 bytes per write.
constexpr size_t kChunk = 1 << 16;

bool Open(const std::string& printer, DestConnection& c, std::string& why) {
    return c.Open(printer, CupsPrintQueue::kTimeoutMs, why);
}

std::string Refused(const char* what) {
    // The server's last error is appended after a colon, or left out when empty.
    std::string reason = cupsLastErrorString();
    return std::string(what) + (reason.empty() ? "" : ": " + reason);
}

// The connection broke while the document was on its way: the server went
// away or dropped the job.
std::string CutOff() {
    std::string reason = cupsLastErrorString();
    return "The print server stopped taking the job while it was being sent" +
           (reason.empty() ? std::string() : " (" + reason + ")") +
           ". The job did not reach the printer whole: print it again once the server "
           "answers.";
}

// Whether the job was cancelled at the server (cancel, another user) while
// it was being sent: the server takes the rest of the document all the same.
bool CancelledAtServer(http_t* http, int jobId) {
    char uri[HTTP_MAX_URI];
    // The job is named by a job URI on localhost with its number, e.g. /jobs/42.
    httpAssembleURIf(HTTP_URI_CODING_ALL, uri, sizeof uri, "ipp", nullptr, "localhost", 0,
                     "/jobs/%d", jobId);
    ipp_t* request = ippNewRequest(IPP_OP_GET_JOB_ATTRIBUTES);
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "job-uri", nullptr, uri);
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "requesting-user-name", nullptr,
                 cupsUser());
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", nullptr,
                 "job-state");
    bool cancelled = false;
    // cupsDoRequest frees the request; only the response is deleted here. A failed request counts
    // as not cancelled.
    if (ipp_t* response = cupsDoRequest(http, request, "/")) {
        if (ipp_attribute_t* state = ippFindAttribute(response, "job-state", IPP_TAG_ENUM))
            cancelled = ippGetInteger(state, 0) == IPP_JSTATE_CANCELED;
        ippDelete(response);
    }
    return cancelled;
}

struct OptionList {
    int count = 0;
    cups_option_t* options = nullptr;
    // Frees the options on every path, including the throws after the job is created.
    ~OptionList() { cupsFreeOptions(count, options); }
    void Add(const char* name, const std::string& value) {
        // cupsAddOption replaces an option that is already present.
        count = cupsAddOption(name, value.c_str(), count, &options);
    }
};

struct FileCloser {
    // Closes the job file on every return and throw.
    void operator()(std::FILE* f) const { std::fclose(f); }
};

}  // namespace

int CupsPrintQueue::Submit(const TJobTicket& ticket, const std::string& pdfPath,
                           const std::function<bool()>& keepGoing) {
    std::unique_ptr<std::FILE, FileCloser> file(std::fopen(pdfPath.c_str(), "rb"));
    // The file is checked before connecting, so an unreadable file opens no connection.
    if (!file)
        throw ESMPrinter("The job file \"" + pdfPath + "\" cannot be read");
    DestConnection c;
    std::string why;
    if (!Open(ticket.printer, c, why))
        throw ESMPrinter(why);

    // The program repeats the sheets itself, so the queue prints each once.
    OptionList options;
    for (const auto& [name, value] : ticket.options)
        options.Add(name.c_str(), value);
    // Added after the ticket's options, so it overrides any copies value they carry.
    options.Add("copies", "1");
    if (!ticket.media.empty())
        options.Add("media", ticket.media);
    int jobId = 0;
    ipp_status_t status = cupsCreateDestJob(c.http, c.dest, c.info, &jobId, ticket.title.c_str(),
                                            options.count, options.options);
    // OK, OK-ignored and OK-conflicting are accepted; anything higher, or no job number, is a
    // refusal.
    if (status > IPP_STATUS_OK_CONFLICTING || jobId <= 0)
        throw ESMPrinter(Refused("The printer refused the job"));

    // Captures the connection by reference, so after a reconnect it uses the new connection.
    auto cancel = [&] { cupsCancelDestJob(c.http, c.dest, jobId); };
    if (cupsStartDestDocument(c.http, c.dest, c.info, jobId, ticket.title.c_str(), CUPS_FORMAT_PDF,
                              0, nullptr, 1) != HTTP_STATUS_CONTINUE) {
        // The message is taken before cancelling, because the cancel request replaces the last
        // error.
        std::string message = Refused("The printer refused the job");
        cancel();
        throw ESMPrinter(message);
    }
    std::unique_ptr<char[]> buffer(new char[kChunk]);
    bool stopped = false;
    while (true) {
        // Asked before every chunk, the first included; an empty keepGoing never stops the job.
        if (keepGoing && !keepGoing()) {
            stopped = true;
            break;
        }
        size_t n = std::fread(buffer.get(), 1, kChunk, file.get());
        // fread gives 0 both at the end and on an error; ferror after the loop tells them apart.
        if (n == 0)
            break;
        if (cupsWriteRequestData(c.http, buffer.get(), n) != HTTP_STATUS_CONTINUE) {
            std::string message = CutOff();
            cupsFinishDestDocument(c.http, c.dest, c.info);
            cancel();
            throw ESMPrinter(message);
        }
    }
    if (stopped) {
        // The document is dropped unfinished, so the queue never prints a
        // part of it; the job is cancelled over a fresh connection.
        httpClose(c.http);
        c.http = httpConnect2(cupsServer(), ippPort(), nullptr, AF_UNSPEC, cupsEncryption(), 1,
                              kTimeoutMs, nullptr);
        // If the reconnect fails the job is not cancelled, and 0 is still returned.
        if (c.http)
            cancel();
        return 0;
    }
    if (std::ferror(file.get())) {
        cupsFinishDestDocument(c.http, c.dest, c.info);
        cancel();
        throw ESMPrinter("The job file \"" + pdfPath + "\" cannot be read");
    }
    // The finish is checked with the same threshold as the job creation.
    status = cupsFinishDestDocument(c.http, c.dest, c.info);
    if (status > IPP_STATUS_OK_CONFLICTING) {
        std::string message = Refused("The printer refused the job");
        cancel();
        throw ESMPrinter(message);
    }
    // Asked after the whole document was sent, as the server takes it even from a job cancelled
    // there.
    if (CancelledAtServer(c.http, jobId))
        throw ESMPrinter("The job was cancelled at the print server while it was being sent.");
    return jobId;
}

std::optional<TDeviceOptions> CupsPrintQueue::Options(const std::string& printer) {
    DestConnection c;
    std::string why;
    // The reason is discarded; no options means the queue could not be reached.
    if (!Open(printer, c, why))
        return std::nullopt;
    TDeviceOptions options;
    // Kept when the server gives no range for copies.
    options.copiesMax = 9999;
    if (ipp_attribute_t* copies = cupsFindDestSupported(c.http, c.dest, c.info, "copies")) {
        if (ippGetValueTag(copies) == IPP_TAG_RANGE) {
            int upper = 1;
            int lower = ippGetRange(copies, 0, &upper);
            options.copiesMin = lower < 1 ? 1 : lower;
            // The lower bound is raised to 1 and the upper never falls below it: a range 0 to 0
            // gives 1 to 1.
            options.copiesMax = upper < options.copiesMin ? options.copiesMin : upper;
        }
    }
    auto addOrientation = [&](TPrinterOrientation o) {
        for (TPrinterOrientation known : options.orientations)
            if (known == o)
                return;
        options.orientations.push_back(o);
    };
    if (ipp_attribute_t* o =
            cupsFindDestSupported(c.http, c.dest, c.info, "orientation-requested")) {
        // Only portrait and landscape values are taken; other orientations are skipped.
        for (int i = 0; i < ippGetCount(o); ++i) {
            int value = ippGetInteger(o, i);
            if (value == IPP_ORIENT_PORTRAIT)
                addOrientation(TPrinterOrientation::poPortrait);
            else if (value == IPP_ORIENT_LANDSCAPE)
                addOrientation(TPrinterOrientation::poLandscape);
        }
    }
    // Every page is laid out in either orientation, whatever the queue lists.
    addOrientation(TPrinterOrientation::poPortrait);
    addOrientation(TPrinterOrientation::poLandscape);

    int count = cupsGetDestMediaCount(c.http, c.dest, c.info, CUPS_MEDIA_FLAGS_DEFAULT);
    for (int i = 0; i < count; ++i) {
        cups_size_t size{};
        if (!cupsGetDestMediaByIndex(c.http, c.dest, c.info, i, CUPS_MEDIA_FLAGS_DEFAULT, &size) ||
            size.width <= 0 || size.length <= 0)
            continue;
        bool known = false;
        for (const TMediaChoice& m : options.media)
            known = known || m.name == size.media;
        if (known)
            continue;
        TMediaChoice choice;
        choice.name = size.media;
        const char* label =
            cupsLocalizeDestMedia(c.http, c.dest, c.info, CUPS_MEDIA_FLAGS_DEFAULT, &size);
        // A missing or empty localized label falls back to the media name.
        choice.label = label && *label ? label : size.media;
        // These are the libcups media fields: sizes and margins in hundredths of a millimetre.
        choice.width = size.width;
        choice.length = size.length;
        choice.left = size.left;
        choice.top = size.top;
        options.media.push_back(choice);
    }
    return options;
}

}  // namespace cvp::printing
