#pragma once
// Reads a report file: CR LF, lone CR and lone LF end a line, a NUL ends the
// text, and the encoding is UTF-8 when the whole text is valid UTF-8.

#include <stdexcept>
#include <string>
#include <string_view>

#include "document/DocumentLines.h"
#include "document/TextDecoding.h"

namespace cvp::document {

class EDocumentError : public std::runtime_error {
public:
    explicit EDocumentError(const std::string& message) : std::runtime_error(message) {}
};

// Splits bytes fed in pieces into lines.
class DocumentParser {
public:
    void Feed(std::string_view bytes);
    // Room for this many bytes of text.
    void Reserve(size_t bytes) { lines_.Reserve(bytes); }
    // Ends the last line and settles the encoding.
    DocumentLines Finish();
    // A NUL was seen: nothing more belongs to the document.
    bool Ended() const { return ended_; }

private:
    DocumentLines lines_;
    Utf8Validator validator_;
    bool afterCr_ = false;
    bool lineOpen_ = false;
    bool ended_ = false;
};

DocumentLines ParseDocument(std::string_view bytes);

// Raises EDocumentError with the reason (missing, unreadable, a folder).
DocumentLines ReadDocumentFile(const std::string& path);

}  // namespace cvp::document
