// Hostile metafiles through the real --emf2pdf: clip changes, unions and
// save levels that once held a copy of every clip per level must play in
// memory proportional to the file.
#include <gtest/gtest.h>

#include <cctype>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "emf/EmfRecordTypes.h"
#include "helpers/GrayImage.h"
#include "helpers/Judges.h"
#include "helpers/RunProgram.h"
#include "pdf/EmfBuild.h"
#include "pdf/WorstShapes.h"

using cvp::pdf::test::EmfBuild;
using cvp::test::GrayImage;
using cvp::test::HaveTool;
using cvp::test::ReadPgm;
using cvp::test::RunLimits;
using cvp::test::RunProgram;
using cvp::test::TempFolder;
using namespace cvp::emf;

namespace {

using cvp::pdf::test::ClipRegion;
using cvp::pdf::test::kRgnCopy;
using cvp::pdf::test::kRgnOr;
using cvp::pdf::test::Shape;
using cvp::pdf::test::WorstShapes;

std::string Bytes(const std::vector<uint8_t>& v) {
    return std::string(v.begin(), v.end());
}

}  // namespace

// Each shape is a megabyte: the run must finish within a limit on its
// address space far below what copies per save level took, and leave a
// PDF qpdf accepts.
TEST(MetafileBounds, WorstShapesPlayWithinMemoryProportionalToTheFile) {
    if (cvp::test::kSanitized)
        GTEST_SKIP() << "a memory limit cannot be set under the sanitizers";
    TempFolder tmp;
    constexpr size_t kBytes = 1 << 20;
    // What the program maps to start with (libraries, fonts) plus 50 bytes
    // for each byte of the metafile.
    const RunLimits limits{.addressSpace = (uint64_t(400) << 20) + 50 * kBytes};
    const bool judge = HaveTool("qpdf");
    for (const Shape& shape : WorstShapes(kBytes)) {
        std::string in = tmp.Write("shape.emf", Bytes(shape.emf));
        std::string out = tmp.File("shape.pdf");
        auto run = RunProgram({CVP_EXE_PATH, "--emf2pdf", in, out}, limits);
        ASSERT_EQ(run.exitCode, 0) << shape.name << ": " << run.err;
        if (!judge)
            continue;
        auto check = RunProgram({"qpdf", "--check", out});
        EXPECT_EQ(check.exitCode, 0) << shape.name << ": " << check.out << check.err;
    }
    if (!judge)
        CVP_MISSING_JUDGE() << "qpdf is not installed";
}

namespace {

// The sample at a device pixel of the 1000 x 1000 drawing.
int At(const GrayImage& img, int x, int y) {
    return img.pixels[size_t(y * img.height / 1000) * img.width + size_t(x * img.width / 1000)];
}

GrayImage Render(const std::string& pdf, const std::string& base) {
    auto run = RunProgram({"pdftoppm", "-gray", "-singlefile", "-r", "72", pdf, base});
    if (run.exitCode != 0)
        return {};
    return ReadPgm(base + ".pgm");
}

}  // namespace

// A union with a clip of two parts (a region cut down by a rectangle, or
// everything but a hole) shows both: what was visible stays visible.
TEST(MetafileBounds, UnionWithAClipOfTwoPartsKeepsBoth) {
    if (!HaveTool("pdftoppm"))
        CVP_MISSING_JUDGE() << "poppler-utils is not installed";
    TempFolder tmp;
    struct Probe {
        int x, y;
        bool black;
    };
    struct Case {
        const char* name;
        std::function<void(EmfBuild&)> clip;
        std::vector<Probe> probes;
    } cases[] = {
        {"region cut by a rectangle, joined with another",
         [](EmfBuild& b) {
             ClipRegion(b, kRgnCopy, {{100, 100, 600, 600}});
             b.R(EMR_INTERSECTCLIPRECT, {200, 200, 800, 800});
             ClipRegion(b, kRgnOr, {{700, 700, 900, 900}});
         },
         {{400, 400, true},    // inside the old clip
          {800, 800, true},    // inside the new rectangle
          {150, 150, false},   // in the region but cut off by the intersection
          {650, 650, false},   // between the two
          {50, 950, false}}},  // outside everything
        {"a hole, partly filled again",
         [](EmfBuild& b) {
             b.R(EMR_EXCLUDECLIPRECT, {300, 300, 700, 700});
             ClipRegion(b, kRgnOr, {{400, 400, 600, 600}});
         },
         {{100, 100, true}, {500, 500, true}, {350, 350, false}, {650, 500, false}}},
    };
    for (const Case& c : cases) {
        EmfBuild b(999, 999);
        b.R(EMR_CREATEBRUSHINDIRECT, {1, BS_SOLID, 0, 0}).R(EMR_SELECTOBJECT, {1});
        b.R(EMR_SELECTOBJECT, {NULL_PEN});
        c.clip(b);
        b.R(EMR_RECTANGLE, {0, 0, 999, 999});
        std::string in = tmp.Write("union.emf", Bytes(b.Bytes()));
        auto run = RunProgram({CVP_EXE_PATH, "--emf2pdf", in, tmp.File("union.pdf")});
        ASSERT_EQ(run.exitCode, 0) << c.name << ": " << run.err;
        GrayImage img = Render(tmp.File("union.pdf"), tmp.File("union"));
        ASSERT_GT(img.width, 100) << c.name;
        for (const Probe& p : c.probes)
            EXPECT_EQ(At(img, p.x, p.y) < 128, p.black)
                << c.name << " at " << p.x << "," << p.y << ": " << At(img, p.x, p.y);
    }
}
