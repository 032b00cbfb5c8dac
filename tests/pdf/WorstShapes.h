/*
 * Builds metafiles of roughly a requested byte size, each repeating one pattern many times. Grow
 * starts a 999-by-999 metafile with a solid brush selected, runs a one-time start step, then calls
 * the step function with a growing counter until the size is reached, and ends with a rectangle
 * over the whole picture. ClipRegion and Polyline16 write raw records for region clips and
 * many-point polylines. WorstShapes pairs a name with each metafile, so every shape is about the
 * same size.
 */
#pragma once
// Metafiles of a given size in the shapes that cost players the most: clip
// changes under deep save levels, long chains of unions, paths of many
// points taken as clips, a new font for every text, pens that draw far
// beyond the page.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "emf/EmfRecordTypes.h"
#include "pdf/EmfBuild.h"

namespace cvp::pdf::test {

// Clip combine modes as used by the region and clip-path records: intersect, union and replace.
inline constexpr uint32_t kRgnAnd = 1, kRgnOr = 2, kRgnCopy = 5;

struct Rect {
    int32_t left, top, right, bottom;
};

// EXTSELECTCLIPRGN with a region of device-pixel rectangles.
inline EmfBuild& ClipRegion(EmfBuild& b, uint32_t mode, const std::vector<Rect>& rects) {
    std::vector<uint8_t> p;
    // The region data is a 32-byte header plus 16 bytes per rectangle; 4000 rectangles give 64032
    // bytes.
    const uint32_t size = uint32_t(32 + 16 * rects.size());
    // Byte count, mode, then the header: its size, type 1, the rectangle count and the size of the
    // rectangle data.
    for (uint32_t v : {size, mode, 32u, 1u, uint32_t(rects.size()), uint32_t(16 * rects.size())})
        EmfBuild::Put(p, v);
    // Region bounds, followed by each rectangle's four coordinates.
    for (int32_t v : {0, 0, 999, 999})
        EmfBuild::Put(p, uint32_t(v));
    for (const Rect& r : rects)
        for (int32_t v : {r.left, r.top, r.right, r.bottom})
            EmfBuild::Put(p, uint32_t(v));
    return b.Raw(emf::EMR_EXTSELECTCLIPRGN, p);
}

// A POLYLINE16 of n points spread over the page.
inline EmfBuild& Polyline16(EmfBuild& b, int n, int seed) {
    std::vector<uint8_t> p;
    // Bounds, then the point count.
    for (int32_t v : {0, 0, 999, 999, n})
        EmfBuild::Put(p, uint32_t(v));
    for (int i = 0; i < n; ++i) {
        // Each point packs x into the low 16 bits and y into the high 16 bits, both in 0..999; the
        // multipliers 37 and 91 scatter the points, and the seed shifts them.
        EmfBuild::Put(p, uint32_t((i * 37 + seed) % 1000) | uint32_t((i * 91 + seed) % 1000) << 16);
    }
    return b.Raw(emf::EMR_POLYLINE16, p);
}

// Grows the metafile with `step` until it reaches about `bytes`.
inline std::vector<uint8_t> Grow(size_t bytes, const std::function<void(EmfBuild&)>& start,
                                 const std::function<void(EmfBuild&, int)>& step) {
    EmfBuild b(999, 999);
    b.R(emf::EMR_CREATEBRUSHINDIRECT, {1, emf::BS_SOLID, 0x0000FF, 0})
        .R(emf::EMR_SELECTOBJECT, {1});
    start(b);
    // The loop stops once the size reaches the target, so the result can overshoot by up to one
    // step.
    for (int i = 0; b.Size() < bytes; ++i)
        step(b, i);
    b.R(emf::EMR_RECTANGLE, {0, 0, 999, 999});
    return b.Bytes();
}

struct Shape {
    const char* name;
    std::vector<uint8_t> emf;
};

inline std::vector<Shape> WorstShapes(size_t bytes) {
    auto none = [](EmfBuild&) {};
    std::vector<Rect> many;
    // 4000 rectangles, each 1 by 5 pixels, 1000 to a row, in 4 rows spaced 10 apart; i = 1500
    // gives {500, 10, 501, 15}.
    for (int i = 0; i < 4000; ++i)
        many.push_back({i % 1000, i / 1000 * 10, i % 1000 + 1, i / 1000 * 10 + 5});
    return {
        {"a large region, then an intersection and a save level, again and again",
         Grow(
             bytes, [&](EmfBuild& b) { ClipRegion(b, kRgnCopy, many); },
             [](EmfBuild& b, int) {
                 b.R(emf::EMR_INTERSECTCLIPRECT, {0, 0, 999, 999}).R(emf::EMR_SAVEDC);
             })},
        {"a union of one more rectangle and a save level, again and again",
         Grow(
             bytes,
             [](EmfBuild& b) {
                 ClipRegion(b, kRgnCopy, {{0, 0, 10, 10}});
             },
             [](EmfBuild& b, int i) {
                 // Each step adds a new 3-by-3 square; i = 1000 gives {10, 1, 13, 4}.
                 ClipRegion(b, kRgnOr, {{i % 990, i / 990 % 990, i % 990 + 3, i / 990 % 990 + 3}});
                 b.R(emf::EMR_SAVEDC);
             })},
        {"unions with a clip of two parts, each drawn through",
         Grow(
             bytes,
             [](EmfBuild& b) {
                 ClipRegion(b, kRgnCopy, {{0, 0, 900, 900}});
                 b.R(emf::EMR_INTERSECTCLIPRECT, {10, 10, 990, 990});
             },
             [](EmfBuild& b, int i) {
                 ClipRegion(b, kRgnOr, {{i % 990, 5, i % 990 + 3, 8}});
                 b.R(emf::EMR_SAVEDC).R(emf::EMR_RECTANGLE, {0, 0, 999, 999});
             })},
        {"intersections and exclusions of a large region under save levels",
         Grow(
             bytes, [&](EmfBuild& b) { ClipRegion(b, kRgnCopy, many); },
             [](EmfBuild& b, int i) {
                 int d = i % 500;
                 // The step alternates between intersecting and excluding, with an inset d that
                 // cycles through 0..499.
                 b.R(i % 2 ? emf::EMR_INTERSECTCLIPRECT : emf::EMR_EXCLUDECLIPRECT,
                     {d, d, 999 - d, 999 - d});
                 b.R(emf::EMR_SAVEDC);
             })},
        {"paths of many points taken as clips, joined and intersected",
         Grow(bytes, none,
              [](EmfBuild& b, int i) {
                  b.R(emf::EMR_BEGINPATH);
                  Polyline16(b, 2000, i);
                  // Odd steps join the path into the clip and even steps intersect with it.
                  b.R(emf::EMR_ENDPATH).R(emf::EMR_SELECTCLIPPATH, {i % 2 ? kRgnOr : kRgnAnd});
                  b.R(emf::EMR_SAVEDC).R(emf::EMR_RECTANGLE, {0, 0, 999, 999});
              })},
        {"a large region drawn through after every clip change",
         Grow(
             bytes, [&](EmfBuild& b) { ClipRegion(b, kRgnCopy, many); },
             [](EmfBuild& b, int i) {
                 b.R(emf::EMR_INTERSECTCLIPRECT, {0, 0, 999 - i % 2, 999});
                 b.R(emf::EMR_RECTANGLE, {0, 0, 999, 999});
                 // Each step restores the most recent saved state and saves again, so the clip is
                 // rebuilt every time; the alternating right edge makes consecutive intersections
                 // differ.
                 b.R(emf::EMR_RESTOREDC, {-1}).R(emf::EMR_SAVEDC);
             })},
        {"a new font of another name for every text",
         Grow(bytes, none,
              [](EmfBuild& b, int i) {
                  FontSpec font;
                  // Three letters taken from i in base 26 give 17576 names before one repeats; i =
                  // 27 gives "FaceBBA".
                  font.face = u"Face" + std::u16string(1, char16_t(u'A' + i % 26)) +
                              std::u16string(1, char16_t(u'A' + i / 26 % 26)) +
                              std::u16string(1, char16_t(u'A' + i / 676 % 26));
                  font.weight = i % 2 ? 700 : 400;
                  Font(b, font);
                  Text(b, W(u"Hi").At(10, i % 900));
              })},
        {"dotted lines a billion pixels long",
         Grow(
             bytes,
             [](EmfBuild& b) {
                 // Pen object 2: dotted, 1 pixel wide, colour 0xFF.
                 b.R(emf::EMR_CREATEPEN, {2, emf::PS_DOT, 1, 0, 0xFF});
                 b.R(emf::EMR_SELECTOBJECT, {2});
             },
             [](EmfBuild& b, int i) {
                 // Each line spans from -2^30 to 2^30 pixels, about 2.1 billion.
                 b.R(emf::EMR_MOVETOEX, {-(1 << 30), i % 999});
                 b.R(emf::EMR_LINETO, {1 << 30, i * 7 % 999});
             })},
        {"polylines of many points with a pen millions of pixels wide",
         Grow(
             bytes,
             [](EmfBuild& b) {
                 // The pen is 1 << 24 = 16777216 pixels wide.
                 b.R(emf::EMR_CREATEPEN, {2, emf::PS_SOLID, 1 << 24, 0, 0xFF});
                 b.R(emf::EMR_SELECTOBJECT, {2});
             },
             [](EmfBuild& b, int i) { Polyline16(b, 2000, i); })},
    };
}

}  // namespace cvp::pdf::test
