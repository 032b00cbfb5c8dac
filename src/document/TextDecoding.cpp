#include "document/TextDecoding.h"

#include <array>
#include <cstdint>
#include <cstring>

#include "support/Utf8.h"
#include "support/Windows1252.h"

namespace cvp::document {

using support::AppendUtf8;

void Utf8Validator::Feed(std::string_view bytes) {
    if (!valid_)
        return;
    const size_t n = bytes.size();
    for (size_t i = 0; i < n; ++i) {
        // Plain ASCII, most of a report, is passed over eight bytes at a time.
        if (pending_ == 0) {
            while (i + 8 <= n) {
                uint64_t word;
                std::memcpy(&word, bytes.data() + i, sizeof word);
                if (word & 0x8080808080808080ull)
                    break;
                i += 8;
            }
            if (i == n)
                break;
        }
        const unsigned char b = static_cast<unsigned char>(bytes[i]);
        if (pending_ > 0) {
            if (b < lowerBound_ || b > upperBound_) {
                valid_ = false;
                return;
            }
            lowerBound_ = 0x80;
            upperBound_ = 0xBF;
            --pending_;
            continue;
        }
        if (b < 0x80)
            continue;
        if (b >= 0xC2 && b <= 0xDF) {
            pending_ = 1;
        } else if (b >= 0xE0 && b <= 0xEF) {
            pending_ = 2;
            if (b == 0xE0)
                lowerBound_ = 0xA0;  // no overlong forms
            if (b == 0xED)
                upperBound_ = 0x9F;  // no surrogates
        } else if (b >= 0xF0 && b <= 0xF4) {
            pending_ = 3;
            if (b == 0xF0)
                lowerBound_ = 0x90;
            if (b == 0xF4)
                upperBound_ = 0x8F;  // nothing above U+10FFFF
        } else {
            valid_ = false;
            return;
        }
    }
}

char32_t Windows1252ToUnicode(unsigned char byte) {
    return support::Windows1252ToUnicode(byte);
}

void DecodeLineInto(std::string_view bytes, TextEncoding encoding, std::u32string& out) {
    // Every line of a layout passes through here: sized once, filled by index.
    out.resize(bytes.size());
    char32_t* dst = out.data();
    if (encoding == TextEncoding::Windows1252) {
        static const std::array<char32_t, 256> table = [] {
            std::array<char32_t, 256> t{};
            for (int b = 0; b < 256; ++b)
                t[b] = Windows1252ToUnicode(static_cast<unsigned char>(b));
            return t;
        }();
        for (unsigned char b : bytes)
            *dst++ = table[b];
        return;
    }
    size_t i = 0, n = bytes.size();
    while (i < n) {
        unsigned char b = static_cast<unsigned char>(bytes[i]);
        if (b < 0x80) {
            *dst++ = b;
            ++i;
            continue;
        }
        int extra = b >= 0xF0 ? 3 : b >= 0xE0 ? 2 : b >= 0xC0 ? 1 : -1;
        char32_t c = extra == 3 ? (b & 0x07) : extra == 2 ? (b & 0x0F) : (b & 0x1F);
        bool ok = extra > 0 && i + static_cast<size_t>(extra) < n;
        for (int k = 1; ok && k <= extra; ++k) {
            unsigned char cb = static_cast<unsigned char>(bytes[i + k]);
            ok = (cb & 0xC0) == 0x80;
            c = (c << 6) | (cb & 0x3F);
        }
        if (!ok) {
            *dst++ = 0xFFFD;
            ++i;
            continue;
        }
        *dst++ = c;
        i += static_cast<size_t>(extra) + 1;
    }
    out.resize(static_cast<size_t>(dst - out.data()));
}

std::u32string DecodeLine(std::string_view bytes, TextEncoding encoding) {
    std::u32string out;
    DecodeLineInto(bytes, encoding, out);
    return out;
}

size_t CharacterCount(std::string_view bytes, TextEncoding encoding) {
    if (encoding == TextEncoding::Windows1252)
        return bytes.size();
    // Every byte but a continuation byte (10xxxxxx) starts a character:
    // counted eight at a time, as the layout measures every line.
    constexpr uint64_t kHigh = 0x8080808080808080ull;
    const size_t n = bytes.size();
    size_t count = n;
    size_t i = 0;
    for (; i + 8 <= n; i += 8) {
        uint64_t word;
        std::memcpy(&word, bytes.data() + i, sizeof word);
        // One per continuation byte, summed across the word by a multiply
        // (a popcount is a library call on the baseline instruction set).
        const uint64_t ones = (word & ~(word << 1) & kHigh) >> 7;
        count -= static_cast<size_t>((ones * 0x0101010101010101ull) >> 56);
    }
    for (; i < n; ++i)
        if ((static_cast<unsigned char>(bytes[i]) & 0xC0) == 0x80)
            --count;
    return count;
}

std::string EncodeText(std::u32string_view text, TextEncoding encoding) {
    std::string out;
    out.reserve(text.size());
    if (encoding == TextEncoding::Utf8) {
        for (char32_t c : text)
            AppendUtf8(out, c);
        return out;
    }
    for (char32_t c : text) {
        int mapped = support::UnicodeToWindows1252(c);
        out.push_back(mapped < 0 ? '?' : static_cast<char>(mapped));
    }
    return out;
}

}  // namespace cvp::document
