#pragma once
// The line cipher of the history: AES-192 in 8-bit cipher feedback mode.
// Key: SHA-1 of the pass phrase (20 bytes) followed by four zero bytes.
// Start register: the AES encryption of sixteen 0xFF bytes under that key.
// Every line starts again from that register; no padding, so the output has
// as many bytes as the input.
//
// CFB-8 runs one block encryption per byte. Deciphering knows every register
// in advance, and lines are independent of each other, so the block
// encryptions are done many at a time in ECB calls; the result is the same
// byte for byte.

#include <openssl/types.h>

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace cvp::history {

class LineCipher {
public:
    explicit LineCipher(std::string_view passPhrase);
    ~LineCipher();
    LineCipher(const LineCipher&) = delete;
    LineCipher& operator=(const LineCipher&) = delete;

    std::string Encrypt(std::string_view plain) const;
    std::string Decrypt(std::string_view cipher) const;

    // Enciphers every line in place, several lines side by side.
    void EncryptInPlace(std::vector<std::string>& lines) const;

private:
    // AES-192 of count consecutive 16-byte blocks.
    void EncryptBlocks(const uint8_t* in, uint8_t* out, size_t count) const;

    std::array<uint8_t, 24> key_{};
    std::array<uint8_t, 16> iv_{};
    EVP_CIPHER_CTX* ecb_ = nullptr;
};

}  // namespace cvp::history
