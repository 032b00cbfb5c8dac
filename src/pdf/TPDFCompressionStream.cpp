#include "pdf/TPDFCompressionStream.h"

#include <zlib.h>

#include <algorithm>

#include "pdf/EPDFError.h"

namespace cvp::pdf {
namespace {

constexpr int kWindowBits = 15;
constexpr int kMemLevel = 8;

[[noreturn]] void CompressionError() {
    throw EPDFError("Compression error");
}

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

std::string FlateCompress(std::string_view data, int level) {
    z_stream zs;
    InitDeflate(zs, level);
    std::string out;
    out.resize(deflateBound(&zs, static_cast<uLong>(data.size())));
    zs.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
    zs.avail_in = static_cast<uInt>(data.size());
    zs.next_out = reinterpret_cast<Bytef*>(out.data());
    zs.avail_out = static_cast<uInt>(out.size());
    int rc = data.size() < (1u << 30) ? deflate(&zs, Z_FINISH) : Z_STREAM_ERROR;
    size_t produced = out.size() - zs.avail_out;
    deflateEnd(&zs);
    if (rc != Z_STREAM_END) {
        // Very large input: fall back to the chunked stream.
        if (data.size() >= (1u << 30)) {
            TPDFCompressionStream stream(level);
            stream.Write(data);
            return stream.Finish();
        }
        CompressionError();
    }
    out.resize(produced);
    return out;
}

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
