/*
 * Holds each page's size and recording, either raw-deflated through one reused zlib stream or,
 * once KeepFew is on, as the bytes themselves. Add appends an unstored page, Store fills it, and
 * Page reads it back, inflating when needed and caching the last recording returned. Under
 * KeepFew, held_ orders pages by last use: Hold and Page call Touch, which drops the oldest pages
 * past keep_, and Page asks the source to record an unstored page again. compressedBytes_ and
 * rawBytes_ are the sums over stored entries and are adjusted on each Hold and Drop.
 */
#include "pageprinter/TPageList.h"

#include <zlib.h>

#include <algorithm>
#include <stdexcept>
#include <string>

namespace cvp::pageprinter {

struct TPageList::Deflater {
    z_stream stream{};
    bool ready = false;
    std::vector<uint8_t> out;
    ~Deflater() {
        if (ready) {
            deflateEnd(&stream);
        }
    }
    // The stream is set up on the first page and only reset for each later one; a failure in
    // either step is raised as std::bad_alloc.
    std::vector<uint8_t> Deflate(const std::vector<uint8_t>& input) {
        if (!ready) {
            // Fastest level: pages are stored once per layout and a page of
            // plain text deflates well even so.
            // Raw deflate: the pages never leave the program, so they need
            // no zlib wrapper, and its checksum costs as much as a fifth of
            // the compression.
            if (deflateInit2(&stream, Z_BEST_SPEED, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY) !=
                Z_OK) {
                throw std::bad_alloc();
            }
            ready = true;
        } else if (deflateReset(&stream) != Z_OK) {
            throw std::bad_alloc();
        }
        // With room for deflateBound bytes, one Z_FINISH call must end the stream. The shared
        // buffer only grows, and total_out, zeroed by the reset, is this page's length alone.
        const uLong bound = deflateBound(&stream, static_cast<uLong>(input.size()));
        if (out.size() < bound) {
            out.resize(bound);
        }
        stream.next_in = const_cast<Bytef*>(input.data());
        stream.avail_in = static_cast<uInt>(input.size());
        stream.next_out = out.data();
        stream.avail_out = static_cast<uInt>(out.size());
        if (deflate(&stream, Z_FINISH) != Z_STREAM_END) {
            throw std::bad_alloc();
        }
        return std::vector<uint8_t>(out.begin(), out.begin() + stream.total_out);
    }
};

TPageList::TPageList() : deflater_(std::make_unique<Deflater>()) {}

TPageList::~TPageList() = default;

void TPageList::Clear() {
    pages_.clear();
    source_.reset();
    keepFew_ = false;
    keep_ = 0;
    held_.clear();
    compressedBytes_ = 0;
    rawBytes_ = 0;
    cachedPage_ = 0;
    cached_.reset();
}

int TPageList::Add(int widthPx, int heightPx) {
    Entry entry;
    entry.widthPx = widthPx;
    entry.heightPx = heightPx;
    pages_.push_back(std::move(entry));
    return Count();
}

const TPageList::Entry& TPageList::At(int pageNumber) const {
    if (pageNumber < 1 || pageNumber > Count()) {
        throw std::out_of_range("List index out of bounds (" + std::to_string(pageNumber) + ")");
    }
    return pages_[static_cast<size_t>(pageNumber - 1)];
}

TPageList::Entry& TPageList::At(int pageNumber) {
    return const_cast<Entry&>(static_cast<const TPageList&>(*this).At(pageNumber));
}

void TPageList::KeepFew(std::shared_ptr<TPageSource> source, size_t keep) {
    source_ = std::move(source);
    keepFew_ = true;
    keep_ = keep;
    for (int n = 1; n <= Count(); ++n)
        if (pages_[static_cast<size_t>(n - 1)].stored)
            Touch(n);
}

size_t TPageList::HeldCount() const {
    return static_cast<size_t>(
        std::count_if(pages_.begin(), pages_.end(), [](const Entry& e) { return e.stored; }));
}

// Moves the page to the newest end, then drops pages from the oldest end until at most keep_
// remain: with keep 2, touches of 1, 2, 3 leave {2, 3} and drop page 1.
void TPageList::Touch(int pageNumber) const {
    if (!keepFew_)
        return;
    if (auto at = std::find(held_.begin(), held_.end(), pageNumber); at != held_.end())
        held_.erase(at);
    held_.push_back(pageNumber);
    while (held_.size() > keep_) {
        const int oldest = held_.front();
        held_.pop_front();
        if (oldest >= 1 && oldest <= Count())
            Drop(pages_[static_cast<size_t>(oldest - 1)]);
    }
}

void TPageList::Drop(Entry& entry) const {
    compressedBytes_ -= entry.deflated.size();
    rawBytes_ -= entry.rawSize;
    // Swapping with an empty vector releases the memory, which clear would keep.
    std::vector<uint8_t>().swap(entry.deflated);
    entry.rawSize = 0;
    entry.stored = false;
}

void TPageList::Store(int pageNumber, const std::vector<uint8_t>& emf) {
    Hold(pageNumber, emf);
}

// This is const so that Page's recording callback can store pages; the cached recording of this
// page is dropped because its bytes change.
void TPageList::Hold(int pageNumber, const std::vector<uint8_t>& emf) const {
    Entry& entry = const_cast<Entry&>(At(pageNumber));
    if (cachedPage_ == pageNumber) {
        cachedPage_ = 0;
        cached_.reset();
    }
    if (keepFew_ && keep_ == 0) {
        Drop(entry);
        return;
    }
    // A few pages held for a while need no compression; the pass would
    // deflate every page only to drop it a few pages later.
    const bool plain = keepFew_;
    std::vector<uint8_t> deflated = plain ? emf : deflater_->Deflate(emf);
    // The old sizes come off before the new ones go on, so storing a page again keeps the totals
    // exact.
    compressedBytes_ -= entry.deflated.size();
    rawBytes_ -= entry.rawSize;
    entry.deflated = std::move(deflated);
    entry.plain = plain;
    entry.rawSize = static_cast<uint32_t>(emf.size());
    entry.stored = true;
    compressedBytes_ += entry.deflated.size();
    rawBytes_ += entry.rawSize;
    Touch(pageNumber);
}

bool TPageList::IsStored(int pageNumber) const {
    return At(pageNumber).stored;
}

std::shared_ptr<const TPageRecording> TPageList::Page(int pageNumber) const {
    // This only checks the range, so a bad number throws before the cache is looked at.
    At(pageNumber);
    if (cachedPage_ == pageNumber && cached_) {
        return cached_;
    }
    if (!At(pageNumber).stored && source_) {
        source_->Record(pageNumber, [this](int page, const std::vector<uint8_t>& emf) {
            // The source may run on past the pages this list has.
            if (page >= 1 && page <= Count())
                Hold(page, emf);
        });
    }
    // Asked for last, so kept longest.
    Touch(pageNumber);
    const Entry& entry = At(pageNumber);
    auto page = std::make_shared<TPageRecording>();
    page->widthPx = entry.widthPx;
    page->heightPx = entry.heightPx;
    // A page that is still not stored (keep 0, or no source) comes back with its size and no
    // bytes.
    if (entry.stored && entry.plain) {
        page->bytes = entry.deflated;
    } else if (entry.stored) {
        page->bytes.resize(entry.rawSize);
        z_stream stream{};
        // Raw inflate matches the raw deflate. The buffer is exactly rawSize, so a short or broken
        // stream raises runtime_error.
        if (inflateInit2(&stream, -15) != Z_OK) {
            throw std::bad_alloc();
        }
        stream.next_in = const_cast<Bytef*>(entry.deflated.data());
        stream.avail_in = static_cast<uInt>(entry.deflated.size());
        stream.next_out = page->bytes.data();
        stream.avail_out = static_cast<uInt>(page->bytes.size());
        const int rc = inflate(&stream, Z_FINISH);
        const uLong size = stream.total_out;
        inflateEnd(&stream);
        if (rc != Z_STREAM_END || size != entry.rawSize) {
            throw std::runtime_error("Page " + std::to_string(pageNumber) + " cannot be read back");
        }
    }
    cachedPage_ = pageNumber;
    cached_ = page;
    return page;
}

}  // namespace cvp::pageprinter
