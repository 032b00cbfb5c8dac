#include "document/Cp437Evidence.h"

#include <array>
#include <cstdint>
#include <cstring>
#include <string_view>

namespace cvp::document {

namespace {

bool IsRule(unsigned char b) {
    return b == 0xC4 || b == 0xCD;  // ─ ═
}

bool IsSide(unsigned char b) {
    return b == 0xB3 || b == 0xBA;  // │ ║
}

// Corners, tees and crosses of single, double and mixed lines.
constexpr std::string_view kJoints =
    "\xDA\xBF\xC0\xD9\xC3\xB4\xC2\xC1\xC5"  // ┌ ┐ └ ┘ ├ ┤ ┬ ┴ ┼
    "\xC9\xBB\xC8\xBC\xCC\xB9\xCB\xCA\xCE"  // ╔ ╗ ╚ ╝ ╠ ╣ ╦ ╩ ╬
    "\xD5\xB8\xD4\xBE\xD6\xB7\xD3\xBD\xC6\xB5\xC7\xB6\xD1\xCF\xD2\xD0\xD8\xD7";

// Looked up for every byte above 0x7F of a text that is not UTF-8.
constexpr std::array<bool, 256> kIsJoint = [] {
    std::array<bool, 256> table{};
    for (char c : kJoints)
        table[static_cast<unsigned char>(c)] = true;
    return table;
}();

bool IsJoint(unsigned char b) {
    return kIsJoint[b];
}

bool IsAsciiLetter(unsigned char b) {
    return (b >= 'A' && b <= 'Z') || (b >= 'a' && b <= 'z');
}

bool IsAsciiAlnum(unsigned char b) {
    return IsAsciiLetter(b) || (b >= '0' && b <= '9');
}

// A letter in Windows-1252 (À to ÿ but × and ÷). E1 is left out: it is á
// there but ß in CP437, at home inside German words of a form.
bool IsLetter1252(unsigned char b) {
    return b >= 0xC0 && b != 0xD7 && b != 0xF7 && b != 0xE1;
}

}  // namespace

void Cp437Evidence::Take(unsigned char b) {
    if (sidePending_ && !IsAsciiAlnum(b))
        ++sides_;
    if (letterPending_ && IsAsciiLetter(b))
        ++letters_;
    sidePending_ = IsSide(b) && !IsAsciiAlnum(last_);
    letterPending_ = false;
    if (IsLetter1252(b)) {
        if (IsAsciiLetter(last_))
            ++letters_;
        else
            letterPending_ = true;
    }
    if (IsRule(b)) {
        ++run_;
        if (run_ == 3) {
            ++rules_;
            if (jointBeforeRun_)
                ++joints_;
            jointBeforeRun_ = false;
        }
        if (run_ == 8)
            ++longRules_;
    } else {
        if (IsJoint(b) && run_ >= 3)
            ++joints_;
        run_ = 0;
        jointBeforeRun_ = IsJoint(b);
    }
    last_ = b;
}

void Cp437Evidence::Feed(std::string_view bytes) {
    const unsigned char* p = reinterpret_cast<const unsigned char*>(bytes.data());
    const size_t n = bytes.size();
    size_t i = 0;
    while (i < n) {
        // Plain ASCII with nothing waiting on it only moves the last byte on.
        if (Idle()) {
            const size_t from = i;
            while (i + 8 <= n) {
                uint64_t word;
                std::memcpy(&word, p + i, sizeof word);
                if (word & 0x8080808080808080ull)
                    break;
                i += 8;
            }
            while (i < n && p[i] < 0x80)
                ++i;
            if (i > from)
                last_ = p[i - 1];
            if (i == n)
                break;
        }
        Take(p[i++]);
    }
}

bool Cp437Evidence::Cp437() const {
    const bool framed = rules_ >= 2 || (rules_ >= 1 && joints_ >= 1) || longRules_ >= 1;
    return framed && rules_ + joints_ + sides_ > letters_;
}

}  // namespace cvp::document
