#include "document/DocumentLines.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>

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

DocumentLines DocumentLines::Mapped(std::shared_ptr<const cvp::support::MappedFile> map,
                                    std::vector<uint64_t> starts, TextEncoding encoding) {
    DocumentLines lines;
    lines.starts_ = std::move(starts);
    lines.encoding_ = encoding;
    lines.map_ = std::move(map);
    return lines;
}

std::string_view DocumentLines::MappedLine(size_t index) const {
    const uint64_t begin = starts_[index];
    uint64_t end = starts_[index + 1];
    map_->Reading(begin);
    const char* p = map_->Bytes().data();
    if (end > begin && p[end - 1] == '\n') {
        --end;
        if (end > begin && p[end - 1] == '\r')
            --end;
    }
    return {p + begin, static_cast<size_t>(end - begin)};
}

void DocumentLines::Clear() {
    map_.reset();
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
