#pragma once
// The file a PDF is written to. The bytes go to a temporary file with a short
// unique name in the target's folder; only Commit puts the finished file in
// place, so a failed or abandoned document never leaves a partial PDF at the
// target, nor the temporary file.

#include <cstdint>
#include <string>
#include <string_view>

namespace cvp::pdf {

class TPDFOutputFile {
public:
    // Creates the temporary file in the target's folder; raises EPDFError
    // ("Cannot create file ...") when that fails.
    explicit TPDFOutputFile(const std::string& target);
    // Discards the temporary file unless committed.
    ~TPDFOutputFile();
    TPDFOutputFile(const TPDFOutputFile&) = delete;
    TPDFOutputFile& operator=(const TPDFOutputFile&) = delete;

    void Write(std::string_view data) {
        if (buffer_.size() + data.size() <= kBufferSize && !failed_)
            buffer_.append(data);
        else
            WriteSlow(data);
    }
    // Bytes written since the start of the file.
    uint64_t Position() const { return flushed_ + buffer_.size(); }

    // Writes out, syncs and closes the file and renames it onto the target.
    // On failure the temporary file is removed and EPDFError raised.
    void Commit();
    // Closes and removes the temporary file; never raises.
    void Discard() noexcept;

    const std::string& Target() const { return target_; }
    const std::string& TempPath() const { return temp_; }

private:
    static constexpr size_t kBufferSize = 1 << 18;
    void WriteSlow(std::string_view data);
    void Flush();
    void WriteOut(const char* data, size_t size);
    [[noreturn]] void Fail(const char* what, int error);

    std::string target_;
    std::string temp_;
    int fd_ = -1;
    std::string buffer_;
    uint64_t flushed_ = 0;
    bool failed_ = false;
    std::string failure_;
};

}  // namespace cvp::pdf
