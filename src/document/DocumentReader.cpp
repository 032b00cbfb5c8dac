#include "document/DocumentReader.h"

#include "document/MappedReport.h"
#include "document/Transcoder.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>
#include <span>
#include <system_error>
#include <vector>

namespace cvp::document {

DocumentParser::DocumentParser(const std::string& encoding, LoneCr loneCr) : loneCr_(loneCr) {
    if (IsAutoEncoding(encoding)) {
        sniffing_ = true;
        return;
    }
    forced_ = true;
    encodingName_ = encoding;
    if (auto builtIn = BuiltInEncoding(encoding)) {
        forcedEncoding_ = *builtIn;
        return;
    }
    transcoder_ = std::make_unique<Transcoder>(encoding);
    forcedEncoding_ = TextEncoding::Utf8;
}

DocumentParser::~DocumentParser() = default;

size_t DocumentParser::Replaced() const {
    return transcoder_ ? transcoder_->Replaced() : 0;
}

namespace {

bool MarkStart(char c) {
    return c == '\xFF' || c == '\xFE';
}

}  // namespace

std::string_view DocumentParser::TakeByteOrderMark(std::string_view bytes) {
    sniffing_ = false;
    if (bytes.size() < 2 || !MarkStart(bytes[0]) || !MarkStart(bytes[1]) || bytes[0] == bytes[1])
        return bytes;
    transcoder_ = std::make_unique<Transcoder>(bytes[0] == '\xFF' ? "UTF-16LE" : "UTF-16BE");
    forced_ = true;
    forcedEncoding_ = TextEncoding::Utf8;
    utf16_ = true;
    encodingName_ = bytes[0] == '\xFF' ? "UTF-16LE" : "UTF-16BE";
    markBytes_ = 2;
    return bytes.substr(2);
}

void DocumentParser::Feed(std::string_view bytes) {
    if (ended_)
        return;
    if (!sniffing_) {
        FeedInput(bytes);
        return;
    }
    // A pipe may hand over the mark's two bytes one at a time.
    if (bytes.empty())
        return;
    if (!head_.empty()) {
        const char first[2] = {head_[0], bytes[0]};
        head_.clear();
        FeedInput(TakeByteOrderMark(std::string_view(first, 2)));
        FeedInput(bytes.substr(1));
        return;
    }
    if (bytes.size() == 1 && MarkStart(bytes[0])) {
        head_.assign(1, bytes[0]);
        return;
    }
    FeedInput(TakeByteOrderMark(bytes));
}

void DocumentParser::FeedInput(std::string_view bytes) {
    if (ended_)
        return;
    if (!transcoder_) {
        FeedText(bytes);
        return;
    }
    // A NUL ends the text as it reads, not as it is stored (UTF-16 has
    // NUL bytes in every other place).
    converted_.clear();
    transcoder_->Feed(bytes, converted_);
    FeedText(converted_);
}

void DocumentParser::FeedLine(std::string_view line) {
    Feed(line);
    keepCrs_ = true;
    Feed("\n");
    keepCrs_ = false;
}

void DocumentParser::FeedText(std::string_view bytes) {
    size_t nul = bytes.find('\0');
    if (nul != std::string_view::npos) {
        bytes = bytes.substr(0, nul);
        ended_ = true;
        if (transcoder_ && transcoder_->NulOffset())
            nulOffset_ = markBytes_ + *transcoder_->NulOffset();
        else
            nulOffset_ = textBytes_ + nul;
    }
    textBytes_ += bytes.size();
    if (!forced_) {
        validator_.Feed(bytes);
        cp437_.Feed(bytes);
    }
    if (loneCr_ == LoneCr::EndsLine)
        SplitAtEveryLineEnd(bytes);
    else
        SplitAtLf(bytes);
}

// Only an LF ends a line here; a CR just before it belongs to the line end.
// Whether a text has any LF at all is known at its end (SplitAtCrsWithoutLf).
void DocumentParser::SplitAtLf(std::string_view bytes) {
    const char* p = bytes.data();
    const size_t n = bytes.size();
    if (n == 0)
        return;
    size_t i = 0;
    if (heldCr_) {
        heldCr_ = false;
        if (p[0] == '\n' && !keepCrs_) {
            lines_.EndLine();
            lineOpen_ = false;
            sawLf_ = true;
            i = 1;
        } else {
            lines_.AppendBytes("\r");
            lineOpen_ = true;
        }
    }
    while (i < n) {
        const void* hit = std::memchr(p + i, '\n', n - i);
        if (!hit) {
            size_t end = n;
            if (p[n - 1] == '\r') {
                heldCr_ = true;  // the LF may come with the next piece
                --end;
            }
            lines_.AppendBytes(bytes.substr(i, end - i));
            lineOpen_ = true;
            return;
        }
        const size_t lf = static_cast<size_t>(static_cast<const char*>(hit) - p);
        sawLf_ = true;
        size_t end = lf;
        if (end > i && p[end - 1] == '\r' && !keepCrs_)
            --end;
        lines_.AppendBytes(bytes.substr(i, end - i));
        lines_.EndLine();
        lineOpen_ = false;
        i = lf + 1;
    }
}

void DocumentParser::SplitAtEveryLineEnd(std::string_view bytes) {
    const char* p = bytes.data();
    const size_t n = bytes.size();
    size_t i = 0;
    if (afterCr_ && n > 0) {
        afterCr_ = false;
        if (p[0] == '\n')
            i = 1;  // second half of CR LF
    }
    // The next CR and the next LF are each found with memchr and kept until
    // passed: a report's lines are scanned at memory speed, not byte by byte.
    size_t nextCr = 0, nextLf = 0;
    auto find = [&](char c, size_t from) {
        const void* hit = std::memchr(p + from, c, n - from);
        return hit ? static_cast<size_t>(static_cast<const char*>(hit) - p) : n;
    };
    bool crKnown = false, lfKnown = false;
    while (i < n) {
        if (!crKnown || nextCr < i) {
            nextCr = find('\r', i);
            crKnown = true;
        }
        if (!lfKnown || nextLf < i) {
            nextLf = find('\n', i);
            lfKnown = true;
        }
        const size_t end = std::min(nextCr, nextLf);
        if (end == n) {
            lines_.AppendBytes(bytes.substr(i));
            lineOpen_ = true;
            return;
        }
        lines_.AppendBytes(bytes.substr(i, end - i));
        lines_.EndLine();
        lineOpen_ = false;
        i = end + 1;
        if (p[end] == '\r') {
            if (i == n)
                afterCr_ = true;  // the LF may come with the next piece
            else if (p[i] == '\n')
                ++i;
        }
    }
}

// A text without LF is one line so far; when it holds CRs, they were its
// line ends.
void DocumentParser::SplitAtCrsWithoutLf() {
    if (sawLf_ || lines_.Count() != 1 || lines_.Line(0).find('\r') == std::string_view::npos)
        return;
    const std::string text(lines_.Line(0));
    lines_.Clear();
    afterCr_ = false;
    lineOpen_ = false;
    SplitAtEveryLineEnd(text);
    if (lineOpen_)
        lines_.EndLine();
    lineOpen_ = false;
}

void DocumentParser::ConvertFromCp437() {
    transcoder_ = std::make_unique<Transcoder>("CP437");
    DocumentLines converted;
    // Box drawing takes three bytes in UTF-8, letters two.
    converted.Reserve(lines_.ByteCount() * 2);
    std::string line;
    for (size_t i = 0; i < lines_.Count(); ++i) {
        line.clear();
        transcoder_->Feed(lines_.Line(i), line);
        converted.AppendBytes(line);
        converted.EndLine();
    }
    lines_ = std::move(converted);
}

DocumentLines DocumentParser::Finish() {
    if (sniffing_ && !ended_) {
        const std::string head = head_;
        head_.clear();
        FeedInput(TakeByteOrderMark(head));
    }
    if (transcoder_ && !ended_) {
        converted_.clear();
        transcoder_->Finish(converted_);
        FeedText(converted_);
    }
    if (heldCr_) {
        lines_.AppendBytes("\r");
        lineOpen_ = true;
        heldCr_ = false;
    }
    if (lineOpen_)
        lines_.EndLine();
    lineOpen_ = false;
    if (loneCr_ == LoneCr::InsideLfLines)
        SplitAtCrsWithoutLf();
    if (forced_) {
        lines_.SetEncoding(forcedEncoding_);
    } else if (validator_.Valid()) {
        lines_.SetEncoding(TextEncoding::Utf8);
        encodingName_ = "UTF-8";
    } else if (cp437_.Cp437()) {
        ConvertFromCp437();
        lines_.SetEncoding(TextEncoding::Utf8);
        encodingName_ = "CP437";
    } else {
        lines_.SetEncoding(TextEncoding::Windows1252);
        encodingName_ = "Windows-1252";
    }
    lines_.ShrinkToFit();
    return std::move(lines_);
}

DocumentLines ParseDocument(std::string_view bytes, const std::string& encoding, LoneCr loneCr) {
    DocumentParser parser(encoding, loneCr);
    parser.Feed(bytes);
    return parser.Finish();
}

std::string NulCutNotice(uint64_t nulOffset) {
    return "the text after the NUL at byte " + std::to_string(nulOffset) + " is not shown";
}

DocumentLines ReadDocumentFile(const std::string& path, const std::string& encoding,
                               DocumentReadNotes* notes, const volatile std::sig_atomic_t* stop,
                               DocumentFileKinds kinds, LoneCr loneCr) {
    DocumentParser parser(encoding, loneCr);
    const bool regularOnly = kinds == DocumentFileKinds::RegularOnly;
    // Where only regular files count (the window), "-" is a file's name.
    const bool standardInput = path == "-" && !regularOnly;
    // Opening a FIFO waits for a writer unless told not to; what the path
    // names is judged on the descriptor, so nothing swapped in after a
    // check can make the open or a read wait.
    int fd = standardInput
                 ? STDIN_FILENO
                 : ::open(path.c_str(), O_RDONLY | O_CLOEXEC | (regularOnly ? O_NONBLOCK : 0));
    if (fd < 0)
        throw EDocumentError(std::strerror(errno));
    auto fail = [&](const std::string& reason) {
        if (!standardInput)
            ::close(fd);
        throw EDocumentError(reason);
    };
    struct stat st {};
    if (::fstat(fd, &st) != 0)
        fail(std::strerror(errno));
    if (S_ISDIR(st.st_mode))
        fail(std::strerror(EISDIR));
    if (regularOnly && !S_ISREG(st.st_mode))
        fail("not a regular file");
    if (regularOnly)
        ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    if (!standardInput && S_ISREG(st.st_mode) && IsAutoEncoding(encoding) &&
        loneCr == LoneCr::InsideLfLines && static_cast<uint64_t>(st.st_size) >= MapReportsFrom()) {
        std::optional<DocumentLines> mapped;
        try {
            mapped = MapReport(fd, static_cast<size_t>(st.st_size), notes);
        } catch (const std::system_error&) {
            // copied below instead
        }
        if (mapped) {
            ::close(fd);
            return std::move(*mapped);
        }
    }
    // A report of a million lines must not pass through doubling reallocations.
    if (S_ISREG(st.st_mode) && st.st_size > 0)
        parser.Reserve(static_cast<size_t>(st.st_size));
    // No bigger than the file needs: a short report should not touch a
    // megabyte of fresh pages. One byte more lets a read see the end at once.
    size_t bufferSize = size_t(1) << 20;
    if (S_ISREG(st.st_mode) && static_cast<uint64_t>(st.st_size) < bufferSize)
        bufferSize = std::max<size_t>(static_cast<size_t>(st.st_size) + 1, 4096);
    const std::unique_ptr<char[]> bufferBytes = std::make_unique_for_overwrite<char[]>(bufferSize);
    const std::span<char> buffer(bufferBytes.get(), bufferSize);
    while (!parser.Ended()) {
        ssize_t got = ::read(fd, buffer.data(), buffer.size());
        if (got < 0) {
            if (errno == EINTR && stop != nullptr && *stop != 0) {
                // Whatever already waits in a pipe still belongs to the text.
                ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK);
                while (!parser.Ended() && (got = ::read(fd, buffer.data(), buffer.size())) > 0)
                    parser.Feed(std::string_view(buffer.data(), static_cast<size_t>(got)));
                break;
            }
            if (errno == EINTR)
                continue;
            int err = errno;
            if (!standardInput)
                ::close(fd);
            throw EDocumentError(std::strerror(err));
        }
        if (got == 0)
            break;
        parser.Feed(std::string_view(buffer.data(), static_cast<size_t>(got)));
    }
    if (!standardInput)
        ::close(fd);
    DocumentLines lines = parser.Finish();
    if (notes) {
        notes->replaced = parser.Replaced();
        notes->nulOffset = parser.NulOffset();
        notes->utf16 = parser.Utf16();
        notes->encoding = parser.EncodingName();
    }
    return lines;
}

DocumentLines RereadLines(const DocumentLines& lines, const std::string& encoding) {
    DocumentParser parser(encoding);
    for (size_t i = 0; i < lines.Count(); ++i)
        parser.FeedLine(lines.Line(i));
    return parser.Finish();
}

}  // namespace cvp::document
