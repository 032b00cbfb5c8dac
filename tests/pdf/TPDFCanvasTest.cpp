/*
 * Drives a TPDFForm through its canvas operators and compares the content text the form builds up,
 * minus the "q" the canvas writes when it is created. The form is 595 by 842 points at 144 per
 * inch, so a device unit is half a point and y is counted down from 842. The cases show what the
 * canvas leaves out: repeated state, values that print the same, a clip with no path and the
 * initial dash. They also show when BT and ET surround text operators, how save levels decide
 * whether the font must be set again, and that parking keeps the content open for later text.
 */
#include "pdf/document/TPDFCanvas.h"

#include <gtest/gtest.h>

#include "PdfTestSupport.h"
#include "pdf/document/TPDFForm.h"

namespace cvp::pdf {
namespace {

class CanvasTest : public ::testing::Test {
protected:
    // At 144 per inch D2P is 2, the device units per point.
    TPDFEngine engine{144};
    TPDFForm form{engine, 595, 842, 144};
    test::StubFont font{engine, "TT0"};
    // The content written since the canvas was created, without its "q".
    std::string Written() const { return form.ContentText().substr(3); }
};

TEST_F(CanvasTest, CoordinatesConvertToPointsFromTheBottom) {
    EXPECT_EQ(form.D2P(), 2.0);
    EXPECT_FALSE(form.InProgress());
    // 30 device units at 2 per point give x 15 and y 842 - 15 = 827.
    EXPECT_EQ(form.XToPoints(30), 15);
    EXPECT_EQ(form.YToPoints(30), 827);
    EXPECT_EQ(form.SizeToPoints(3), 1.5);
    EXPECT_TRUE(form.InProgress());
}

TEST_F(CanvasTest, PathAndPaintOperators) {
    form.MoveTo(15, 827);
    // These coordinates print with at most two decimals: 100.125 gives 100.13 and 0.333 gives
    // 0.33.
    form.LineTo(100.125, 0.333);
    form.CurveTo(1, 2, 3, 4, 5, 6);
    form.Rectangle(10, 20, 30.5, -40);
    form.ClosePath();
    form.Clip();
    form.NewPath();
    form.Clip();  // nothing to clip: no "W"
    form.Stroke();
    form.Fill();
    form.EoFill();
    form.FillAndStroke();
    form.EoFillAndStroke();
    EXPECT_EQ(Written(),
              "15 827 m\r\n100.13 0.33 l\r\n1 2 3 4 5 6 c\r\n10 20 30.5 -40 re\r\nh\r\nW\r\n"
              "n\r\nS\r\nf\r\nf*\r\nB\r\nB*\r\n");
    EXPECT_FALSE(form.PathHasContent());
}

TEST_F(CanvasTest, ColoursAndLineStyle) {
    form.SetRGBFillColor(255, 128, 0);
    form.SetRGBStrokeColor(0, 0, 255);
    form.SetGrayStroke(1);
    form.SetGrayFill(0);
    form.SetLineWidth(0.75);
    form.SetDash("[] 0");  // the initial pattern: not written
    form.SetDash("[4 4] 0");
    form.SetDash("[4 4] 0");
    form.SetLineCap(lcProjectingSquare);
    form.SetLineJoin(ljBevel);
    // Matrix entries keep three decimals, so 0.016 is not rounded to 0.02.
    form.Concat(0.016, 0, 0, 0.016, 15, 727.5);
    EXPECT_EQ(Written(),
              "1 0.5 0 rg\r\n0 0 1 RG\r\n1 G\r\n0 g\r\n0.75 w\r\n[4 4] 0 d\r\n2 J\r\n2 j\r\n"
              "0.016 0 0 0.016 15 727.5 cm\r\n");
}

TEST_F(CanvasTest, TextObjectsOpenAndCloseAroundTheRightOperators) {
    form.SetRGBFillColor(0, 0, 0);  // colour outside text: no BT
    form.SetFont(font);
    form.SetTextMatrix(0, 10, 15, 800.5);
    form.SetRGBFillColor(255, 0, 0);  // colour inside text keeps it open
    form.ShowText("a(b)\\c");
    // Tc keeps five decimals. 0.123456 and 0.1234571 both print as 0.12346, so only one Tc line
    // appears.
    form.SetCharacterSpacing(0.123456);
    form.SetCharacterSpacing(0.123456);
    form.SetCharacterSpacing(0.1234571);  // written alike: no change
    form.SetWordSpacing(0);               // unchanged from the start
    form.SetWordSpacing(-0.001);          // written as 0
    form.SetWordSpacing(1.5);
    // 1.504 prints as 1.5, the value already written, so no second Tw appears. 79.999 likewise
    // prints as the 80 already set.
    form.SetWordSpacing(1.504);
    form.SetHorizontalScaling(100);
    form.SetHorizontalScaling(80);
    form.SetHorizontalScaling(79.999);
    uint16_t glyphs[] = {3, 0x1A2B};
    // Each glyph is written as four hex digits, both in one string: <00031A2B>.
    form.ShowGlyphs(glyphs, 2);
    form.ShowTextAndMove("x", 0.6);
    form.MoveTextPosition(-12.5);
    form.MoveTo(1, 1);  // a path operator ends the text
    // Angle 90 and size 8 give the matrix 0 8 -8 0. Setting it after the path operator reopens BT.
    form.SetTextMatrix(90, 8, 0, 0);
    EXPECT_EQ(Written(),
              "0 0 0 rg\r\nBT\r\n/TT0 1 Tf\r\n10 0 0 10 15 800.5 Tm\r\n1 0 0 rg\r\n"
              "(a\\(b\\)\\\\c) Tj\r\n0.12346 Tc\r\n1.5 Tw\r\n80 Tz\r\n<00031A2B> Tj\r\n"
              "(x) Tj 0.6 0 Td\r\n-12.5 0 Td\r\nET\r\n1 1 m\r\nBT\r\n0 8 -8 0 0 0 Tm\r\n");
    EXPECT_TRUE(form.InText());
    EXPECT_TRUE(form.TextUsed());
    EXPECT_TRUE(font.Used());
    EXPECT_EQ(form.UsedFonts(), std::vector<TPDFFont*>{&font});
    EXPECT_EQ(form.CharacterSpacing(), 0.123456);
    EXPECT_EQ(form.TextOriginX(), 0);
}

TEST_F(CanvasTest, SaveLevelsAndTheFontAcrossARestore) {
    // Level 1 is the canvas's own save, and a restore at that level writes nothing.
    EXPECT_EQ(form.SaveLevel(), 1);
    form.GRestore();  // base level: ignored
    form.GSave();
    form.SetFont(font);
    EXPECT_FALSE(form.FontMustBeSet);
    form.GSave();
    form.GRestore();
    EXPECT_FALSE(form.FontMustBeSet);  // still inside the level the font was set in
    form.GRestore();
    // Restoring past the level where the font was set drops it, so the next text must write Tf
    // again.
    EXPECT_TRUE(form.FontMustBeSet);
    EXPECT_EQ(form.SaveLevel(), 1);
    // SetFont opened BT, and the GSave that followed closed it with ET first.
    EXPECT_EQ(Written(), "q\r\nBT\r\n/TT0 1 Tf\r\nET\r\nq\r\nQ\r\nQ\r\n");
}

TEST_F(CanvasTest, ParkingClosesTheContentAndDrawingReopensIt) {
    form.GSave();
    form.SetFont(font);
    form.ShowText("open");
    const std::string before = form.ContentText();
    form.Park(true);
    EXPECT_EQ(form.ContentText(), before);
    form.Park(false);  // already parked: no change
    // Text state survives parking: the string is appended without a new BT or Tf.
    form.ShowText(" more");
    EXPECT_EQ(form.ContentText(), before + "( more) Tj\r\n");
}

}  // namespace
}  // namespace cvp::pdf
