#include "document/Transcoder.h"

#include <cerrno>
#include <cstring>

namespace cvp::document {

namespace {

constexpr std::string_view kReplacement = "\xEF\xBF\xBD";

std::string Lower(const std::string& text) {
    std::string lower = text;
    for (char& c : lower)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return lower;
}

iconv_t Open(const std::string& name) {
    return ::iconv_open("UTF-8", name.c_str());
}

}  // namespace

bool IsAutoEncoding(const std::string& name) {
    return name.empty() || Lower(name) == "auto";
}

std::optional<TextEncoding> BuiltInEncoding(const std::string& name) {
    const std::string lower = Lower(name);
    if (lower == "utf-8" || lower == "utf8")
        return TextEncoding::Utf8;
    if (lower == "windows-1252" || lower == "cp1252")
        return TextEncoding::Windows1252;
    return std::nullopt;
}

bool EncodingKnown(const std::string& name) {
    if (IsAutoEncoding(name) || BuiltInEncoding(name))
        return true;
    // A name with a "//" suffix would change how failures are handled.
    if (name.find('/') != std::string::npos)
        return false;
    iconv_t cd = Open(name);
    if (cd == reinterpret_cast<iconv_t>(-1))
        return false;
    ::iconv_close(cd);
    return true;
}

Transcoder::Transcoder(const std::string& encoding)
    : encoding_(encoding),
      cd_(encoding.find('/') == std::string::npos ? Open(encoding)
                                                  : reinterpret_cast<iconv_t>(-1)) {
    if (cd_ == reinterpret_cast<iconv_t>(-1))
        throw EUnknownEncoding(encoding);
}

Transcoder::~Transcoder() {
    ::iconv_close(cd_);
}

// The chunk's output has a NUL after outputBefore bytes: converting the chunk
// again into exactly that much room stops where the NUL's bytes begin. (A
// fresh converter starts in the initial shift state, which is exact for every
// stateless character set.)
void Transcoder::LocateNul(const char* chunk, size_t chunkSize, size_t outputBefore,
                           uint64_t chunkOffset) {
    nulOffset_ = chunkOffset;
    iconv_t cd = Open(encoding_);
    if (cd == reinterpret_cast<iconv_t>(-1))
        return;
    std::string room(outputBefore, '\0');
    char* in = const_cast<char*>(chunk);
    size_t inLeft = chunkSize;
    char* outPtr = room.data();
    size_t outLeft = room.size();
    ::iconv(cd, &in, &inLeft, &outPtr, &outLeft);
    ::iconv_close(cd);
    nulOffset_ = chunkOffset + static_cast<uint64_t>(in - chunk);
}

void Transcoder::Convert(std::string_view bytes, std::string& out, size_t& used) {
    char* in = const_cast<char*>(bytes.data());
    size_t inLeft = bytes.size();
    char buffer[16384];
    while (inLeft > 0) {
        char* chunk = in;
        char* outPtr = buffer;
        size_t outLeft = sizeof buffer;
        const size_t result = ::iconv(cd_, &in, &inLeft, &outPtr, &outLeft);
        const size_t produced = static_cast<size_t>(outPtr - buffer);
        if (!nulOffset_)
            if (const void* nul = std::memchr(buffer, 0, produced))
                LocateNul(chunk, static_cast<size_t>(in - chunk),
                          static_cast<size_t>(static_cast<const char*>(nul) - buffer),
                          consumed_ + static_cast<uint64_t>(chunk - bytes.data()));
        out.append(buffer, produced);
        if (result != static_cast<size_t>(-1))
            continue;
        if (errno == E2BIG)
            continue;
        if (errno == EINVAL)
            break;  // cut at the end: the caller keeps the rest
        // EILSEQ: one byte that means nothing in this character set.
        out.append(kReplacement);
        ++replaced_;
        ++in;
        --inLeft;
    }
    used = bytes.size() - inLeft;
}

void Transcoder::Feed(std::string_view bytes, std::string& out) {
    std::string joined;
    if (!pending_.empty()) {
        joined = std::move(pending_);
        joined.append(bytes);
        bytes = joined;
        pending_.clear();
    }
    size_t used = 0;
    Convert(bytes, out, used);
    consumed_ += used;
    pending_.assign(bytes.substr(used));
}

void Transcoder::Finish(std::string& out) {
    while (!pending_.empty()) {
        // A sequence cut by the end of the text: its first byte is lost, the
        // rest may still convert.
        out.append(kReplacement);
        ++replaced_;
        ++consumed_;
        const std::string rest = pending_.substr(1);
        pending_.clear();
        Feed(rest, out);
    }
    char buffer[64];
    char* outPtr = buffer;
    size_t outLeft = sizeof buffer;
    ::iconv(cd_, nullptr, nullptr, &outPtr, &outLeft);  // a closing shift sequence
    out.append(buffer, static_cast<size_t>(outPtr - buffer));
}

}  // namespace cvp::document
