#include "pageprinter/TextFileChannel.h"

#include <cerrno>

#include "pageprinter/EPagePrinter.h"
#include "pageprinter/TextUtil.h"

namespace cvp::pageprinter {

TTextFileChannel::~TTextFileChannel() {
    if (file_ != nullptr) {
        std::fclose(file_);
    }
}

void TTextFileChannel::Open(const std::string& path, TTextFileEncoding encoding) {
    if (file_ != nullptr) {
        std::fclose(file_);
        file_ = nullptr;
    }
    path_ = path;
    encoding_ = encoding;
    file_ = std::fopen(path.c_str(), "wb");
    if (file_ == nullptr) {
        throw EInOutError(errno, path);
    }
}

void TTextFileChannel::Fail(int error) {
    throw EInOutError(error != 0 ? error : EIO, path_);
}

void TTextFileChannel::Put(const std::string& bytes) {
    if (file_ == nullptr) {
        Fail(EBADF);
    }
    if (!bytes.empty() && std::fwrite(bytes.data(), 1, bytes.size(), file_) != bytes.size()) {
        Fail(errno);
    }
}

void TTextFileChannel::Write(std::u32string_view text) {
    Put(encoding_ == TTextFileEncoding::teUtf8 ? U32ToUtf8(text) : U32ToWindows1252(text));
}

void TTextFileChannel::EndLine() {
    Put("\n");
}

void TTextFileChannel::Flush() {
    if (file_ != nullptr && std::fflush(file_) != 0) {
        Fail(errno);
    }
}

void TTextFileChannel::Close() {
    if (file_ == nullptr) {
        return;
    }
    std::FILE* file = file_;
    file_ = nullptr;
    bool failed = std::ferror(file) != 0;
    int error = errno;
    if (std::fclose(file) != 0 && !failed) {
        failed = true;
        error = errno;
    }
    if (failed) {
        Fail(error);
    }
}

}  // namespace cvp::pageprinter
