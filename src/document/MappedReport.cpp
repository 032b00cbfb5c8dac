#include "document/MappedReport.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <vector>

#include "document/Cp437Evidence.h"
#include "document/SideBySide.h"
#include "document/TextDecoding.h"
#include "support/MappedFile.h"

namespace cvp::document {
namespace {

std::atomic<size_t> mapFrom{size_t(32) << 20};
constexpr size_t kChunk = size_t(1) << 20;
// A report is read by as many threads as it has parts of this size.
constexpr size_t kPartSize = size_t(64) << 20;
// No more readers than the mapping keeps places for, or they would give
// back each other's windows.
constexpr size_t kMostParts = cvp::support::MappedFile::kPlaces;
std::atomic<size_t> forcedParts{0};

bool Utf16Mark(std::string_view text) {
    return text.size() >= 2 &&
           ((text[0] == '\xFF' && text[1] == '\xFE') || (text[0] == '\xFE' && text[1] == '\xFF'));
}

bool Continuation(char c) {
    return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

// One part of the file read once, in chunks so that only a chunk's worth
// stays resident: where a NUL ends the text, whether it is UTF-8, where its
// lines start.
struct PartScan {
    size_t begin = 0;
    size_t end = 0;
    std::optional<size_t> nul;
    Utf8Validator utf8;
    std::vector<uint64_t> lineStarts;  // after each LF
};

void ScanPart(const cvp::support::MappedFile& map, PartScan& part) {
    const std::string_view text = map.Bytes();
    for (size_t at = part.begin; at < part.end; at += kChunk) {
        map.Reading(at);
        std::string_view chunk = text.substr(at, std::min(kChunk, part.end - at));
        if (const void* nul = std::memchr(chunk.data(), '\0', chunk.size())) {
            part.nul = at + static_cast<size_t>(static_cast<const char*>(nul) - chunk.data());
            chunk = chunk.substr(0, *part.nul - at);
        }
        part.utf8.Feed(chunk);
        const char* p = chunk.data();
        const char* const stop = p + chunk.size();
        while (
            (p = static_cast<const char*>(std::memchr(p, '\n', static_cast<size_t>(stop - p))))) {
            ++p;
            part.lineStarts.push_back(static_cast<uint64_t>(p - text.data()));
        }
        if (part.nul)
            return;
    }
}

// The parts, each starting at the first byte of a character, read side by side.
std::vector<PartScan> ScanParts(const cvp::support::MappedFile& map, size_t size) {
    const std::string_view text = map.Bytes();
    const size_t count = SideBySideParts(size, kPartSize, kMostParts, forcedParts.load());
    std::vector<PartScan> parts(count);
    for (size_t k = 1; k < count; ++k) {
        size_t at = std::max(k * size / count, parts[k - 1].begin);
        map.Reading(at);
        // A character cut in two belongs to the part before; more than three
        // continuation bytes are wrong wherever the cut falls.
        for (int moved = 0; moved < 3 && at < size && Continuation(text[at]); ++moved)
            ++at;
        parts[k - 1].end = at;
        parts[k].begin = at;
    }
    parts.back().end = size;
    RunSideBySide(parts, [&map](PartScan& part) { ScanPart(map, part); });
    return parts;
}

}  // namespace

size_t MapReportsFrom() {
    return mapFrom.load();
}

void SetMapReportsFrom(size_t bytes) {
    mapFrom.store(bytes);
}

void SetMapReportParts(size_t parts) {
    forcedParts.store(parts);
}

std::optional<DocumentLines> MapReport(int fd, size_t size, DocumentReadNotes* notes) {
    std::shared_ptr<const cvp::support::MappedFile> map = cvp::support::MappedFile::Map(fd, size);
    const std::string_view text = map->Bytes();
    if (Utf16Mark(text))
        return std::nullopt;
    std::vector<PartScan> parts = ScanParts(*map, size);
    // The text ends at the first NUL: what follows it counts for nothing.
    size_t used = 0;
    while (used < parts.size() && !parts[used].nul)
        ++used;
    const size_t end = used < parts.size() ? *parts[used].nul : size;
    parts.resize(std::min(used + 1, parts.size()));
    bool utf8 = true;
    size_t lineCount = 0;
    for (const PartScan& part : parts) {
        utf8 = utf8 && part.utf8.Valid();
        lineCount += part.lineStarts.size();
    }
    // Without any LF a CR ends the lines, which the file's bytes cannot show.
    if (lineCount == 0) {
        for (size_t at = 0; at < end; at += kChunk) {
            map->Reading(at);
            if (std::memchr(text.data() + at, '\r', std::min(kChunk, end - at)))
                return std::nullopt;
        }
    }
    TextEncoding encoding = TextEncoding::Utf8;
    if (!utf8) {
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
    std::vector<uint64_t> starts;
    if (end > 0) {
        starts.reserve(lineCount + 2);
        starts.push_back(0);
        for (PartScan& part : parts) {
            starts.insert(starts.end(), part.lineStarts.begin(), part.lineStarts.end());
            part.lineStarts = {};
        }
        // The last line without its LF still ends where the text does.
        if (starts.back() != end)
            starts.push_back(end);
    }
    return DocumentLines::Mapped(std::move(map), std::move(starts), encoding);
}

}  // namespace cvp::document
