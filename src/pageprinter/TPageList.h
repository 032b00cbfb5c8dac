#pragma once
// The recorded pages of a layout, in order. Each finished page is kept
// deflated and inflated again when it is asked for, so that long reports stay
// small in memory. With a page source, only the pages last stored or asked
// for are kept, as they are (few, and most go again unread), and the others
// are recorded again when asked for.

#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <vector>

#include "pageprinter/TPageSource.h"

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

    // From now on keeps at most `keep` pages (0: none); the others come
    // from source when asked for (none: they come back empty). Clear ends it.
    void KeepFew(std::shared_ptr<TPageSource> source, size_t keep);
    // Pages held now.
    size_t HeldCount() const;

    size_t CompressedBytes() const { return compressedBytes_; }
    size_t RawBytes() const { return rawBytes_; }

private:
    struct Entry {
        std::vector<uint8_t> deflated;  // or the recording itself when plain
        uint32_t rawSize = 0;
        bool plain = false;
        int widthPx = 0;
        int heightPx = 0;
        bool stored = false;
    };
    const Entry& At(int pageNumber) const;
    Entry& At(int pageNumber);
    // The page was stored or asked for: it is the last to go.
    void Touch(int pageNumber) const;
    void Drop(Entry& entry) const;
    void Hold(int pageNumber, const std::vector<uint8_t>& emf) const;

    // One deflate stream and output buffer for all pages: setting them up
    // per page costs more than the compression itself.
    struct Deflater;
    std::unique_ptr<Deflater> deflater_;
    // Held pages are a cache of what the source can record again, so
    // filling it is no change to the list.
    mutable std::vector<Entry> pages_;
    mutable size_t compressedBytes_ = 0;
    mutable size_t rawBytes_ = 0;
    std::shared_ptr<TPageSource> source_;
    bool keepFew_ = false;
    size_t keep_ = 0;
    mutable std::deque<int> held_;  // least recently used first
    // The preview paints one page many times over.
    mutable int cachedPage_ = 0;
    mutable std::shared_ptr<const TPageRecording> cached_;
};

}  // namespace cvp::pageprinter
