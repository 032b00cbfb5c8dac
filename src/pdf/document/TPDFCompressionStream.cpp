/*
 * Compresses and decompresses Flate data through zlib. TPDFCompressionStream is a write-only
 * stream: Write feeds deflate in slices, and Finish flushes it and hands out the compressed bytes.
 * Reads throw, and so does any seek except asking the position. FlateCompress uses a per-thread
 * cached deflater for each level when the input is under 1 GiB, and the stream for larger input.
 * FlateDecompress inflates into a growing buffer. Every failure throws EPDFError.
 */
#include "pdf/document/TPDFCompressionStream.h"

#include <zlib.h>

#include <algorithm>

#include "pdf/document/EPDFError.h"

namespace cvp::pdf {
namespace {

constexpr int kWindowBits = 15;
constexpr int kMemLevel = 8;

[[noreturn]] void CompressionError() {
    throw EPDFError("Compression error");
}

// zlib needs zalloc, zfree and opaque null to use its default allocator, hence the zeroing. Window
// bits 15 selects the zlib-wrapped format with the largest window.
void InitDeflate(z_stream& zs, int level) {
    zs = z_stream{};
    if (deflateInit2(&zs, level, Z_DEFLATED, kWindowBits, kMemLevel, Z_DEFAULT_STRATEGY) != Z_OK)
        CompressionError();
}

}  // namespace

struct TPDFCompressionStream::Impl {
    z_stream zs{};
    std::string out;
    uint64_t written = 0;
    bool finished = false;
};

TPDFCompressionStream::TPDFCompressionStream(int level) : impl_(std::make_unique<Impl>()) {
    InitDeflate(impl_->zs, level);
}

TPDFCompressionStream::~TPDFCompressionStream() {
    deflateEnd(&impl_->zs);
}

// Each pass adds 64 KiB of room. Z_BUF_ERROR only means no progress was possible this pass. The
// loop stops once all input is consumed and room is left over, so no output is still pending;
// under Z_FINISH it stops at Z_STREAM_END.
void TPDFCompressionStream::Run(int flush) {
    z_stream& zs = impl_->zs;
    std::string& out = impl_->out;
    for (;;) {
        size_t used = out.size();
        size_t room = 65536;
        out.resize(used + room);
        zs.next_out = reinterpret_cast<Bytef*>(out.data() + used);
        zs.avail_out = static_cast<uInt>(room);
        int rc = deflate(&zs, flush);
        out.resize(used + room - zs.avail_out);
        if (rc == Z_STREAM_END)
            return;
        if (rc != Z_OK && rc != Z_BUF_ERROR)
            CompressionError();
        if (zs.avail_in == 0 && zs.avail_out != 0)
            return;
    }
}

// Slices are at most 1 GiB so their length fits zlib's uInt. written counts input bytes, which is
// what Seek reports.
void TPDFCompressionStream::Write(std::string_view data) {
    if (impl_->finished)
        throw EPDFError("Invalid stream operation");
    z_stream& zs = impl_->zs;
    while (!data.empty()) {
        uInt chunk = static_cast<uInt>(std::min<size_t>(data.size(), 1u << 30));
        zs.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
        zs.avail_in = chunk;
        Run(Z_NO_FLUSH);
        data.remove_prefix(chunk);
        impl_->written += chunk;
    }
}

// Finishing happens once. A Write after it throws.
std::string TPDFCompressionStream::Finish() {
    if (!impl_->finished) {
        impl_->zs.next_in = nullptr;
        impl_->zs.avail_in = 0;
        Run(Z_FINISH);
        impl_->finished = true;
    }
    return std::move(impl_->out);
}

size_t TPDFCompressionStream::Read(void*, size_t) {
    throw EPDFError("Invalid stream operation");
}

int64_t TPDFCompressionStream::Seek(int64_t offset, TSeekOrigin origin) {
    if (offset == 0 && origin == soCurrent)
        return static_cast<int64_t>(impl_->written);
    throw EPDFError("Invalid stream operation");
}

namespace {

// One deflate state and output buffer per level and thread, reset for each
// stream: allocating and zeroing the state for every page costs more than
// compressing the page.
class CachedDeflater {
public:
    explicit CachedDeflater(int level) { InitDeflate(zs_, level); }
    ~CachedDeflater() { deflateEnd(&zs_); }
    CachedDeflater(const CachedDeflater&) = delete;
    CachedDeflater& operator=(const CachedDeflater&) = delete;

    // Output space of deflateBound lets a single Z_FINISH call end the stream; any other result is
    // treated as an error. A scratch buffer grown past 8 MiB is released after use.
    std::string Compress(std::string_view data) {
        if (deflateReset(&zs_) != Z_OK)
            CompressionError();
        size_t bound = deflateBound(&zs_, static_cast<uLong>(data.size()));
        if (scratch_.size() < bound)
            scratch_.resize(bound);
        zs_.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
        zs_.avail_in = static_cast<uInt>(data.size());
        zs_.next_out = reinterpret_cast<Bytef*>(scratch_.data());
        zs_.avail_out = static_cast<uInt>(bound);
        if (deflate(&zs_, Z_FINISH) != Z_STREAM_END)
            CompressionError();
        // An exact-size copy: parked page content lives on in it.
        std::string out(scratch_.data(), bound - zs_.avail_out);
        if (scratch_.size() > (8u << 20))
            std::string().swap(scratch_);
        return out;
    }

private:
    z_stream zs_{};
    std::string scratch_;
};

}  // namespace

// Levels -1..9 map to slots 0..10: level 6 uses deflaters[7].
std::string FlateCompress(std::string_view data, int level) {
    if (level < -1 || level > 9)
        CompressionError();
    if (data.size() >= (1u << 30)) {
        TPDFCompressionStream stream(level);
        stream.Write(data);
        return stream.Finish();
    }
    thread_local std::unique_ptr<CachedDeflater> deflaters[11];
    std::unique_ptr<CachedDeflater>& deflater = deflaters[level + 1];
    if (!deflater)
        deflater = std::make_unique<CachedDeflater>(level);
    return deflater->Compress(data);
}

// Each pass adds at least 64 KiB, or four times the input size. Looping stops at the first result
// other than Z_OK, so truncated or damaged data throws instead of returning partial output.
std::string FlateDecompress(std::string_view data) {
    z_stream zs{};
    if (inflateInit(&zs) != Z_OK)
        CompressionError();
    std::string out;
    zs.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
    zs.avail_in = static_cast<uInt>(data.size());
    int rc;
    do {
        size_t used = out.size();
        size_t room = std::max<size_t>(65536, data.size() * 4);
        out.resize(used + room);
        zs.next_out = reinterpret_cast<Bytef*>(out.data() + used);
        zs.avail_out = static_cast<uInt>(room);
        rc = inflate(&zs, Z_NO_FLUSH);
        out.resize(used + room - zs.avail_out);
    } while (rc == Z_OK);
    inflateEnd(&zs);
    if (rc != Z_STREAM_END)
        CompressionError();
    return out;
}

}  // namespace cvp::pdf
