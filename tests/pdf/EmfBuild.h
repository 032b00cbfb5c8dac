#pragma once
// Small enhanced metafiles built record by record for the converter's tests.

#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <string>
#include <vector>

#include "emf/EmfRecordTypes.h"

namespace cvp::pdf::test {

class EmfBuild {
public:
    // A metafile whose bounds are (0, 0) to (right, bottom) on a device of
    // 1000 x 1000 pixels and 100 x 100 millimetres.
    explicit EmfBuild(int32_t right = 99, int32_t bottom = 99, uint16_t handles = 8)
        : right_(right), bottom_(bottom), handles_(handles) {}

    // A record of 32-bit parameters.
    EmfBuild& R(uint32_t type, std::initializer_list<int64_t> params = {}) {
        std::vector<uint8_t> payload;
        for (int64_t v : params)
            Put(payload, uint32_t(v));
        return Raw(type, payload);
    }
    // A record with the given parameter bytes.
    EmfBuild& Raw(uint32_t type, const std::vector<uint8_t>& payload) {
        Put(body_, type);
        Put(body_, uint32_t(8 + payload.size()));
        body_.insert(body_.end(), payload.begin(), payload.end());
        ++records_;
        return *this;
    }
    // A SETWORLDTRANSFORM or MODIFYWORLDTRANSFORM record.
    EmfBuild& Transform(uint32_t type, std::initializer_list<float> m, uint32_t mode = 0) {
        std::vector<uint8_t> payload;
        for (float f : m) {
            uint32_t u;
            std::memcpy(&u, &f, 4);
            Put(payload, u);
        }
        if (type == emf::EMR_MODIFYWORLDTRANSFORM)
            Put(payload, mode);
        return Raw(type, payload);
    }

    std::vector<uint8_t> Bytes() const {
        std::vector<uint8_t> out;
        std::vector<uint8_t> eof;
        Put(eof, emf::EMR_EOF);
        Put(eof, 20);
        Put(eof, 0);
        Put(eof, 16);
        Put(eof, 20);
        uint32_t total = uint32_t(88 + body_.size() + eof.size());
        Put(out, emf::EMR_HEADER);
        Put(out, 88);
        for (int32_t v : {0, 0, right_, bottom_})
            Put(out, uint32_t(v));
        for (int32_t v : {0, 0, right_ * 10, bottom_ * 10})  // 0.01 mm, 10 px per mm
            Put(out, uint32_t(v));
        Put(out, emf::ENHMETA_SIGNATURE);
        Put(out, emf::EMF_VERSION);
        Put(out, total);
        Put(out, records_ + 2);
        Put(out, uint32_t(handles_));  // nHandles and the reserved word
        Put(out, 0);
        Put(out, 0);
        Put(out, 0);
        Put(out, 1000);
        Put(out, 1000);
        Put(out, 100);
        Put(out, 100);
        out.insert(out.end(), body_.begin(), body_.end());
        out.insert(out.end(), eof.begin(), eof.end());
        return out;
    }

    static void Put(std::vector<uint8_t>& out, uint32_t v) {
        for (int i = 0; i < 4; ++i)
            out.push_back(uint8_t(v >> (8 * i)));
    }

private:
    int32_t right_, bottom_;
    uint16_t handles_;
    uint32_t records_ = 0;
    std::vector<uint8_t> body_;
};

// COLORREF
constexpr uint32_t Rgb(uint32_t r, uint32_t g, uint32_t b) {
    return r | (g << 8) | (b << 16);
}

}  // namespace cvp::pdf::test
