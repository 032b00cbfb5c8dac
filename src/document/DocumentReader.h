#pragma once
// Reads a report file: CR LF, lone CR and lone LF end a line, a NUL ends the
// text, and the encoding is UTF-8 when the whole text is valid UTF-8, unless
// the reader is told the encoding.

#include <csignal>
#include <memory>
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

class Transcoder;

// Splits bytes fed in pieces into lines.
class DocumentParser {
public:
    // "auto", "utf-8", "windows-1252" or any name iconv knows (the text is
    // then held as UTF-8); raises EUnknownEncoding for others.
    explicit DocumentParser(const std::string& encoding = "auto");
    ~DocumentParser();
    DocumentParser(DocumentParser&&) = delete;

    void Feed(std::string_view bytes);
    // Room for this many bytes of text.
    void Reserve(size_t bytes) { lines_.Reserve(bytes); }
    // Ends the last line and settles the encoding.
    DocumentLines Finish();
    // A NUL was seen: nothing more belongs to the document.
    bool Ended() const { return ended_; }
    // Bytes that did not convert in the encoding chosen (each shown as U+FFFD).
    size_t Replaced() const;

private:
    void FeedText(std::string_view bytes);

    std::unique_ptr<Transcoder> transcoder_;
    std::string converted_;
    bool forced_ = false;
    TextEncoding forcedEncoding_ = TextEncoding::Utf8;
    DocumentLines lines_;
    Utf8Validator validator_;
    bool afterCr_ = false;
    bool lineOpen_ = false;
    bool ended_ = false;
};

DocumentLines ParseDocument(std::string_view bytes, const std::string& encoding = "auto");

// Raises EDocumentError with the reason (missing, unreadable, a folder), or
// EUnknownEncoding. The path "-" is standard input. With `replaced` set, it
// receives the count of bytes that did not convert.
// When `stop` is set and becomes non-zero (a signal handler's flag) while a
// read waits, reading ends with what has arrived so far.
DocumentLines ReadDocumentFile(const std::string& path, const std::string& encoding = "auto",
                               size_t* replaced = nullptr,
                               const volatile std::sig_atomic_t* stop = nullptr);

// The lines of a report already read (a history copy, say) read again in
// another encoding.
DocumentLines RereadLines(const DocumentLines& lines, const std::string& encoding);

}  // namespace cvp::document
