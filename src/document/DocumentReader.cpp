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
    size_t start = 0;
    for (size_t i = 0; i < bytes.size(); ++i) {
        char c = bytes[i];
        if (c != '\r' && c != '\n') {
            afterCr_ = false;
            continue;
        }
        if (c == '\n' && afterCr_) {
            // second half of CR LF
            afterCr_ = false;
            start = i + 1;
            continue;
        }
        lines_.AppendBytes(bytes.substr(start, i - start));
        lines_.EndLine();
        lineOpen_ = false;
        afterCr_ = c == '\r';
        start = i + 1;
    }
    if (start < bytes.size()) {
        lines_.AppendBytes(bytes.substr(start));
        lineOpen_ = true;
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
