#pragma once
// The plain-text output of a layout in print-to-file mode, written whole or
// not at all (support/AtomicFile.h).

#include <memory>
#include <string>
#include <string_view>

#include "pageprinter/PagePrinterTypes.h"
#include "support/AtomicFile.h"

namespace cvp::pageprinter {

class TTextFileChannel {
public:
    // Starts the file; raises EInOutError.
    void Open(const std::string& path, TTextFileEncoding encoding);
    bool IsOpen() const { return file_ != nullptr; }
    void Write(std::u32string_view text);
    void EndLine();
    // Puts the finished file in place; raises EInOutError, and leaves
    // nothing behind then.
    void Close();
    // Drops what was written; the target stays as it was.
    void Discard() noexcept { file_.reset(); }

private:
    void Put(std::string_view bytes);
    [[noreturn]] void Fail(int error);

    std::unique_ptr<support::AtomicFile> file_;
    std::string path_;
    TTextFileEncoding encoding_ = TTextFileEncoding::teUtf8;
};

}  // namespace cvp::pageprinter
