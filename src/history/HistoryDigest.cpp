/*
 * Computes HMAC-SHA-256 over a sequence of lines with OpenSSL's EVP_MAC interface. The constructor
 * derives a 32-byte key as the HMAC of a fixed label under the pass phrase, then opens a second
 * HMAC under that key in ctx_. AddLine feeds each line after its length and counts lines and
 * bytes. Finish returns the digest as hex and frees the context, after which AddLine and Finish
 * throw.
 */
#include "history/HistoryDigest.h"

#include <openssl/core_names.h>
#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/params.h>

#include <array>
#include <memory>

#include "history/EHistory.h"

namespace cvp::history {

namespace {

[[noreturn]] void DigestFailed() {
    throw EHistory("The history digest failed");
}

// The key of the digest is not the cipher's key: one HMAC of a fixed label
// under the pass phrase.
constexpr std::string_view kKeyLabel = "Corvane history: document digest";

struct MacFree {
    void operator()(EVP_MAC* mac) const { EVP_MAC_free(mac); }
};

// The caller owns the returned context and must free it with EVP_MAC_CTX_free. The unique_ptr
// releases the fetched MAC on every path out.
EVP_MAC_CTX* NewHmac(const unsigned char* key, size_t keySize) {
    std::unique_ptr<EVP_MAC, MacFree> mac(EVP_MAC_fetch(nullptr, "HMAC", nullptr));
    if (!mac)
        DigestFailed();
    EVP_MAC_CTX* ctx = EVP_MAC_CTX_new(mac.get());
    if (!ctx)
        DigestFailed();
    // A non-const array because OSSL_PARAM_construct_utf8_string takes a char pointer. The size 0
    // lets OpenSSL measure the string itself.
    char sha256[] = "SHA256";
    const OSSL_PARAM params[] = {OSSL_PARAM_construct_utf8_string(OSSL_MAC_PARAM_DIGEST, sha256, 0),
                                 OSSL_PARAM_construct_end()};
    if (EVP_MAC_init(ctx, key, keySize, params) != 1) {
        EVP_MAC_CTX_free(ctx);
        DigestFailed();
    }
    return ctx;
}

void Update(EVP_MAC_CTX* ctx, const void* data, size_t size) {
    // Empty data skips EVP_MAC_update, so an empty line contributes only its length prefix.
    if (size > 0 && EVP_MAC_update(ctx, static_cast<const unsigned char*>(data), size) != 1)
        DigestFailed();
}

std::array<unsigned char, 32> Final(EVP_MAC_CTX* ctx) {
    std::array<unsigned char, 32> out{};
    size_t size = 0;
    // The output must be exactly 32 bytes, the size of a SHA-256 digest. Any other size counts as
    // a failure.
    if (EVP_MAC_final(ctx, out.data(), &size, out.size()) != 1 || size != out.size())
        DigestFailed();
    return out;
}

}  // namespace

HistoryDigest::HistoryDigest(std::string_view passPhrase) {
    EVP_MAC_CTX* derive =
        NewHmac(reinterpret_cast<const unsigned char*>(passPhrase.data()), passPhrase.size());
    std::array<unsigned char, 32> key{};
    // derive is freed on both the failing and the succeeding path, and a failure's exception is
    // rethrown.
    try {
        Update(derive, kKeyLabel.data(), kKeyLabel.size());
        key = Final(derive);
    } catch (...) {
        EVP_MAC_CTX_free(derive);
        throw;
    }
    EVP_MAC_CTX_free(derive);
    try {
        ctx_ = NewHmac(key.data(), key.size());
    } catch (...) {
        // The derived key is wiped from the stack whether or not the second HMAC could be set up.
        OPENSSL_cleanse(key.data(), key.size());
        throw;
    }
    OPENSSL_cleanse(key.data(), key.size());
}

HistoryDigest::~HistoryDigest() {
    EVP_MAC_CTX_free(ctx_);
}

void HistoryDigest::AddLine(std::string_view line) {
    if (!ctx_)
        DigestFailed();
    // Each line goes in with its length, so that no two different lists of
    // lines feed the same bytes.
    unsigned char size[8];
    // Eight bytes, least significant first, so a 3-byte line is preceded by 03 00 00 00 00 00 00
    // 00.
    for (int i = 0; i < 8; ++i)
        size[i] = static_cast<unsigned char>(static_cast<uint64_t>(line.size()) >> (8 * i));
    Update(ctx_, size, sizeof size);
    Update(ctx_, line.data(), line.size());
    ++lines_;
    bytes_ += line.size();
}

std::string HistoryDigest::Finish() {
    if (!ctx_)
        DigestFailed();
    const auto digest = Final(ctx_);
    EVP_MAC_CTX_free(ctx_);
    ctx_ = nullptr;
    // Each byte gives two digits, high nibble first, so 0xA5 gives "a5".
    static const char hex[] = "0123456789abcdef";
    std::string text;
    for (unsigned char b : digest) {
        text += hex[b >> 4];
        text += hex[b & 15];
    }
    return text;
}

}  // namespace cvp::history
