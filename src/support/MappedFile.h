#pragma once
// A regular file mapped read-only, for reports too large to copy into memory.
// Only a stretch around the place last read stays resident, so a pass over
// the whole file costs little more memory than that stretch. Should the file
// shrink while mapped, its lost tail reads as NULs instead of ending the
// program with SIGBUS.

#include <array>
#include <cstddef>
#include <memory>
#include <mutex>
#include <string_view>

namespace cvp::support {

class MappedFile {
public:
    // Maps `size` bytes of the open file descriptor fd (the caller keeps
    // ownership of fd, which may be closed afterwards). Raises
    // std::system_error when the mapping fails.
    static std::shared_ptr<const MappedFile> Map(int fd, size_t size);
    ~MappedFile();
    MappedFile(const MappedFile&) = delete;
    MappedFile& operator=(const MappedFile&) = delete;

    std::string_view Bytes() const { return {data_, size_}; }
    // This thread reads near offset. Once the reading moves on, what lies
    // far from every place read lately is given back to the kernel (read
    // from the page cache again if needed). Readers on several threads each
    // keep their own place.
    void Reading(size_t offset) const {
        const size_t window = offset / kWindow;
        if (readerFile_ != this || readerWindow_ != window)
            MoveWindow(window);
    }
    // Part of the file was cut off while it was mapped.
    bool Shrunk() const;

    // A place read keeps its window and the next resident.
    static constexpr size_t kWindow = size_t(4) << 20;
    // Places kept: the layout, a page recorded again, the history's copy.
    static constexpr size_t kPlaces = 4;

private:
    MappedFile(const char* data, size_t size, int slot);
    void MoveWindow(size_t window) const;

    const char* data_;
    size_t size_;
    int slot_;  // its entry in the table the SIGBUS handler reads
    mutable std::mutex mutex_;
    mutable std::array<size_t, kPlaces> places_;  // windows read lately
    mutable size_t nextPlace_ = 0;
    static thread_local const MappedFile* readerFile_;
    static thread_local size_t readerWindow_;
};

}  // namespace cvp::support
