#pragma once
// A keyed digest (HMAC-SHA-256) of a document's plain lines, so that a
// document the history holds already is found again without deciphering
// any entry. The key is derived from the pass phrase: without it, equal
// texts can no more be told by their digests than by their cipher text
// (which the line cipher already gives equal for equal lines).

#include <openssl/types.h>

#include <cstdint>
#include <string>
#include <string_view>

namespace cvp::history {

class HistoryDigest {
public:
    explicit HistoryDigest(std::string_view passPhrase);
    ~HistoryDigest();
    HistoryDigest(const HistoryDigest&) = delete;
    HistoryDigest& operator=(const HistoryDigest&) = delete;

    void AddLine(std::string_view line);
    // 64 lower-case hexadecimal digits; nothing can be added afterwards.
    std::string Finish();
    uint64_t Lines() const { return lines_; }
    uint64_t Bytes() const { return bytes_; }

private:
    EVP_MAC_CTX* ctx_ = nullptr;
    uint64_t lines_ = 0;
    uint64_t bytes_ = 0;
};

}  // namespace cvp::history
