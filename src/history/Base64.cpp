/*
 * Encodes bytes as standard Base64 with "=" padding and decodes leniently. The decoder turns each
 * group of four characters into three bytes, trimming only the last group by its padding.
 */
#include "history/Base64.h"

#include <cstdint>

#include "history/EHistory.h"

namespace cvp::history {

namespace {

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// Every character outside the first 63 symbols, including "=" and non-ASCII bytes, maps to 63, so
// no character makes decoding fail.
uint32_t SextetOf(char c) {
    if (c >= 'A' && c <= 'Z')
        return static_cast<uint32_t>(c - 'A');
    if (c >= 'a' && c <= 'z')
        return static_cast<uint32_t>(c - 'a') + 26;
    if (c >= '0' && c <= '9')
        return static_cast<uint32_t>(c - '0') + 52;
    if (c == '+')
        return 62;
    return 63;
}

}  // namespace

std::string EncodeBase64(std::string_view bytes) {
    std::string out;
    // Four characters per started group of three bytes, so 5 bytes reserve 8.
    out.reserve((bytes.size() + 2) / 3 * 4);
    size_t i = 0;
    for (; i + 3 <= bytes.size(); i += 3) {
        // Casting each char to uint8_t first keeps a negative char from sign-extending into the
        // upper bits.
        const uint32_t v = static_cast<uint32_t>(static_cast<uint8_t>(bytes[i])) << 16 |
                           static_cast<uint32_t>(static_cast<uint8_t>(bytes[i + 1])) << 8 |
                           static_cast<uint8_t>(bytes[i + 2]);
        out += kAlphabet[v >> 18 & 63];
        out += kAlphabet[v >> 12 & 63];
        out += kAlphabet[v >> 6 & 63];
        out += kAlphabet[v & 63];
    }
    const size_t rest = bytes.size() - i;
    // One leftover byte gives two characters and "==", and two give three characters and "=". For
    // "M", v is 0x4D0000, which yields 19 and 16, so the output is "TQ==".
    if (rest > 0) {
        uint32_t v = static_cast<uint32_t>(static_cast<uint8_t>(bytes[i])) << 16;
        if (rest == 2)
            v |= static_cast<uint32_t>(static_cast<uint8_t>(bytes[i + 1])) << 8;
        out += kAlphabet[v >> 18 & 63];
        out += kAlphabet[v >> 12 & 63];
        out += rest == 2 ? kAlphabet[v >> 6 & 63] : '=';
        out += '=';
    }
    return out;
}

std::string DecodeBase64Lenient(std::string_view text) {
    if (text.size() % 4 != 0)
        throw EBase64Error(kBase64FormatMessage);
    std::string out;
    if (text.empty())
        return out;
    out.reserve(text.size() / 4 * 3);
    for (size_t g = 0; g < text.size(); g += 4) {
        const uint32_t v = SextetOf(text[g]) << 18 | SextetOf(text[g + 1]) << 12 |
                           SextetOf(text[g + 2]) << 6 | SextetOf(text[g + 3]);
        size_t produce = 3;
        // Only the last group's "=" shortens the output. In "TQ==" the third character is "=", so
        // a single byte, 0x4D, is produced. A "=" in any earlier group counts as 63.
        if (g + 4 == text.size()) {
            if (text[g + 2] == '=')
                produce = 1;
            else if (text[g + 3] == '=')
                produce = 2;
        }
        out += static_cast<char>(v >> 16 & 0xFF);
        if (produce >= 2)
            out += static_cast<char>(v >> 8 & 0xFF);
        if (produce == 3)
            out += static_cast<char>(v & 0xFF);
    }
    return out;
}

}  // namespace cvp::history
