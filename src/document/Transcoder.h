#pragma once
// Reports in a character set other than UTF-8 and Windows-1252 (CP437 forms,
// KOI8-R, ISO-8859-2...) are turned into UTF-8 as they are read, through
// iconv, so that everything after the reader sees UTF-8 lines.

#include <iconv.h>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

#include "document/DocumentLines.h"

namespace cvp::document {

class EUnknownEncoding : public std::runtime_error {
public:
    explicit EUnknownEncoding(const std::string& name)
        : std::runtime_error("unknown encoding \"" + name + "\" (iconv --list shows the names)") {}
};

// "auto" (or empty): UTF-8 when the whole text is valid, else Windows-1252.
bool IsAutoEncoding(const std::string& name);
// The encodings the reader holds without conversion ("utf-8", "windows-1252"
// and their usual other names); empty for every other name.
std::optional<TextEncoding> BuiltInEncoding(const std::string& name);
// Auto, a built-in encoding, or a name iconv can convert from.
bool EncodingKnown(const std::string& name);

class Transcoder {
public:
    // Raises EUnknownEncoding.
    explicit Transcoder(const std::string& encoding);
    ~Transcoder();
    Transcoder(const Transcoder&) = delete;
    Transcoder& operator=(const Transcoder&) = delete;

    // Appends the UTF-8 of the bytes; a sequence cut at the end of a piece
    // waits for the next one. Bytes that do not convert become U+FFFD.
    void Feed(std::string_view bytes, std::string& out);
    // Whatever is left of a cut sequence becomes U+FFFD.
    void Finish(std::string& out);
    // Bytes that became U+FFFD so far.
    size_t Replaced() const { return replaced_; }
    // Where the first NUL character begins, in bytes of the input fed.
    std::optional<uint64_t> NulOffset() const { return nulOffset_; }

private:
    void Convert(std::string_view bytes, std::string& out, size_t& used);
    void LocateNul(const char* chunk, size_t chunkSize, size_t outputBefore, uint64_t chunkOffset);

    std::string encoding_;
    iconv_t cd_;
    uint64_t consumed_ = 0;  // input bytes before the pending ones
    std::optional<uint64_t> nulOffset_;
    std::string pending_;
    size_t replaced_ = 0;
};

}  // namespace cvp::document
