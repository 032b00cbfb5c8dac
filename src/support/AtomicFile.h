#pragma once
// A file written whole or not at all. The bytes go to a temporary file with a
// short unique name in the target's folder; only Commit renames it onto the
// target, so a failed or abandoned write never leaves a partial file at the
// target, nor the temporary file. The rename replaces a symbolic link planted
// at the target instead of writing through it, and a file replaced keeps its
// permission bits (a private 0600 file stays private).

#include <cstdint>
#include <string>
#include <string_view>
#include <system_error>

namespace cvp::support {

// errno of the failure; Creating() tells creating or renaming from writing.
class EAtomicFile : public std::system_error {
public:
    EAtomicFile(int error, bool creating)
        : std::system_error(error, std::generic_category()), creating_(creating) {}
    bool Creating() const { return creating_; }

private:
    bool creating_;
};

class AtomicFile {
public:
    // Creates the temporary file; raises EAtomicFile.
    explicit AtomicFile(const std::string& target);
    // Discards the temporary file unless committed.
    ~AtomicFile();
    AtomicFile(const AtomicFile&) = delete;
    AtomicFile& operator=(const AtomicFile&) = delete;

    void Write(std::string_view data) {
        if (buffer_.size() + data.size() <= kBufferSize && error_ == 0)
            buffer_.append(data);
        else
            WriteSlow(data);
    }
    // Bytes written since the start of the file.
    uint64_t Position() const { return flushed_ + buffer_.size(); }

    // Writes out, syncs and closes the file and renames it onto the target.
    // On failure the temporary file is removed and EAtomicFile raised.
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
    [[noreturn]] void Fail(int error, bool creating);

    std::string target_;
    std::string temp_;
    int fd_ = -1;
    std::string buffer_;
    uint64_t flushed_ = 0;
    int error_ = 0;  // the first failure, repeated by every later call
    bool errorCreating_ = false;
};

}  // namespace cvp::support
