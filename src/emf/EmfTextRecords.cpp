#include "emf/EmfRecords.h"

#include "emf/EmfRecordParsing.h"

namespace cvp::emf {

using namespace detail;

namespace {

// The EmrText at offset; strings and spacing arrays must start at or after
// minData (the end of the record's fixed part) when minData is not 0, else
// after this EmrText.
EmfResult<EmfText> ReadEmrText(const EmfRecord& r, LeCursor& c, bool wide, size_t minData) {
    EmfText t;
    t.wide = wide;
    t.reference = ReadPointL(c);
    t.chars = c.U32();
    uint32_t offString = c.U32();
    t.options = c.U32();
    if (!(t.options & ETO_NO_RECT)) {
        t.hasRect = true;
        t.rect = ReadRectL(c);
    }
    uint32_t offDx = c.U32();
    if (!c.ok())
        return Fail(r, "the record ends inside its EmrText");
    if (minData == 0)
        minData = c.offset();
    if (t.chars == 0)
        return t;
    const uint32_t unit = wide ? 2 : 1;
    if (!ArrayFits(offString, t.chars, unit, r.size()))
        return Fail(r, "a text of " + std::to_string(t.chars) + " characters at offset " +
                           std::to_string(offString) + " does not fit in the record's " +
                           std::to_string(r.size()) + " bytes");
    if (offString < minData)
        return Fail(r, "the text offset " + std::to_string(offString) +
                           " points into the record's fixed fields");
    t.string = r.data.subspan(offString, size_t(t.chars) * unit);
    if (offDx != 0) {
        const uint64_t entries = uint64_t(t.chars) * ((t.options & ETO_PDY) ? 2 : 1);
        if (!ArrayFits(offDx, entries, 4, r.size()))
            return Fail(r, "a spacing array of " + std::to_string(entries) + " entries at offset " +
                               std::to_string(offDx) + " does not fit in the record's " +
                               std::to_string(r.size()) + " bytes");
        if (offDx < minData)
            return Fail(r, "the spacing array offset " + std::to_string(offDx) +
                               " points into the record's fixed fields");
        t.dx.reserve(entries);
        LeCursor d(r.data, offDx);
        for (uint64_t i = 0; i < entries; ++i)
            t.dx.push_back(d.I32());
    }
    return t;
}

}  // namespace

// ---- text --------------------------------------------------------------------------------

std::u16string EmfText::Utf16() const {
    std::u16string s;
    if (wide) {
        s.reserve(string.size() / 2);
        for (size_t i = 0; i + 1 < string.size(); i += 2)
            s.push_back(char16_t(LoadU16(string.data() + i)));
    } else {
        s.assign(string.begin(), string.end());
    }
    return s;
}

std::string EmfText::Bytes() const {
    return std::string(string.begin(), string.end());
}

EmfResult<EmrExtTextOut> ParseExtTextOut(const EmfRecord& r) {
    if (!TypeIn(r.type, {EMR_EXTTEXTOUTW, EMR_EXTTEXTOUTA}))
        return WrongType(r, "ParseExtTextOut");
    if (auto e = NeedSize(r, 36))
        return *e;
    LeCursor c(r.data, 8);
    EmrExtTextOut v;
    v.bounds = ReadRectL(c);
    v.graphicsMode = c.U32();
    v.exScale = c.F32();
    v.eyScale = c.F32();
    auto text = ReadEmrText(r, c, r.type == EMR_EXTTEXTOUTW, 0);
    if (!text)
        return text.error();
    v.text = std::move(text.value());
    return v;
}

EmfResult<EmrPolyTextOut> ParsePolyTextOut(const EmfRecord& r) {
    if (!TypeIn(r.type, {EMR_POLYTEXTOUTW, EMR_POLYTEXTOUTA}))
        return WrongType(r, "ParsePolyTextOut");
    if (auto e = NeedSize(r, 40))
        return *e;
    LeCursor c(r.data, 8);
    EmrPolyTextOut v;
    v.bounds = ReadRectL(c);
    v.graphicsMode = c.U32();
    v.exScale = c.F32();
    v.eyScale = c.F32();
    const uint32_t strings = c.U32();
    // Each EmrText is at least 24 bytes (without its rectangle).
    if (!ArrayFits(40, strings, 24, r.size()))
        return Fail(r, std::to_string(strings) + " text objects do not fit in the record's " +
                           std::to_string(r.size()) + " bytes");
    // The strings follow the whole array: find its end first.
    LeCursor scan(r.data, 40);
    for (uint32_t i = 0; i < strings && scan.ok(); ++i) {
        scan.Skip(16);
        uint32_t options = scan.U32();
        scan.Skip((options & ETO_NO_RECT) ? 4 : 20);
    }
    if (!scan.ok())
        return Fail(r, "the record ends inside its text objects");
    const size_t dataStart = scan.offset();
    v.texts.reserve(strings);
    for (uint32_t i = 0; i < strings; ++i) {
        auto text = ReadEmrText(r, c, r.type == EMR_POLYTEXTOUTW, dataStart);
        if (!text)
            return text.error();
        v.texts.push_back(std::move(text.value()));
    }
    return v;
}

std::u16string EmrSmallTextOut::Utf16() const {
    EmfText t;
    t.wide = wide;
    t.string = string;
    return t.Utf16();
}

EmfResult<EmrSmallTextOut> ParseSmallTextOut(const EmfRecord& r) {
    if (r.type != EMR_SMALLTEXTOUT)
        return WrongType(r, "ParseSmallTextOut");
    if (auto e = NeedSize(r, 36))
        return *e;
    LeCursor c(r.data, 8);
    EmrSmallTextOut v;
    v.reference = ReadPointL(c);
    v.chars = c.U32();
    v.options = c.U32();
    v.graphicsMode = c.U32();
    v.exScale = c.F32();
    v.eyScale = c.F32();
    if (!(v.options & ETO_NO_RECT)) {
        v.hasBounds = true;
        v.bounds = ReadRectL(c);
    }
    if (!c.ok())
        return Fail(r, "the record ends inside its fixed fields");
    v.wide = !(v.options & ETO_SMALL_CHARS);
    const size_t at = c.offset();
    if (!ArrayFits(at, v.chars, v.wide ? 2 : 1, r.size()))
        return Fail(r, "a text of " + std::to_string(v.chars) +
                           " characters does not fit in the record's " + std::to_string(r.size()) +
                           " bytes");
    v.string = r.data.subspan(at, size_t(v.chars) * (v.wide ? 2 : 1));
    return v;
}

}  // namespace cvp::emf
