#pragma once
// The report named at start-up, read on a thread of its own while the window
// is being built, so that a long report is ready as soon as the window is.

#include <future>
#include <optional>
#include <string>

#include "document/DocumentReader.h"

namespace cvp::document {

struct DocumentRead {
    DocumentLines lines;
    DocumentReadNotes notes;
};

class DocumentPrefetch {
public:
    DocumentPrefetch() = default;
    DocumentPrefetch(const DocumentPrefetch&) = delete;
    DocumentPrefetch& operator=(const DocumentPrefetch&) = delete;
    // Waits for a read still running that nobody took.
    ~DocumentPrefetch();

    // Starts reading path (auto-detected encoding, regular files only, or
    // standard input for "-"); an empty path starts nothing.
    void Start(const std::string& path);
    // The read of path, once: what ReadDocumentFile(path, "auto", notes,
    // nullptr, RegularOnly, or Any for "-") gives, its error raised here. None when no read
    // of that path was started or it was taken already.
    std::optional<DocumentRead> Take(const std::string& path);

private:
    std::string path_;
    std::future<DocumentRead> read_;
};

}  // namespace cvp::document
