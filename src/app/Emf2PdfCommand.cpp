/*
 * Converts an enhanced metafile into a PDF. The whole input file is read into memory, and the
 * bytes go to the metafile converter together with the output path and the input name. Records
 * that were skipped and damage that stopped drawing are reported as warnings unless quiet is set,
 * and these still exit with status 0. Any exception, from reading or from conversion, becomes one
 * error line naming the input and exit status 1.
 */
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <vector>

#include "app/Commands.h"
#include "pdf/document/EPDFError.h"
#include "pdf/metafile/MetafileToPDF.h"

namespace cvp::app {
namespace {

class EReadError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

std::vector<uint8_t> ReadWholeFile(const std::string& path) {
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        throw EReadError(std::strerror(errno));
    // The closer's destructor closes the descriptor on every way out, including each throw below.
    struct FdCloser {
        int fd;
        ~FdCloser() { ::close(fd); }
    } closer{fd};
    struct stat st {};
    if (::fstat(fd, &st) != 0)
        throw EReadError(std::strerror(errno));
    if (S_ISDIR(st.st_mode))
        throw EReadError(std::strerror(EISDIR));
    std::vector<uint8_t> bytes;
    // One allocation of the file's size, not a series of doublings.
    if (S_ISREG(st.st_mode) && st.st_size > 0)
        bytes.reserve(static_cast<size_t>(st.st_size));
    uint8_t buffer[1 << 16];
    for (;;) {
        ssize_t got = ::read(fd, buffer, sizeof buffer);
        // A read interrupted by a signal is retried rather than treated as a failure.
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            throw EReadError(std::strerror(errno));
        if (got == 0)
            break;
        bytes.insert(bytes.end(), buffer, buffer + got);
    }
    return bytes;
}

}  // namespace

int RunEmf2Pdf(const CliOptions& options) {
    try {
        const std::vector<uint8_t> bytes = ReadWholeFile(options.input);
        pdf::TPDFPlayReport report =
            pdf::ConvertMetafileToPDF(bytes, options.output, options.input);
        // The file is written, but the user should know it is incomplete.
        if (!options.quiet && report.FailedRecords > 0)
            ReportError(options.input, "warning: " + pdf::SkippedRecordsText(report));
        if (report.Damage && !options.quiet)
            ReportError(options.input, "warning: drawn up to the damage: " + *report.Damage);
    } catch (const std::exception& e) {
        return ReportError(options.input, FailureReason(e));
    }
    return 0;
}

}  // namespace cvp::app
