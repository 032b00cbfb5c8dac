#include "document/DocumentReader.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

namespace cvp::document {

void DocumentParser::Feed(std::string_view bytes) {
    if (ended_)
        return;
    size_t nul = bytes.find('\0');
    if (nul != std::string_view::npos) {
        bytes = bytes.substr(0, nul);
        ended_ = true;
    }
    validator_.Feed(bytes);
    const char* p = bytes.data();
    const size_t n = bytes.size();
    size_t i = 0;
    if (afterCr_ && n > 0) {
        afterCr_ = false;
        if (p[0] == '\n')
            i = 1;  // second half of CR LF
    }
    while (i < n) {
        size_t end = i;
        while (end < n && p[end] != '\r' && p[end] != '\n')
            ++end;
        if (end == n) {
            lines_.AppendBytes(bytes.substr(i));
            lineOpen_ = true;
            return;
        }
        lines_.AppendBytes(bytes.substr(i, end - i));
        lines_.EndLine();
        lineOpen_ = false;
        i = end + 1;
        if (p[end] == '\r') {
            if (i == n)
                afterCr_ = true;  // the LF may come with the next piece
            else if (p[i] == '\n')
                ++i;
        }
    }
}

DocumentLines DocumentParser::Finish() {
    if (lineOpen_)
        lines_.EndLine();
    lineOpen_ = false;
    lines_.SetEncoding(validator_.Valid() ? TextEncoding::Utf8 : TextEncoding::Windows1252);
    lines_.ShrinkToFit();
    return std::move(lines_);
}

DocumentLines ParseDocument(std::string_view bytes) {
    DocumentParser parser;
    parser.Feed(bytes);
    return parser.Finish();
}

DocumentLines ReadDocumentFile(const std::string& path) {
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        throw EDocumentError(std::strerror(errno));
    struct stat st {};
    if (::fstat(fd, &st) != 0 || S_ISDIR(st.st_mode)) {
        int err = S_ISDIR(st.st_mode) ? EISDIR : errno;
        ::close(fd);
        throw EDocumentError(std::strerror(err));
    }
    DocumentParser parser;
    // A report of a million lines must not pass through doubling reallocations.
    if (S_ISREG(st.st_mode) && st.st_size > 0)
        parser.Reserve(static_cast<size_t>(st.st_size));
    std::vector<char> buffer(1 << 20);
    while (!parser.Ended()) {
        ssize_t got = ::read(fd, buffer.data(), buffer.size());
        if (got < 0) {
            if (errno == EINTR)
                continue;
            int err = errno;
            ::close(fd);
            throw EDocumentError(std::strerror(err));
        }
        if (got == 0)
            break;
        parser.Feed(std::string_view(buffer.data(), static_cast<size_t>(got)));
    }
    ::close(fd);
    return parser.Finish();
}

}  // namespace cvp::document
