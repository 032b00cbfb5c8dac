// A metafile drawn onto a page through its form: size, matrix and the
// reduction of metafiles larger than the reference screen.
#include <gtest/gtest.h>

#include <sstream>

#include "emf/EmfRecordTypes.h"
#include "pdf/EmfBuild.h"
#include "pdf/PdfTestSupport.h"
#include "pdf/document/EPDFError.h"
#include "pdf/document/TPDFDocument.h"

using namespace cvp::pdf;
using namespace cvp::pdf::test;
using namespace cvp::emf;

namespace {

// Records what one playback produced: whether a form was drawn, the form's matrix and size, and
// the page position of its first move.
struct Placed {
    bool drawn = false;
    std::array<double, 6> matrix{};
    int formWidth = 0, formHeight = 0;
    double pageX = 0, pageY = 0;  // the first "m" of the form, in page points
};

// Plays the metafile on page 0 of a 144 dpi document at scale 0.16 and offset 30,30, reads form 0
// back, then aborts so no file is kept.
Placed PlayOnPage(const std::vector<uint8_t>& emf, int screenWidth, int screenHeight) {
    TempDir tmp;
    TPDFDocument doc;
    doc.SetResolution(144);
    doc.SetFileName(tmp.File("play.pdf"));
    doc.BeginDoc();
    // The reference screen size decides how far a larger metafile is reduced before it is placed.
    doc.EMFOptions().ReferenceDevice.WidthPx = screenWidth;
    doc.EMFOptions().ReferenceDevice.HeightPx = screenHeight;
    TPDFPage& page = doc.Page(0);
    Placed p;
    p.drawn = page.PlayMetafile(emf, 0.16, 0.16, 30, 30).Drawn;
    if (p.drawn) {
        TPDFForm& form = page.Form(0);
        p.matrix = form.Matrix;
        p.formWidth = form.Width();
        p.formHeight = form.Height();
        std::istringstream lines(form.ContentText());
        for (std::string line; std::getline(lines, line);) {
            double x, y;
            char op[4];
            // Finds the first "x y m" line and maps it through the matrix's scale and translation;
            // terms 1 and 2 are not used.
            if (std::sscanf(line.c_str(), "%lf %lf %3s", &x, &y, op) == 3 &&
                std::string(op) == "m") {
                p.pageX = p.matrix[0] * x + p.matrix[4];
                p.pageY = p.matrix[3] * y + p.matrix[5];
                break;
            }
        }
    }
    doc.Abort();
    return p;
}

}  // namespace

TEST(PlayMetafile, OversizedMetafileIsReducedAndTheMatrixEnlargesItAgain) {
    EmfBuild b(1999, 999);
    b.R(EMR_MOVETOEX, {1234, 567}).R(EMR_LINETO, {1500, 567});
    std::vector<uint8_t> emf = b.Bytes();
    Placed full = PlayOnPage(emf, 4000, 4000);
    // The metafile is 2000 by 1000 pixels: 500/2000 = 0.25 against 1000/1000 = 1, so it is reduced
    // by 0.25, and the matrix scale becomes 0.16 / 0.25 = 0.64.
    Placed reduced = PlayOnPage(emf, 500, 1000);  // s = 0.25
    ASSERT_TRUE(full.drawn);
    ASSERT_TRUE(reduced.drawn);
    EXPECT_DOUBLE_EQ(full.matrix[0], 0.16);
    EXPECT_DOUBLE_EQ(reduced.matrix[0], 0.64);
    EXPECT_DOUBLE_EQ(reduced.matrix[3], 0.64);
    // 2000 pixels at 0.75 points each, and a quarter of that.
    EXPECT_EQ(full.formWidth, 1500);
    // 1500 × 0.25 = 375.
    EXPECT_EQ(reduced.formWidth, 375);
    // The same spot on the page either way: 15 points in and down, then
    // 1234 pixels of 0.12 points.
    EXPECT_NEAR(full.pageX, 15 + 1234 * 0.12, 0.01);
    EXPECT_NEAR(full.pageY, 842 - 15 - 567 * 0.12, 0.01);
    EXPECT_NEAR(reduced.pageX, full.pageX, 0.01);
    EXPECT_NEAR(reduced.pageY, full.pageY, 0.01);
}

TEST(PlayMetafile, DrawingWithoutSizeDrawsNoForm) {
    // A metafile built with size -1 by -1 has no usable size.
    EmfBuild empty(-1, -1);
    EXPECT_FALSE(PlayOnPage(empty.Bytes(), 1920, 1080).drawn);
}

TEST(PlayMetafile, UnreadableMetafileIsAnError) {
    TempDir tmp;
    TPDFDocument doc;
    doc.SetFileName(tmp.File("bad.pdf"));
    doc.BeginDoc();
    // 200 bytes of 7 do not form a metafile header.
    std::vector<uint8_t> junk(200, 7);
    try {
        doc.Page(0).PlayMetafile(junk, 1, 1, 0, 0);
        ADD_FAILURE() << "accepted";
    } catch (const EPDFError& e) {
        EXPECT_EQ(std::string(e.what()).rfind("Not a readable enhanced metafile: ", 0), 0u);
    }
    // A failed playback must leave no form behind.
    EXPECT_EQ(doc.Page(0).FormCount(), 0);
    doc.Abort();
}
