#include "history/LineCipher.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>

#include <algorithm>
#include <cstring>
#include <memory>

#include "history/EHistory.h"

namespace cvp::history {

namespace {

constexpr size_t kBlock = 16;
// Block encryptions handed to OpenSSL per call.
constexpr size_t kBatch = 1024;

struct CtxFree {
    void operator()(EVP_CIPHER_CTX* ctx) const { EVP_CIPHER_CTX_free(ctx); }
};
using CtxPtr = std::unique_ptr<EVP_CIPHER_CTX, CtxFree>;

[[noreturn]] void CipherFailed() {
    throw EHistory("The history cipher failed");
}

uint8_t* Bytes(std::string& s) {
    return reinterpret_cast<uint8_t*>(s.data());
}

// The register in front of byte i of a line: the 16 bytes before it in the
// start register followed by the line's cipher text.
void RegisterAt(const std::array<uint8_t, 16>& start, const uint8_t* cipher, size_t i,
                uint8_t* reg) {
    if (i >= kBlock) {
        std::memcpy(reg, cipher + i - kBlock, kBlock);
        return;
    }
    std::memcpy(reg, start.data() + i, kBlock - i);
    std::memcpy(reg + kBlock - i, cipher, i);
}

}  // namespace

LineCipher::LineCipher(std::string_view passPhrase) {
    unsigned int digestLength = 0;
    if (EVP_Digest(passPhrase.data(), passPhrase.size(), key_.data(), &digestLength, EVP_sha1(),
                   nullptr) != 1 ||
        digestLength != 20)
        CipherFailed();
    // A 160-bit key is zero-extended to the next AES key size, 192 bits.

    CtxPtr ecb(EVP_CIPHER_CTX_new());
    if (!ecb ||
        EVP_EncryptInit_ex(ecb.get(), EVP_aes_192_ecb(), nullptr, key_.data(), nullptr) != 1 ||
        EVP_CIPHER_CTX_set_padding(ecb.get(), 0) != 1)
        CipherFailed();
    ecb_ = ecb.release();
    std::array<uint8_t, kBlock> ones;
    ones.fill(0xFF);
    EncryptBlocks(ones.data(), iv_.data(), 1);
}

LineCipher::~LineCipher() {
    // Freeing the context wipes its key schedule.
    EVP_CIPHER_CTX_free(ecb_);
    OPENSSL_cleanse(key_.data(), key_.size());
    OPENSSL_cleanse(iv_.data(), iv_.size());
}

void LineCipher::EncryptBlocks(const uint8_t* in, uint8_t* out, size_t count) const {
    int outLength = 0;
    if (EVP_EncryptUpdate(ecb_, out, &outLength, in, static_cast<int>(count * kBlock)) != 1 ||
        static_cast<size_t>(outLength) != count * kBlock)
        CipherFailed();
}

std::string LineCipher::Encrypt(std::string_view plain) const {
    std::vector<std::string> one{std::string(plain)};
    EncryptInPlace(one);
    return std::move(one[0]);
}

void LineCipher::EncryptInPlace(std::vector<std::string>& lines) const {
    // Each lane carries one line; a step enciphers the next byte of every
    // lane, and a lane takes the next line when its own is done.
    struct Lane {
        std::string* line;
        size_t pos;
    };
    std::vector<Lane> lanes;
    std::vector<uint8_t> in, out;
    size_t next = 0;
    for (;;) {
        for (size_t k = 0; k < lanes.size();) {
            if (lanes[k].pos == lanes[k].line->size()) {
                lanes[k] = lanes.back();
                lanes.pop_back();
            } else {
                ++k;
            }
        }
        while (lanes.size() < kBatch && next < lines.size()) {
            std::string& line = lines[next++];
            if (!line.empty())
                lanes.push_back({&line, 0});
        }
        if (lanes.empty())
            return;
        in.resize(lanes.size() * kBlock);
        out.resize(in.size());
        for (size_t k = 0; k < lanes.size(); ++k)
            RegisterAt(iv_, Bytes(*lanes[k].line), lanes[k].pos, &in[k * kBlock]);
        EncryptBlocks(in.data(), out.data(), lanes.size());
        for (size_t k = 0; k < lanes.size(); ++k) {
            uint8_t& byte = Bytes(*lanes[k].line)[lanes[k].pos++];
            byte ^= out[k * kBlock];
        }
    }
}

std::string LineCipher::Decrypt(std::string_view cipher) const {
    // Every register comes from the cipher text itself, so they are all
    // known in advance and enciphered a batch at a time.
    std::string plain(cipher);
    const auto* in = reinterpret_cast<const uint8_t*>(cipher.data());
    std::vector<uint8_t> regs, out;
    for (size_t start = 0; start < cipher.size(); start += kBatch) {
        const size_t count = std::min(kBatch, cipher.size() - start);
        regs.resize(count * kBlock);
        out.resize(regs.size());
        for (size_t i = 0; i < count; ++i)
            RegisterAt(iv_, in, start + i, &regs[i * kBlock]);
        EncryptBlocks(regs.data(), out.data(), count);
        for (size_t i = 0; i < count; ++i)
            Bytes(plain)[start + i] ^= out[i * kBlock];
    }
    return plain;
}

}  // namespace cvp::history
