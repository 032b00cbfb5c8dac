#pragma once
// The recorded pages of a layout, in order. Each finished page is kept
// deflated and inflated again when it is asked for, so that long reports stay
// small in memory.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace cvp::pageprinter {

// One page as a complete enhanced metafile, in printer pixels.
struct TPageRecording {
    std::vector<uint8_t> bytes;
    int widthPx = 0;
    int heightPx = 0;
};

class TPageList {
public:
    TPageList();
    ~TPageList();
    TPageList(const TPageList&) = delete;
    TPageList& operator=(const TPageList&) = delete;

    int Count() const { return static_cast<int>(pages_.size()); }
    void Clear();
    // Appends a page whose recording follows with Store; returns its number.
    int Add(int widthPx, int heightPx);
    void Store(int pageNumber, const std::vector<uint8_t>& emf);
    bool IsStored(int pageNumber) const;
    // Page n, counted from 1; raises std::out_of_range "List index out of
    // bounds (n)" outside 1..Count.
    std::shared_ptr<const TPageRecording> Page(int pageNumber) const;

    size_t CompressedBytes() const { return compressedBytes_; }
    size_t RawBytes() const { return rawBytes_; }

private:
    struct Entry {
        std::vector<uint8_t> deflated;
        uint32_t rawSize = 0;
        int widthPx = 0;
        int heightPx = 0;
        bool stored = false;
    };
    const Entry& At(int pageNumber) const;
    Entry& At(int pageNumber);

    // One deflate stream and output buffer for all pages: setting them up
    // per page costs more than the compression itself.
    struct Deflater;
    std::unique_ptr<Deflater> deflater_;
    std::vector<Entry> pages_;
    size_t compressedBytes_ = 0;
    size_t rawBytes_ = 0;
    // The preview paints one page many times over.
    mutable int cachedPage_ = 0;
    mutable std::shared_ptr<const TPageRecording> cached_;
};

}  // namespace cvp::pageprinter
