#pragma once
// The line cipher of the history: AES-192 in 8-bit cipher feedback mode.
// Key: SHA-1 of the pass phrase (20 bytes) followed by four zero bytes.
// Start register: the AES encryption of sixteen 0xFF bytes under that key.
// Every call starts again from that register; no padding, so the output has
// as many bytes as the input.

#include <openssl/types.h>

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace cvp::history {

class LineCipher {
public:
    explicit LineCipher(std::string_view passPhrase);
    ~LineCipher();
    LineCipher(const LineCipher&) = delete;
    LineCipher& operator=(const LineCipher&) = delete;

    std::string Encrypt(std::string_view plain) const;
    std::string Decrypt(std::string_view cipher) const;

    const std::array<uint8_t, 24>& Key() const { return key_; }
    const std::array<uint8_t, 16>& StartRegister() const { return iv_; }

private:
    std::string Run(EVP_CIPHER_CTX* ctx, std::string_view in) const;

    std::array<uint8_t, 24> key_{};
    std::array<uint8_t, 16> iv_{};
    // Keyed once; every line only resets the register. Setting up the cipher
    // anew per line costs more than enciphering a typical line.
    EVP_CIPHER_CTX* encrypt_ = nullptr;
    EVP_CIPHER_CTX* decrypt_ = nullptr;
};

}  // namespace cvp::history
