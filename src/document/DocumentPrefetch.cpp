#include "document/DocumentPrefetch.h"

namespace cvp::document {

DocumentPrefetch::~DocumentPrefetch() {
    if (read_.valid())
        read_.wait();
}

void DocumentPrefetch::Start(const std::string& path) {
    if (path.empty() || read_.valid())
        return;
    path_ = path;
    // Standard input is a pipe as a rule, and "-" names it as on the command line.
    const DocumentFileKinds kinds =
        path == "-" ? DocumentFileKinds::Any : DocumentFileKinds::RegularOnly;
    read_ = std::async(std::launch::async, [path, kinds] {
        DocumentRead read;
        read.lines = ReadDocumentFile(path, "auto", &read.notes, nullptr, kinds);
        return read;
    });
}

std::optional<DocumentRead> DocumentPrefetch::Take(const std::string& path) {
    if (!read_.valid() || path != path_)
        return std::nullopt;
    return read_.get();
}

}  // namespace cvp::document
