#pragma once
// Reads a report file: CR LF and LF end a line; a lone CR ends one only in a
// text without LF (classic Mac text), elsewhere it stays in the line as a
// return to its first column. A NUL ends the text. Unless the reader is told
// the encoding, it is UTF-8 when the whole text is valid UTF-8, else CP437
// when the text shows box drawing, else Windows-1252. A text that begins with
// a UTF-16 byte-order mark is read as UTF-16.

#include <csignal>
#include <cstdint>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

#include "document/Cp437Evidence.h"
#include "document/DocumentLines.h"
#include "document/TextDecoding.h"

namespace cvp::document {

class EDocumentError : public std::runtime_error {
public:
    explicit EDocumentError(const std::string& message) : std::runtime_error(message) {}
};

class Transcoder;

// What a CR not followed by LF does: stay inside a line of a text that has
// LFs (only a text without any LF has its lines end at CRs), or always end
// a line (the raw reading).
enum class LoneCr { InsideLfLines, EndsLine };

// Splits bytes fed in pieces into lines.
class DocumentParser {
public:
    // "auto", "utf-8", "windows-1252" or any name iconv knows (the text is
    // then held as UTF-8); raises EUnknownEncoding for others.
    explicit DocumentParser(const std::string& encoding = "auto",
                            LoneCr loneCr = LoneCr::InsideLfLines);
    ~DocumentParser();
    DocumentParser(DocumentParser&&) = delete;

    void Feed(std::string_view bytes);
    // One whole line of a text already split into lines: it ends here, and
    // a CR at its end stays in it.
    void FeedLine(std::string_view line);
    // Room for this many bytes of text.
    void Reserve(size_t bytes) { lines_.Reserve(bytes); }
    // Ends the last line and settles the encoding.
    DocumentLines Finish();
    // A NUL was seen: nothing more belongs to the document.
    bool Ended() const { return ended_; }
    // Where that NUL is, in bytes from the start of the input.
    std::optional<uint64_t> NulOffset() const { return nulOffset_; }
    // Bytes that did not convert in the encoding chosen (each shown as U+FFFD).
    size_t Replaced() const;
    // The input began with a UTF-16 byte-order mark.
    bool Utf16() const { return utf16_; }
    // The character set the text was read in, once finished: "UTF-8",
    // "Windows-1252" or "CP437" as chosen, "UTF-16LE" or "UTF-16BE" for a
    // byte-order mark, or the name the parser was given.
    const std::string& EncodingName() const { return encodingName_; }

private:
    void FeedInput(std::string_view bytes);
    void FeedText(std::string_view bytes);
    void SplitAtLf(std::string_view bytes);
    void SplitAtEveryLineEnd(std::string_view bytes);
    void SplitAtCrsWithoutLf();
    void ConvertFromCp437();
    std::string_view TakeByteOrderMark(std::string_view bytes);

    std::unique_ptr<Transcoder> transcoder_;
    std::string converted_;
    bool forced_ = false;
    TextEncoding forcedEncoding_ = TextEncoding::Utf8;
    DocumentLines lines_;
    Utf8Validator validator_;
    Cp437Evidence cp437_;
    std::string encodingName_;
    LoneCr loneCr_;
    bool afterCr_ = false;  // every line end: a CR ended the last piece
    bool heldCr_ = false;   // LF lines: a CR ended the last piece and is not yet placed
    bool sawLf_ = false;
    bool keepCrs_ = false;  // a CR before the next LF stays in its line
    bool lineOpen_ = false;
    bool ended_ = false;
    std::optional<uint64_t> nulOffset_;
    uint64_t textBytes_ = 0;  // fed to FeedText before the current piece
    uint64_t markBytes_ = 0;  // the byte-order mark's, when there was one
    bool sniffing_ = false;   // the first two bytes may still be a mark
    std::string head_;        // the first byte, while the second has not come
    bool utf16_ = false;
};

// What reading a report found besides its lines.
struct DocumentReadNotes {
    size_t replaced = 0;                // bytes that did not convert
    std::optional<uint64_t> nulOffset;  // where a NUL cut the text off
    bool utf16 = false;                 // read as UTF-16 for its byte-order mark
    std::string encoding;               // the character set read in (EncodingName)
};

// "the text after the NUL at byte N is not shown": what the user is told
// when a NUL cut the text off.
std::string NulCutNotice(uint64_t nulOffset);

DocumentLines ParseDocument(std::string_view bytes, const std::string& encoding = "auto",
                            LoneCr loneCr = LoneCr::InsideLfLines);

// Which files ReadDocumentFile takes: any (pipes and devices too, read until
// they end), or regular files only, where anything else is refused with "not
// a regular file" before a read could wait on it.
enum class DocumentFileKinds { Any, RegularOnly };

// Raises EDocumentError with the reason (missing, unreadable, a folder), or
// EUnknownEncoding. The path "-" is standard input when any kind of file is
// taken. With `notes` set, it receives what the reading found (bytes that
// did not convert, a NUL).
// When `stop` is set and becomes non-zero (a signal handler's flag) while a
// read waits, reading ends with what has arrived so far.
DocumentLines ReadDocumentFile(const std::string& path, const std::string& encoding = "auto",
                               DocumentReadNotes* notes = nullptr,
                               const volatile std::sig_atomic_t* stop = nullptr,
                               DocumentFileKinds kinds = DocumentFileKinds::Any,
                               LoneCr loneCr = LoneCr::InsideLfLines);

// The lines of a report already read (a history copy, say) read again in
// another encoding; the CRs they hold stay.
DocumentLines RereadLines(const DocumentLines& lines, const std::string& encoding);

}  // namespace cvp::document
