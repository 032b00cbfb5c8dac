#include "history/LineCipher.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>

#include <algorithm>
#include <memory>

#include "history/EHistory.h"

namespace cvp::history {

namespace {

struct CtxFree {
    void operator()(EVP_CIPHER_CTX* ctx) const { EVP_CIPHER_CTX_free(ctx); }
};
using CtxPtr = std::unique_ptr<EVP_CIPHER_CTX, CtxFree>;

CtxPtr NewContext() {
    CtxPtr ctx(EVP_CIPHER_CTX_new());
    if (!ctx)
        throw EHistory("Out of memory for the history cipher");
    return ctx;
}

[[noreturn]] void CipherFailed() {
    throw EHistory("The history cipher failed");
}

}  // namespace

LineCipher::LineCipher(std::string_view passPhrase) {
    unsigned int digestLength = 0;
    if (EVP_Digest(passPhrase.data(), passPhrase.size(), key_.data(), &digestLength, EVP_sha1(),
                   nullptr) != 1 ||
        digestLength != 20)
        CipherFailed();
    // A 160-bit key is zero-extended to the next AES key size, 192 bits.

    CtxPtr ecb = NewContext();
    std::array<uint8_t, 16> ones;
    ones.fill(0xFF);
    int outLength = 0;
    if (EVP_EncryptInit_ex(ecb.get(), EVP_aes_192_ecb(), nullptr, key_.data(), nullptr) != 1 ||
        EVP_CIPHER_CTX_set_padding(ecb.get(), 0) != 1 ||
        EVP_EncryptUpdate(ecb.get(), iv_.data(), &outLength, ones.data(),
                          static_cast<int>(ones.size())) != 1 ||
        outLength != 16)
        CipherFailed();

    CtxPtr encrypt = NewContext();
    CtxPtr decrypt = NewContext();
    if (EVP_CipherInit_ex(encrypt.get(), EVP_aes_192_cfb8(), nullptr, key_.data(), iv_.data(), 1) !=
            1 ||
        EVP_CipherInit_ex(decrypt.get(), EVP_aes_192_cfb8(), nullptr, key_.data(), iv_.data(), 0) !=
            1)
        CipherFailed();
    encrypt_ = encrypt.release();
    decrypt_ = decrypt.release();
}

LineCipher::~LineCipher() {
    // Freeing a context wipes its key schedule.
    EVP_CIPHER_CTX_free(encrypt_);
    EVP_CIPHER_CTX_free(decrypt_);
    OPENSSL_cleanse(key_.data(), key_.size());
    OPENSSL_cleanse(iv_.data(), iv_.size());
}

std::string LineCipher::Encrypt(std::string_view plain) const {
    return Run(encrypt_, plain);
}

std::string LineCipher::Decrypt(std::string_view cipher) const {
    return Run(decrypt_, cipher);
}

std::string LineCipher::Run(EVP_CIPHER_CTX* ctx, std::string_view in) const {
    std::string out(in.size(), '\0');
    if (in.empty())
        return out;
    // Every line starts from the same register.
    if (EVP_CipherInit_ex(ctx, nullptr, nullptr, nullptr, iv_.data(), -1) != 1)
        CipherFailed();
    auto* dst = reinterpret_cast<unsigned char*>(out.data());
    const auto* src = reinterpret_cast<const unsigned char*>(in.data());
    size_t done = 0;
    while (done < in.size()) {
        const size_t chunk = std::min<size_t>(in.size() - done, 1u << 30);
        int outLength = 0;
        if (EVP_CipherUpdate(ctx, dst + done, &outLength, src + done, static_cast<int>(chunk)) !=
                1 ||
            static_cast<size_t>(outLength) != chunk)
            CipherFailed();
        done += chunk;
    }
    return out;
}

}  // namespace cvp::history
