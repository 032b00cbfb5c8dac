#include "document/DocumentLines.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>

namespace cvp::document {

namespace {

// A large report is copied into memory that the kernel would otherwise hand
// over a 4 KiB page at a time, each with a fault of its own: most of the
// time of reading it. Asked for, it hands over 2 MiB at once.
void PreferLargePages(void* start, size_t size) {
#ifdef MADV_HUGEPAGE
    constexpr uintptr_t kLarge = uintptr_t(2) << 20;
    if (size < 2 * kLarge)
        return;
    const uintptr_t begin = (reinterpret_cast<uintptr_t>(start) + kLarge - 1) & ~(kLarge - 1);
    const uintptr_t end = (reinterpret_cast<uintptr_t>(start) + size) & ~(kLarge - 1);
    if (end > begin)
        ::madvise(reinterpret_cast<void*>(begin), end - begin, MADV_HUGEPAGE);
#else
    (void)start;
    (void)size;
#endif
}

}  // namespace

void DocumentLines::Reserve(size_t bytes) {
    bytes_.reserve(bytes);
    PreferLargePages(bytes_.data(), bytes_.capacity());
}

void DocumentLines::EndLine() {
    if (starts_.empty())
        starts_.push_back(0);
    starts_.push_back(bytes_.size());
}

void DocumentLines::Clear() {
    bytes_.clear();
    starts_.clear();
    encoding_ = TextEncoding::Utf8;
}

void DocumentLines::ShrinkToFit() {
    if (bytes_.capacity() - bytes_.size() > bytes_.size() / 8)
        bytes_.shrink_to_fit();
    starts_.shrink_to_fit();
}

}  // namespace cvp::document
