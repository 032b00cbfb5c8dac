#pragma once
// The plain-text output of a layout in print-to-file mode.

#include <cstdio>
#include <string>
#include <string_view>

#include "pageprinter/PagePrinterTypes.h"

namespace cvp::pageprinter {

class TTextFileChannel {
public:
    TTextFileChannel() = default;
    ~TTextFileChannel();
    TTextFileChannel(const TTextFileChannel&) = delete;
    TTextFileChannel& operator=(const TTextFileChannel&) = delete;

    // Creates or truncates the file; raises EInOutError.
    void Open(const std::string& path, TTextFileEncoding encoding);
    bool IsOpen() const { return file_ != nullptr; }
    void Write(std::u32string_view text);
    void EndLine();
    void Flush();
    // Closes even when the last write fails, then reports the failure.
    void Close();

private:
    void Put(const std::string& bytes);
    [[noreturn]] void Fail(int error);

    std::FILE* file_ = nullptr;
    std::string path_;
    TTextFileEncoding encoding_ = TTextFileEncoding::teUtf8;
};

}  // namespace cvp::pageprinter
