#include "document/Transcoder.h"

#include <cerrno>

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
    : cd_(encoding.find('/') == std::string::npos ? Open(encoding)
                                                  : reinterpret_cast<iconv_t>(-1)) {
    if (cd_ == reinterpret_cast<iconv_t>(-1))
        throw EUnknownEncoding(encoding);
}

Transcoder::~Transcoder() {
    ::iconv_close(cd_);
}

void Transcoder::Convert(std::string_view bytes, std::string& out, size_t& used) {
    char* in = const_cast<char*>(bytes.data());
    size_t inLeft = bytes.size();
    char buffer[16384];
    while (inLeft > 0) {
        char* outPtr = buffer;
        size_t outLeft = sizeof buffer;
        const size_t result = ::iconv(cd_, &in, &inLeft, &outPtr, &outLeft);
        out.append(buffer, static_cast<size_t>(outPtr - buffer));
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
    pending_.assign(bytes.substr(used));
}

void Transcoder::Finish(std::string& out) {
    while (!pending_.empty()) {
        // A sequence cut by the end of the text: its first byte is lost, the
        // rest may still convert.
        out.append(kReplacement);
        ++replaced_;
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
