// Third-party metafiles through the converter, judged by qpdf and by
// comparing pdftoppm's picture with emf2svg-conv's.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "emf/EmfReader.h"
#include "helpers/GrayImage.h"
#include "helpers/Judges.h"
#include "pdf/PdfTestSupport.h"
#include "pdf/document/EPDFError.h"
#include "pdf/metafile/MetafileToPDF.h"

using namespace cvp::pdf;
using namespace cvp::pdf::test;
using cvp::test::GrayImage;
using cvp::test::ReadPgm;
namespace fs = std::filesystem;

namespace {

const fs::path kFixtures = CVP_FIXTURES_DIR;

std::vector<uint8_t> Bytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)),
                                std::istreambuf_iterator<char>());
}

std::vector<fs::path> Metafiles(const fs::path& dir) {
    std::vector<fs::path> files;
    for (const auto& e : fs::directory_iterator(dir))
        if (e.path().extension() == ".emf")
            files.push_back(e.path());
    std::sort(files.begin(), files.end());
    return files;
}

// Renders page 1 in gray at the given pixels per inch across and down.
GrayImage Render(const std::string& pdf, double rx, double ry, const std::string& base) {
    char res[64];
    std::snprintf(res, sizeof res, "-rx %.4f -ry %.4f", rx, ry);
    RunCommand("pdftoppm -gray -singlefile " + std::string(res) + " " + ShellQuote(pdf) + " " +
               ShellQuote(base));
    return ReadPgm(base + ".pgm");
}

// Mean absolute difference (0 to 255) over the area both pictures cover,
// both aligned at their top-left corner, after averaging 2 x 2 blocks so
// that anti-aliasing along an edge does not count as a difference.
double MeanDifference(const GrayImage& a, const GrayImage& b) {
    int w = std::min(a.width, b.width) / 2, h = std::min(a.height, b.height) / 2;
    if (w == 0 || h == 0)
        return 255;
    auto block = [](const GrayImage& g, int x, int y) {
        int s = 0;
        for (int j = 0; j < 2; ++j)
            for (int i = 0; i < 2; ++i)
                s += g.pixels[size_t(2 * y + j) * g.width + 2 * x + i];
        return s / 4.0;
    };
    double sum = 0;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            sum += std::fabs(block(a, x, y) - block(b, x, y));
    return sum / (double(w) * h);
}

}  // namespace

TEST(EmfCorpus, EveryPublicMetafileConvertsToAPdfThatQpdfAccepts) {
    if (!fs::exists(kFixtures / "emf-public"))
        CVP_MISSING_FIXTURES() << kFixtures / "emf-public";
    if (!HaveTool("qpdf"))
        CVP_MISSING_JUDGE() << "qpdf is not installed";
    TempDir tmp;
    int converted = 0;
    for (const fs::path& file : Metafiles(kFixtures / "emf-public")) {
        std::string out = tmp.File(file.stem().string() + ".pdf");
        std::vector<uint8_t> bytes = Bytes(file);
        TPDFPlayReport report = ConvertMetafileToPDF(bytes, out, file.string());
        EXPECT_FALSE(report.Damage) << file << ": " << *report.Damage;
        EXPECT_EQ(QpdfProblems(out), "") << file;
        ++converted;
    }
    EXPECT_EQ(converted, 50);
}

TEST(EmfCorpus, DamagedMetafilesGiveAValidPdfOrAClearError) {
    if (!fs::exists(kFixtures / "emf-corrupted"))
        CVP_MISSING_FIXTURES() << kFixtures / "emf-corrupted";
    if (!HaveTool("qpdf"))
        CVP_MISSING_JUDGE() << "qpdf is not installed";
    TempDir tmp;
    int refused = 0, written = 0;
    for (const fs::path& file : Metafiles(kFixtures / "emf-corrupted")) {
        std::string out = tmp.File(file.stem().string() + ".pdf");
        try {
            ConvertMetafileToPDF(Bytes(file), out, file.string());
            EXPECT_EQ(QpdfProblems(out), "") << file;
            ++written;
        } catch (const EPDFError& e) {
            EXPECT_NE(std::string(e.what()).find("Not a readable enhanced metafile: "),
                      std::string::npos)
                << e.what();
            EXPECT_FALSE(FileExists(out)) << file;
            ++refused;
        }
    }
    EXPECT_EQ(refused + written, 21);
    EXPECT_GT(written, 0);
}

// The drawings of the third-party set that hold no text, which the
// converter does not draw yet.
TEST(EmfCorpus, DrawingsWithoutTextLookLikeEmf2svgsPictures) {
    if (!fs::exists(kFixtures / "emf-public"))
        CVP_MISSING_FIXTURES() << kFixtures / "emf-public";
    for (const char* tool : {"emf2svg-conv", "rsvg-convert", "pdftoppm"})
        if (!HaveTool(tool))
            CVP_MISSING_JUDGE() << tool << " is not installed (rsvg-convert: Debian librsvg2-bin)";
    // One threshold for all: about 8% of the gray range on average.
    constexpr double kThreshold = 20;
    TempDir tmp;
    for (const char* name :
         {"test-008", "test-010", "test-012", "test-026", "test-028", "test-034", "test-092"}) {
        fs::path emf = kFixtures / "emf-public" / (std::string(name) + ".emf");
        std::vector<uint8_t> bytes = Bytes(emf);
        std::string ours = tmp.File(std::string(name) + ".pdf");
        ConvertMetafileToPDF(bytes, ours, name);
        cvp::emf::EmfReader reader(bytes);
        ASSERT_TRUE(reader.HeaderOk());
        TMetafilePageFit fit = FitMetafilePage(reader.Header());

        std::string svg = tmp.File("their.svg"), svgPdf = tmp.File("their.pdf");
        ASSERT_EQ(
            RunCommand("emf2svg-conv -i " + ShellQuote(emf.string()) + " -o " + ShellQuote(svg))
                .exitCode,
            0);
        ASSERT_EQ(RunCommand("rsvg-convert -f pdf -o " + ShellQuote(svgPdf) + " " + ShellQuote(svg))
                      .exitCode,
                  0);
        // Both at the same number of output pixels per metafile pixel, about
        // 96 across the larger side: the SVG has one unit per pixel (0.75
        // points), our page fit.PointsPerPixel points.
        double pixels =
            std::max(fit.Area.right - fit.Area.left + 1, fit.Area.bottom - fit.Area.top + 1);
        double k = 96 / pixels;
        GrayImage theirs = Render(svgPdf, k * 96, k * 96, tmp.File("their"));
        GrayImage mine = Render(ours, k * 72 / fit.PointsPerPixelX, k * 72 / fit.PointsPerPixelY,
                                tmp.File("mine"));
        ASSERT_GT(theirs.width, 0) << name;
        ASSERT_GT(mine.width, 0) << name;
        double difference = MeanDifference(theirs, mine);
        EXPECT_LT(difference, kThreshold) << name;
        std::printf("%s: mean difference %.1f\n", name, difference);

        // The comparison can tell a drawing from an empty page.
        GrayImage blank = mine;
        std::fill(blank.pixels.begin(), blank.pixels.end(), 255);
        if (std::string(name) == "test-034") {
            EXPECT_GT(MeanDifference(theirs, blank), 3 * kThreshold);
        }
    }
}
