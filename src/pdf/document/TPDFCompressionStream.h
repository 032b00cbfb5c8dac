#pragma once
// Deflate into the zlib format (window 15 bits, memory level 8, default
// strategy), the only filter the writer uses.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace cvp::pdf {

constexpr int kDefaultCompressionLevel = -1;  // zlib's default (6)
constexpr int kMaxCompressionLevel = 9;       // font programs

// A write-only stream whose output is the compressed form of what was written.
class TPDFCompressionStream {
public:
    explicit TPDFCompressionStream(int level = kDefaultCompressionLevel);
    ~TPDFCompressionStream();
    TPDFCompressionStream(const TPDFCompressionStream&) = delete;
    TPDFCompressionStream& operator=(const TPDFCompressionStream&) = delete;

    void Write(std::string_view data);
    // Ends the zlib stream and hands out the compressed bytes.
    std::string Finish();

    // A compression stream can only be written; these always raise
    // "Invalid stream operation" except a query of the position (offset 0
    // from the current position), which answers the bytes written so far.
    size_t Read(void* buffer, size_t count);
    enum TSeekOrigin { soBeginning, soCurrent, soEnd };
    int64_t Seek(int64_t offset, TSeekOrigin origin);

private:
    void Run(int flush);
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

std::string FlateCompress(std::string_view data, int level = kDefaultCompressionLevel);
// Raises "Compression error" on data that is not a complete zlib stream.
std::string FlateDecompress(std::string_view data);

}  // namespace cvp::pdf
