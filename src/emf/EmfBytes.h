#pragma once
// Little-endian byte helpers shared by the EMF writer and reader.
//
// Writing appends to a std::vector<uint8_t>. Reading goes through LeCursor,
// which never reads outside its span: a read past the end yields 0 and makes
// the cursor fail for good, so a parser can read a whole fixed layout and then
// test ok() once.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>
#include <span>
#include <vector>

namespace cvp::emf {

// ---- range arithmetic -------------------------------------------------------

// True when [offset, offset + length) lies within [0, limit), without overflow.
constexpr bool RangeFits(uint64_t offset, uint64_t length, uint64_t limit) {
    return offset <= limit && length <= limit - offset;
}

// count * elementSize as a 64-bit value, or false when the product overflows.
constexpr bool CheckedMul(uint64_t count, uint64_t elementSize, uint64_t& out) {
    if (elementSize != 0 && count > std::numeric_limits<uint64_t>::max() / elementSize)
        return false;
    out = count * elementSize;
    return true;
}

// True when an array of count elements of elementSize bytes starting at offset
// lies within [0, limit).
constexpr bool ArrayFits(uint64_t offset, uint64_t count, uint64_t elementSize, uint64_t limit) {
    uint64_t bytes = 0;
    return CheckedMul(count, elementSize, bytes) && RangeFits(offset, bytes, limit);
}

constexpr uint32_t Align4(uint32_t n) {
    return (n + 3u) & ~3u;
}

// ---- writing ----------------------------------------------------------------

inline void PutU8(std::vector<uint8_t>& out, uint8_t v) {
    out.push_back(v);
}

inline void PutU16(std::vector<uint8_t>& out, uint16_t v) {
    out.push_back(uint8_t(v));
    out.push_back(uint8_t(v >> 8));
}

inline void PutU32(std::vector<uint8_t>& out, uint32_t v) {
    out.push_back(uint8_t(v));
    out.push_back(uint8_t(v >> 8));
    out.push_back(uint8_t(v >> 16));
    out.push_back(uint8_t(v >> 24));
}

inline void PutI32(std::vector<uint8_t>& out, int32_t v) {
    PutU32(out, uint32_t(v));
}

inline void PutF32(std::vector<uint8_t>& out, float v) {
    uint32_t bits = 0;
    std::memcpy(&bits, &v, sizeof bits);
    PutU32(out, bits);
}

inline void PutZeros(std::vector<uint8_t>& out, size_t n) {
    out.insert(out.end(), n, uint8_t(0));
}

// Stores at p, which must have room, and returns the end of what was stored;
// for records written in one piece into space reserved beforehand.
inline uint8_t* StoreU16(uint8_t* p, uint16_t v) {
    p[0] = uint8_t(v);
    p[1] = uint8_t(v >> 8);
    return p + 2;
}

inline uint8_t* StoreU32(uint8_t* p, uint32_t v) {
    p[0] = uint8_t(v);
    p[1] = uint8_t(v >> 8);
    p[2] = uint8_t(v >> 16);
    p[3] = uint8_t(v >> 24);
    return p + 4;
}

inline uint8_t* StoreI32(uint8_t* p, int32_t v) {
    return StoreU32(p, uint32_t(v));
}

// Overwrites four bytes at offset, which must already exist.
inline void PatchU32(std::vector<uint8_t>& out, size_t offset, uint32_t v) {
    out.at(offset + 3);  // range check
    out[offset] = uint8_t(v);
    out[offset + 1] = uint8_t(v >> 8);
    out[offset + 2] = uint8_t(v >> 16);
    out[offset + 3] = uint8_t(v >> 24);
}

inline void PatchI32(std::vector<uint8_t>& out, size_t offset, int32_t v) {
    PatchU32(out, offset, uint32_t(v));
}

inline void PatchU16(std::vector<uint8_t>& out, size_t offset, uint16_t v) {
    out.at(offset + 1);
    out[offset] = uint8_t(v);
    out[offset + 1] = uint8_t(v >> 8);
}

// ---- reading ----------------------------------------------------------------

// Unchecked loads; callers check the range first (LeCursor does).
inline uint16_t LoadU16(const uint8_t* p) {
    return uint16_t(p[0] | (p[1] << 8));
}
inline uint32_t LoadU32(const uint8_t* p) {
    return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
}

// Bounds-checked sequential reader over a byte span. Offsets are relative to
// the start of the span.
class LeCursor {
public:
    explicit LeCursor(std::span<const uint8_t> data, size_t offset = 0)
        : data_(data), pos_(offset), ok_(offset <= data.size()) {}

    bool ok() const { return ok_; }
    size_t offset() const { return pos_; }
    size_t size() const { return data_.size(); }
    size_t remaining() const { return ok_ && pos_ <= data_.size() ? data_.size() - pos_ : 0; }
    // True when length more bytes can be read from the current offset.
    bool Has(size_t length) const { return ok_ && RangeFits(pos_, length, data_.size()); }

    void Seek(size_t offset) {
        if (offset > data_.size())
            ok_ = false;
        else
            pos_ = offset;
    }
    void Skip(size_t n) {
        if (!Has(n))
            ok_ = false;
        else
            pos_ += n;
    }

    uint8_t U8() {
        if (!Has(1))
            return Fail<uint8_t>();
        return data_[pos_++];
    }
    uint16_t U16() {
        if (!Has(2))
            return Fail<uint16_t>();
        uint16_t v = LoadU16(data_.data() + pos_);
        pos_ += 2;
        return v;
    }
    int16_t I16() { return int16_t(U16()); }
    uint32_t U32() {
        if (!Has(4))
            return Fail<uint32_t>();
        uint32_t v = LoadU32(data_.data() + pos_);
        pos_ += 4;
        return v;
    }
    int32_t I32() { return int32_t(U32()); }
    float F32() {
        uint32_t bits = U32();
        float v = 0;
        std::memcpy(&v, &bits, sizeof v);
        return v;
    }
    // The next n bytes as a subspan (empty, and the cursor failed, when they
    // are not all there).
    std::span<const uint8_t> Bytes(size_t n) {
        if (!Has(n)) {
            ok_ = false;
            return {};
        }
        auto s = data_.subspan(pos_, n);
        pos_ += n;
        return s;
    }

private:
    template <class T>
    T Fail() {
        ok_ = false;
        return T(0);
    }

    std::span<const uint8_t> data_;
    size_t pos_;
    bool ok_;
};

}  // namespace cvp::emf
