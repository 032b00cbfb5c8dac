#include "document/MappedReport.h"

#include <atomic>
#include <cstring>

#include "document/Cp437Evidence.h"
#include "document/TextDecoding.h"
#include "support/MappedFile.h"

namespace cvp::document {
namespace {

std::atomic<size_t> mapFrom{size_t(32) << 20};
constexpr size_t kChunk = size_t(1) << 20;

bool Utf16Mark(std::string_view text) {
    return text.size() >= 2 &&
           ((text[0] == '\xFF' && text[1] == '\xFE') || (text[0] == '\xFE' && text[1] == '\xFF'));
}

}  // namespace

size_t MapReportsFrom() {
    return mapFrom.load();
}

void SetMapReportsFrom(size_t bytes) {
    mapFrom.store(bytes);
}

std::optional<DocumentLines> MapReport(int fd, size_t size, DocumentReadNotes* notes) {
    std::shared_ptr<const cvp::support::MappedFile> map = cvp::support::MappedFile::Map(fd, size);
    const std::string_view text = map->Bytes();
    if (Utf16Mark(text))
        return std::nullopt;
    // One pass in chunks, so that only a chunk's worth stays resident: where
    // a NUL ends the text, whether it is UTF-8, whether it has an LF.
    Utf8Validator utf8;
    size_t end = size;
    bool sawLf = false;
    for (size_t at = 0; at < end; at += kChunk) {
        map->Reading(at);
        std::string_view chunk = text.substr(at, std::min(kChunk, end - at));
        if (const void* nul = std::memchr(chunk.data(), '\0', chunk.size())) {
            end = at + static_cast<size_t>(static_cast<const char*>(nul) - chunk.data());
            chunk = chunk.substr(0, end - at);
        }
        utf8.Feed(chunk);
        sawLf = sawLf || std::memchr(chunk.data(), '\n', chunk.size()) != nullptr;
    }
    // Without any LF a CR ends the lines, which the file's bytes cannot show.
    if (!sawLf && end > 0 && std::memchr(text.data(), '\r', end) != nullptr)
        return std::nullopt;
    TextEncoding encoding = TextEncoding::Utf8;
    if (!utf8.Valid()) {
        Cp437Evidence cp437;
        for (size_t at = 0; at < end; at += kChunk) {
            map->Reading(at);
            cp437.Feed(text.substr(at, std::min(kChunk, end - at)));
        }
        if (cp437.Cp437())
            return std::nullopt;
        encoding = TextEncoding::Windows1252;
    }
    if (notes) {
        notes->replaced = 0;
        notes->nulOffset = end < size ? std::optional<uint64_t>(end) : std::nullopt;
        notes->utf16 = false;
        notes->encoding = encoding == TextEncoding::Utf8 ? "UTF-8" : "Windows-1252";
    }
    return DocumentLines::Mapped(std::move(map), 0, end, encoding);
}

}  // namespace cvp::document
