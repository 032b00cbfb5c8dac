#include "pageprinter/TextFileChannel.h"

#include <cerrno>

#include "pageprinter/EPagePrinter.h"
#include "pageprinter/TextUtil.h"

namespace cvp::pageprinter {

void TTextFileChannel::Open(const std::string& path, TTextFileEncoding encoding) {
    file_.reset();
    path_ = path;
    encoding_ = encoding;
    try {
        file_ = std::make_unique<support::AtomicFile>(path);
    } catch (const support::EAtomicFile& e) {
        Fail(e.code().value());
    }
}

void TTextFileChannel::Fail(int error) {
    file_.reset();
    throw EInOutError(error != 0 ? error : EIO, path_);
}

void TTextFileChannel::Put(std::string_view bytes) {
    if (file_ == nullptr)
        Fail(EBADF);
    try {
        file_->Write(bytes);
    } catch (const support::EAtomicFile& e) {
        Fail(e.code().value());
    }
}

void TTextFileChannel::Write(std::u32string_view text) {
    Put(encoding_ == TTextFileEncoding::teUtf8 ? U32ToUtf8(text) : U32ToWindows1252(text));
}

void TTextFileChannel::EndLine() {
    Put("\n");
}

void TTextFileChannel::Close() {
    if (file_ == nullptr)
        return;
    try {
        file_->Commit();
    } catch (const support::EAtomicFile& e) {
        Fail(e.code().value());
    }
    file_.reset();
}

}  // namespace cvp::pageprinter
