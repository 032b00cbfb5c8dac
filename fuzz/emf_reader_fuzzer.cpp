// Parses any bytes as an enhanced metafile and walks every record through
// every typed accessor that handles its type, and the DIB parser for the
// bitmaps records carry.
#include <cstddef>
#include <cstdint>
#include <span>

#include "emf/EmfReader.h"

using namespace cvp::emf;

namespace {

volatile uint64_t g_sink;

void Touch(const EmfText& t) {
    uint64_t s = t.chars + t.dx.size();
    for (char16_t u : t.Utf16())
        s += u;
    s += t.Bytes().size();
    g_sink = g_sink + s;
}

void Visit(const EmfHeader& header, const EmfRecord& r) {
    uint64_t s = r.type + r.size();
    if (auto e = CheckRecord(r))
        s += e->message.size();
    // Every accessor on the first records: wrong types must be refused
    // cleanly too. (On all records it would slow the fuzzer down for nothing.)
    if (r.index >= 64) {
        g_sink = g_sink + s;
        return;
    }
    if (auto v = ParseU32Param(r))
        s += *v;
    if (auto v = ParseObjectIndex(r))
        s += ObjectIndexValid(header, *v, true);
    if (auto v = ParseRestoreDC(r))
        s += uint32_t(*v);
    if (auto v = ParsePoint(r))
        s += uint32_t(v->x) + uint32_t(v->y);
    if (auto v = ParseSize(r))
        s += uint32_t(v->cx);
    if (auto v = ParseScaleExt(r))
        s += uint32_t(v->xNum);
    if (auto v = ParseRect(r))
        s += uint32_t(v->left);
    if (auto v = ParseRoundRect(r))
        s += uint32_t(v->corner.cx);
    if (auto v = ParseArc(r))
        s += uint32_t(v->end.y);
    if (auto v = ParseAngleArc(r))
        s += v->radius;
    if (auto v = ParseSetPixelV(r))
        s += v->color;
    if (auto v = ParseTransform(r))
        s += v->mode;
    if (auto v = ParsePoly(r))
        s += v->points.size();
    if (auto v = ParsePolyPoly(r))
        s += v->counts.size() + v->points.size();
    if (auto v = ParsePolyDraw(r))
        s += v->types.size();
    if (auto v = ParseExtCreateFontIndirectW(r))
        s += v->logFont.faceName.size() + v->fullName.size() + v->designVector.size();
    if (auto v = ParseCreatePen(r))
        s += v->color;
    if (auto v = ParseExtCreatePen(r)) {
        s += v->styleEntries.size();
        if (auto d = ParseDib(v->pattern))
            s += d->colors.size();
    }
    if (auto v = ParseCreateBrushIndirect(r))
        s += v->color;
    if (auto v = ParseCreatePatternBrush(r)) {
        if (auto d = ParseDib(v->pattern))
            s += d->colors.size() + d->bits.size();
    }
    if (auto v = ParseCreatePalette(r))
        s += v->entries.size();
    if (auto v = ParseExtTextOut(r))
        Touch(v->text);
    if (auto v = ParsePolyTextOut(r)) {
        for (const auto& t : v->texts)
            Touch(t);
    }
    if (auto v = ParseSmallTextOut(r))
        s += v->Utf16().size();
    if (auto v = ParseBlt(r)) {
        if (auto d = ParseDib(v->source))
            s += d->stride;
    }
    if (auto v = ParseStretchDIBits(r)) {
        if (auto d = ParseDib(v->source))
            s += d->stride;
    }
    if (auto v = ParseSetDIBitsToDevice(r)) {
        if (auto d = ParseDib(v->source, v->scans))
            s += d->stride;
    }
    if (auto v = ParseExtSelectClipRgn(r))
        s += v->region.rects.size();
    if (auto v = ParseRegionPaint(r))
        s += v->region.rects.size();
    if (auto v = ParseComment(r))
        s += v->data.size();
    if (auto v = ParseGradientFill(r))
        s += v->vertices.size() + v->indexes.size();
    if (auto v = ParseEof(r))
        s += v->palette.size();
    if (auto v = ParseHeader(r))
        s += v->description.size();
    g_sink = g_sink + s;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::span<const uint8_t> bytes(data, size);
    EmfReader reader(bytes);
    EmfRecord rec;
    while (reader.Next(rec))
        Visit(reader.Header(), rec);
    // A second pass after Rewind yields the same records.
    reader.Rewind();
    size_t count = 0;
    while (reader.Next(rec))
        ++count;
    auto all = ReadEmf(bytes);
    if (all.records.size() != count)
        __builtin_trap();
    return 0;
}
