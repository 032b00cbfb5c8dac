#pragma once
// Small enhanced metafiles built record by record for the converter's tests.

#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "emf/EmfRecordTypes.h"
#include "emf/EmfTypes.h"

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

    // Bytes() would return this many.
    size_t Size() const { return 88 + body_.size() + 20; }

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

inline void PutU16(std::vector<uint8_t>& out, uint16_t v) {
    out.push_back(uint8_t(v));
    out.push_back(uint8_t(v >> 8));
}

// A logical font, created in a slot and selected by EXTCREATEFONTINDIRECTW
// and SELECTOBJECT.
struct FontSpec {
    int height = -10;
    int width = 0;
    int escapement = 0;
    int weight = 400;
    bool italic = false, underline = false, strikeOut = false;
    uint8_t charset = 1;
    std::u16string face = u"Arial";
};

inline EmfBuild& Font(EmfBuild& b, const FontSpec& f, uint32_t slot = 1) {
    std::vector<uint8_t> p;
    EmfBuild::Put(p, slot);
    for (int v : {f.height, f.width, f.escapement, f.escapement, f.weight})
        EmfBuild::Put(p, uint32_t(v));
    for (uint8_t v : {uint8_t(f.italic), uint8_t(f.underline), uint8_t(f.strikeOut), f.charset,
                      uint8_t(0), uint8_t(0), uint8_t(0), uint8_t(0)})
        p.push_back(v);
    for (size_t i = 0; i < 32; ++i)
        PutU16(p, i < f.face.size() ? uint16_t(f.face[i]) : 0);
    b.Raw(emf::EMR_EXTCREATEFONTINDIRECTW, p);
    return b.R(emf::EMR_SELECTOBJECT, {slot});
}

struct TextSpec {
    int x = 100, y = 200;
    std::u16string wide;
    std::string narrow;  // an EXTTEXTOUTA record when set
    std::vector<int32_t> dx;
    uint32_t options = 0;
    emf::RectL rect{0, 0, -1, -1};
    TextSpec& At(int ax, int ay) {
        x = ax;
        y = ay;
        return *this;
    }
    TextSpec& Options(uint32_t o, emf::RectL r = {0, 0, -1, -1}) {
        options = o;
        rect = r;
        return *this;
    }
};

// EXTTEXTOUTW and EXTTEXTOUTA records at (100, 200).
inline TextSpec W(std::u16string text, std::vector<int32_t> dx = {}) {
    TextSpec t;
    t.wide = std::move(text);
    t.dx = std::move(dx);
    return t;
}
inline TextSpec A(std::string text, std::vector<int32_t> dx = {}) {
    TextSpec t;
    t.narrow = std::move(text);
    t.dx = std::move(dx);
    return t;
}

inline EmfBuild& Text(EmfBuild& b, const TextSpec& t) {
    bool wide = t.narrow.empty();
    size_t n = wide ? t.wide.size() : t.narrow.size();
    size_t stringBytes = ((wide ? 2 : 1) * n + 3) & ~size_t(3);
    std::vector<uint8_t> p;
    for (int v : {0, 0, 0, 0, 1, 0, 0})  // bounds, graphics mode, scales
        EmfBuild::Put(p, uint32_t(v));
    EmfBuild::Put(p, uint32_t(t.x));
    EmfBuild::Put(p, uint32_t(t.y));
    EmfBuild::Put(p, uint32_t(n));
    EmfBuild::Put(p, 76);
    EmfBuild::Put(p, t.options);
    for (int v : {t.rect.left, t.rect.top, t.rect.right, t.rect.bottom})
        EmfBuild::Put(p, uint32_t(v));
    EmfBuild::Put(p, t.dx.empty() ? 0 : uint32_t(76 + stringBytes));
    size_t start = p.size();
    if (wide)
        for (char16_t c : t.wide)
            PutU16(p, c);
    else
        p.insert(p.end(), t.narrow.begin(), t.narrow.end());
    p.resize(start + stringBytes, 0);
    for (int32_t d : t.dx)
        EmfBuild::Put(p, uint32_t(d));
    return b.Raw(wide ? emf::EMR_EXTTEXTOUTW : emf::EMR_EXTTEXTOUTA, p);
}

}  // namespace cvp::pdf::test
