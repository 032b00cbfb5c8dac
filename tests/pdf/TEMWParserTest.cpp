// The converter's record handling, read from the content it writes. The
// metafiles here are drawn on a 72 pixel-per-inch reference at resolution
// 72, so one device pixel is one point and y' = 1000 - y.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "emf/EmfRecordTypes.h"
#include "pdf/EmfBuild.h"
#include "pdf/WorstShapes.h"
#include "pdf/document/TPDFEngine.h"
#include "pdf/document/TPDFForm.h"
#include "pdf/metafile/TEMWParser.h"

using namespace cvp::pdf;
using namespace cvp::emf;
using cvp::pdf::test::ClipRegion;
using cvp::pdf::test::EmfBuild;
using cvp::pdf::test::kRgnCopy;
using cvp::pdf::test::kRgnOr;
using cvp::pdf::test::Rgb;

namespace {

struct Converted {
    std::string content;  // content lines joined by "|"
    TEMWDCState state;    // the drawing state after the last record
};

Converted Convert(const EmfBuild& build, const std::function<void(TEMWParser&)>& setup = {}) {
    TPDFEngine engine(72);
    TPDFForm form(engine, 1000, 1000, 72);
    TPDFEMFParseOptions options;
    options.ReferenceDevice.PixelsPerInchX = options.ReferenceDevice.PixelsPerInchY = 72;
    std::vector<uint8_t> bytes = build.Bytes();
    TEMWParser parser(form, nullptr, options);
    parser.LoadMetafile(bytes);
    if (setup)
        setup(parser);
    parser.Execute();
    Converted c;
    c.state = parser.DC();
    std::string text = form.ContentText();
    for (size_t at; (at = text.find("\r\n")) != std::string::npos;)
        text.replace(at, 2, "|");
    c.content = text;
    return c;
}

std::string Content(const EmfBuild& build) {
    return Convert(build).content;
}

// A line from (x0, y0) to (x1, y1) in logical units.
EmfBuild& Line(EmfBuild& b, int x0, int y0, int x1, int y1) {
    return b.R(EMR_MOVETOEX, {x0, y0}).R(EMR_LINETO, {x1, y1});
}

int Count(const std::string& text, const std::string& what) {
    int n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
        ++n;
    return n;
}

}  // namespace

TEST(TEMWParser, ContentStartsWithLineCapAndJoin) {
    EXPECT_EQ(Content(EmfBuild()), "q|2 J|2 j|");
}

// ---- coordinates ----

struct MappingCase {
    const char* name;
    std::function<void(EmfBuild&)> setup;
    const char* expected;  // the stroked line from (500, 250) to (1000, 500)
};

TEST(TEMWParser, MapsCoordinatesThroughMapModeWindowAndViewport) {
    const MappingCase cases[] = {
        {"text mode: origins only, extents ignored",
         [](EmfBuild& b) {
             b.R(EMR_SETWINDOWORGEX, {400, 200}).R(EMR_SETVIEWPORTORGEX, {10, 0});
             b.R(EMR_SETWINDOWEXTEX, {10, 10});
         },
         "110 950 m|610 700 l|S"},
        {"anisotropic",
         [](EmfBuild& b) {
             b.R(EMR_SETMAPMODE, {MM_ANISOTROPIC});
             b.R(EMR_SETWINDOWEXTEX, {1000, 500}).R(EMR_SETVIEWPORTEXTEX, {100, 100});
         },
         "50 950 m|100 900 l|S"},
        {"isotropic takes the smaller scale on both axes",
         [](EmfBuild& b) {
             b.R(EMR_SETMAPMODE, {MM_ISOTROPIC});
             b.R(EMR_SETWINDOWEXTEX, {1000, 500}).R(EMR_SETVIEWPORTEXTEX, {100, 100});
         },
         "50 975 m|100 950 l|S"},
        {"anisotropic with origins and a flipped y axis",
         [](EmfBuild& b) {
             b.R(EMR_SETMAPMODE, {MM_ANISOTROPIC});
             b.R(EMR_SETWINDOWORGEX, {500, 500}).R(EMR_SETWINDOWEXTEX, {1000, -1000});
             b.R(EMR_SETVIEWPORTORGEX, {20, 20}).R(EMR_SETVIEWPORTEXTEX, {100, 100});
         },
         "20 955 m|70 980 l|S"},
        {"scaled window extent",
         [](EmfBuild& b) {
             b.R(EMR_SETMAPMODE, {MM_ANISOTROPIC});
             b.R(EMR_SETWINDOWEXTEX, {100, 100}).R(EMR_SETVIEWPORTEXTEX, {100, 100});
             b.R(EMR_SCALEWINDOWEXTEX, {10, 1, 5, 1});
         },
         "50 950 m|100 900 l|S"},
        {"low metric: 0.1 mm units, y upwards, on 10 pixels per millimetre",
         [](EmfBuild& b) {
             b.R(EMR_SETMAPMODE, {MM_LOMETRIC}).R(EMR_SETWINDOWORGEX, {0, 600});
         },
         "500 650 m|1000 900 l|S"},
    };
    for (const MappingCase& c : cases) {
        EmfBuild b;
        c.setup(b);
        Line(b, 500, 250, 1000, 500);
        EXPECT_NE(Content(b).find(c.expected), std::string::npos) << c.name << "\n" << Content(b);
    }
}

TEST(TEMWParser, WorldTransformSetAndModified) {
    struct Case {
        const char* name;
        uint32_t mode;
        const char* expected;  // the line from (1, 0) to (2, 0)
    } cases[] = {
        {"left multiply applies the new transform first", MWT_LEFTMULTIPLY, "22 1000 m|24 1000 l"},
        {"right multiply applies it last", MWT_RIGHTMULTIPLY, "12 1000 m|14 1000 l"},
        {"identity", MWT_IDENTITY, "1 1000 m|2 1000 l"},
        {"set", MWT_SET, "11 1000 m|12 1000 l"},
    };
    for (const Case& c : cases) {
        EmfBuild b;
        b.Transform(EMR_SETWORLDTRANSFORM, {2, 0, 0, 2, 0, 0});
        b.Transform(EMR_MODIFYWORLDTRANSFORM, {1, 0, 0, 1, 10, 0}, c.mode);
        Line(b, 1, 0, 2, 0);
        EXPECT_NE(Content(b).find(c.expected), std::string::npos) << c.name << "\n" << Content(b);
    }
    // A rotation turns rectangles into four-sided paths.
    EmfBuild b;
    b.Transform(EMR_SETWORLDTRANSFORM, {0, 1, -1, 0, 100, 0});
    b.R(EMR_RECTANGLE, {0, 0, 10, 20});
    EXPECT_NE(Content(b).find("100 1000 m|100 990 l|80 990 l|80 1000 l|h|B"), std::string::npos)
        << Content(b);
}

TEST(TEMWParser, ReductionScalesEveryCoordinateWithoutRounding) {
    EmfBuild b;
    b.R(EMR_POLYLINE, {0, 0, 999, 999, 4, 0, 0, 1, 1, 300, 30, 999, 999});
    std::string full = Convert(b).content;
    std::string third = Convert(b, [](TEMWParser& p) { p.SetReduction(1.0 / 3); }).content;
    EXPECT_NE(full.find("0 1000 m|1 999 l|300 970 l|999 1 l|S"), std::string::npos) << full;
    // Each point is scaled on its own: no error carries over to the next.
    EXPECT_NE(third.find("0 1000 m|0.33 999.67 l|100 990 l|333 667 l|S"), std::string::npos)
        << third;
}

TEST(TEMWParser, PenWidthsFollowTheMappingButStayAtLeastOnePixel) {
    auto widthLine = [](int mapScaleDown, int penWidth) {
        EmfBuild b;
        b.R(EMR_SETMAPMODE, {MM_ANISOTROPIC});
        b.R(EMR_SETWINDOWEXTEX, {100 * mapScaleDown, 100 * mapScaleDown});
        b.R(EMR_SETVIEWPORTEXTEX, {100, 100});
        b.R(EMR_CREATEPEN, {1, PS_SOLID, penWidth, 0, 0});
        b.R(EMR_SELECTOBJECT, {1});
        Line(b, 0, 0, 100, 0);
        return Content(b);
    };
    EXPECT_NE(widthLine(10, 50).find("|5 w|"), std::string::npos) << widthLine(10, 50);
    EXPECT_NE(widthLine(1, 3).find("|3 w|"), std::string::npos);
    // Thinner than a pixel is one pixel, the width the content starts with.
    EXPECT_EQ(widthLine(10, 2).find(" w|"), std::string::npos) << widthLine(10, 2);
}

// ---- painting decisions and objects ----

TEST(TEMWParser, NullPenAndNullBrushDecideThePaintingOperator) {
    struct Case {
        const char* name;
        std::initializer_list<uint32_t> select;
        uint32_t record;
        const char* expected;  // what follows the path; nullptr: nothing drawn
    } cases[] = {
        {"box with pen and brush", {}, EMR_RECTANGLE, "10 980 10 10 re|B|"},
        {"box with a null pen is filled", {NULL_PEN}, EMR_RECTANGLE, "10 980 10 10 re|f|"},
        {"box with a null brush is stroked", {NULL_BRUSH}, EMR_RECTANGLE, "10 980 10 10 re|S|"},
        {"nothing to paint", {NULL_PEN, NULL_BRUSH}, EMR_RECTANGLE, nullptr},
        {"polygon fills even-odd by default", {}, EMR_POLYGON, "h|B*|"},
        {"polygon with a null pen", {NULL_PEN}, EMR_POLYGON, "h|f*|"},
        {"polygon with a null brush", {NULL_BRUSH}, EMR_POLYGON, "h|S|"},
        // No hairline for a null pen: it draws nothing, as on screen.
        {"polyline with a null pen", {NULL_PEN}, EMR_POLYLINE, nullptr},
    };
    for (const Case& c : cases) {
        EmfBuild b;
        for (uint32_t stock : c.select)
            b.R(EMR_SELECTOBJECT, {stock});
        if (c.record == EMR_RECTANGLE)
            b.R(EMR_RECTANGLE, {10, 10, 20, 20});
        else
            b.R(c.record, {0, 0, 20, 20, 3, 10, 10, 20, 10, 20, 20});
        std::string content = Content(b);
        if (c.expected)
            EXPECT_NE(content.find(c.expected), std::string::npos) << c.name << "\n" << content;
        else
            EXPECT_EQ(content, "q|2 J|2 j|") << c.name;
    }
    EmfBuild winding;
    winding.R(EMR_SETPOLYFILLMODE, {2}).R(EMR_POLYGON, {0, 0, 20, 20, 3, 10, 10, 20, 10, 20, 20});
    EXPECT_NE(Content(winding).find("h|B|"), std::string::npos);
}

TEST(TEMWParser, StockObjectsAndPaletteColours) {
    struct Case {
        uint32_t brush;
        const char* fill;
    } brushes[] = {
        {WHITE_BRUSH, "1 1 1 rg"},
        {LTGRAY_BRUSH, "0.67 0.67 0.67 rg"},
        {GRAY_BRUSH, "0.5 0.5 0.5 rg"},
        {DKGRAY_BRUSH, "0.4 0.4 0.4 rg"},
    };
    for (const Case& c : brushes) {
        EmfBuild b;
        b.R(EMR_SELECTOBJECT, {c.brush}).R(EMR_RECTANGLE, {10, 10, 20, 20});
        EXPECT_NE(Content(b).find(std::string(c.fill) + "|10 980 10 10 re"), std::string::npos)
            << Content(b);
    }
    // Black is the colour the content starts with: nothing to write.
    EmfBuild black;
    black.R(EMR_SELECTOBJECT, {BLACK_BRUSH}).R(EMR_RECTANGLE, {10, 10, 20, 20});
    EXPECT_EQ(Count(Content(black), " rg"), 0);

    // White pen, then a palette-index brush (entry 13 of the default palette is red).
    EmfBuild b;
    b.R(EMR_SELECTOBJECT, {WHITE_PEN});
    b.R(EMR_CREATEBRUSHINDIRECT, {1, BS_SOLID, 0x0100000D, 0}).R(EMR_SELECTOBJECT, {1});
    b.R(EMR_RECTANGLE, {10, 10, 20, 20});
    EXPECT_NE(Content(b).find("1 1 1 RG|1 0 0 rg|10 980 10 10 re|B"), std::string::npos)
        << Content(b);

    // Stock fonts select Arial.
    EmfBuild font;
    std::vector<uint8_t> logFont(92, 0);
    const char16_t face[] = u"Courier New";
    for (size_t i = 0; face[i]; ++i)
        logFont[28 + 2 * i] = uint8_t(face[i]);
    std::vector<uint8_t> payload;
    EmfBuild::Put(payload, 1);
    payload.insert(payload.end(), logFont.begin(), logFont.end());
    font.Raw(EMR_EXTCREATEFONTINDIRECTW, payload).R(EMR_SELECTOBJECT, {1});
    EXPECT_EQ(Convert(font).state.Font.faceName, u"Courier New");
    font.R(EMR_SELECTOBJECT, {ANSI_VAR_FONT});
    EXPECT_EQ(Convert(font).state.Font.faceName, u"Arial");
}

TEST(TEMWParser, ObjectIndexesOutsideTheTableAreIgnored) {
    EmfBuild b(99, 99, 2);
    b.R(EMR_CREATEBRUSHINDIRECT, {5, BS_SOLID, Rgb(255, 0, 0), 0}).R(EMR_SELECTOBJECT, {5});
    b.R(EMR_SELECTOBJECT, {0x80000040}).R(EMR_DELETEOBJECT, {77});
    b.R(EMR_RECTANGLE, {10, 10, 20, 20});
    EXPECT_EQ(Count(Content(b), " rg"), 0) << Content(b);
}

TEST(TEMWParser, SetPixelFillsOneDevicePixelInItsColour) {
    EmfBuild b;
    b.R(EMR_SETPIXELV, {5, 5, Rgb(0, 255, 0)}).R(EMR_SETPIXELV, {7, 5, Rgb(0, 255, 0)});
    EXPECT_EQ(Content(b), "q|2 J|2 j|0 1 0 rg|5 994 1 1 re|f|7 994 1 1 re|f|");
}

TEST(TEMWParser, CurvesArcsAndPaths) {
    EmfBuild ellipse;
    ellipse.R(EMR_ELLIPSE, {0, 0, 20, 10});
    std::string e = Content(ellipse);
    EXPECT_EQ(Count(e, " c|"), 4) << e;
    EXPECT_NE(e.find("20 995 m|20 992.24 15.52 990 10 990 c"), std::string::npos) << e;

    // A path bracket collects figures and paints them once.
    EmfBuild path;
    path.R(EMR_BEGINPATH).R(EMR_MOVETOEX, {0, 0}).R(EMR_LINETO, {10, 0}).R(EMR_LINETO, {10, 10});
    path.R(EMR_CLOSEFIGURE).R(EMR_RECTANGLE, {20, 20, 30, 30}).R(EMR_ENDPATH);
    path.R(EMR_STROKEANDFILLPATH, {0, 0, 30, 30});
    EXPECT_NE(Content(path).find("0 1000 m|10 1000 l|10 990 l|h|20 970 10 10 re|B*|"),
              std::string::npos)
        << Content(path);

    // A half circle counter-clockwise from the right to the left point.
    EmfBuild arc;
    arc.R(EMR_ARC, {0, 0, 20, 20, 20, 10, 0, 10});
    std::string a = Content(arc);
    EXPECT_EQ(Count(a, " c|"), 2) << a;
    EXPECT_NE(a.find("20 990 m|"), std::string::npos) << a;
    EXPECT_NE(a.find("0 990 c|S"), std::string::npos) << a;
}

// ---- save levels and clipping ----

TEST(TEMWParser, ClipLivesInItsOwnSaveLevelAndRestoreDCRemovesIt) {
    EmfBuild b;
    b.R(EMR_SAVEDC).R(EMR_INTERSECTCLIPRECT, {0, 0, 50, 50}).R(EMR_RECTANGLE, {10, 10, 20, 20});
    b.R(EMR_RESTOREDC, {-1}).R(EMR_RECTANGLE, {30, 30, 40, 40});
    EXPECT_EQ(Content(b), "q|2 J|2 j|q|0 950 50 50 re|W|n|10 980 10 10 re|B|Q|30 960 10 10 re|B|");
}

TEST(TEMWParser, ClipsIntersectAndSurviveTheRestoreOfALaterLevel) {
    EmfBuild b;
    b.R(EMR_INTERSECTCLIPRECT, {0, 0, 50, 50}).R(EMR_SAVEDC);
    b.R(EMR_INTERSECTCLIPRECT, {10, 10, 100, 100}).R(EMR_RECTANGLE, {0, 0, 99, 99});
    b.R(EMR_RESTOREDC, {-1}).R(EMR_RECTANGLE, {0, 0, 99, 99});
    EXPECT_EQ(Content(b),
              "q|2 J|2 j|"
              "q|0 950 50 50 re|W|n|10 900 90 90 re|W|n|0 901 99 99 re|B|"
              "Q|q|0 950 50 50 re|W|n|0 901 99 99 re|B|");

    // Excluding a rectangle clips to everything around it.
    EmfBuild ex;
    ex.R(EMR_EXCLUDECLIPRECT, {10, 10, 20, 20}).R(EMR_RECTANGLE, {0, 0, 99, 99});
    EXPECT_NE(Content(ex).find("10 980 10 10 re|W*|n|"), std::string::npos) << Content(ex);

    // A region with no data resets the clip.
    EmfBuild reset;
    reset.R(EMR_INTERSECTCLIPRECT, {0, 0, 50, 50}).R(EMR_RECTANGLE, {0, 0, 9, 9});
    reset.R(EMR_EXTSELECTCLIPRGN, {0, 5}).R(EMR_RECTANGLE, {0, 0, 9, 9});
    EXPECT_NE(Content(reset).find("B|Q|0 991 9 9 re|B|"), std::string::npos) << Content(reset);
}

// A union is one nonzero clip path: the old parts first, then the new one;
// on a clip of two parts each part takes the new rectangle in; a hole
// joined with a rectangle turns round so that the rectangle fills it.
TEST(TEMWParser, UnionsJoinEveryPartOfTheClip) {
    struct Case {
        const char* name;
        std::function<void(EmfBuild&)> clip;
        std::string content;
    } cases[] = {
        {"one part",
         [](EmfBuild& b) {
             ClipRegion(b, kRgnCopy, {{0, 0, 10, 10}});
             ClipRegion(b, kRgnOr, {{20, 20, 30, 30}});
             ClipRegion(b, kRgnOr, {{40, 40, 50, 50}});
         },
         "q|0 990 10 10 re|20 970 10 10 re|40 950 10 10 re|W|n|"},
        {"two parts",
         [](EmfBuild& b) {
             ClipRegion(b, kRgnCopy, {{0, 0, 10, 10}});
             b.R(EMR_INTERSECTCLIPRECT, {5, 5, 15, 15});
             ClipRegion(b, kRgnOr, {{20, 20, 30, 30}});
         },
         "q|0 990 10 10 re|20 970 10 10 re|W|n|5 985 10 10 re|20 970 10 10 re|W|n|"},
        {"a hole",
         [](EmfBuild& b) {
             b.R(EMR_EXCLUDECLIPRECT, {10, 10, 20, 20});
             ClipRegion(b, kRgnOr, {{0, 0, 30, 30}});
         },
         "10 980 m|10 990 l|20 990 l|20 980 l|h|0 970 30 30 re|W|n|"},
    };
    for (const Case& c : cases) {
        EmfBuild b;
        c.clip(b);
        b.R(EMR_RECTANGLE, {0, 0, 99, 99});
        EXPECT_NE(Content(b).find(c.content), std::string::npos) << c.name << ": " << Content(b);
    }
}

TEST(TEMWParser, RestoreDCByRelativeAndAbsoluteLevels) {
    EmfBuild b;
    b.R(EMR_CREATEPEN, {1, PS_SOLID, 0, 0, Rgb(255, 0, 0)});
    b.R(EMR_CREATEPEN, {2, PS_SOLID, 0, 0, Rgb(0, 0, 255)});
    b.R(EMR_SELECTOBJECT, {1}).R(EMR_SAVEDC);  // level 1: red
    b.R(EMR_SELECTOBJECT, {2}).R(EMR_SAVEDC);  // level 2: blue
    b.R(EMR_SAVEDC);                           // level 3: blue
    b.R(EMR_SELECTOBJECT, {1});
    b.R(EMR_RESTOREDC, {-2});  // back to level 2, one level left
    Line(b, 0, 0, 10, 0);
    b.R(EMR_RESTOREDC, {1});  // back to level 1, none left
    Line(b, 0, 0, 10, 0);
    b.R(EMR_SELECTOBJECT, {2}).R(EMR_RESTOREDC, {-1});  // nothing to restore: ignored
    Line(b, 0, 0, 10, 0);
    std::string c = Content(b);
    EXPECT_NE(c.find("0 0 1 RG|0 1000 m|10 1000 l|S|1 0 0 RG|0 1000 m|10 1000 l|S|0 0 1 RG"),
              std::string::npos)
        << c;
}

TEST(TEMWParser, TextRecordsDrawNothingYet) {
    EmfBuild b;
    std::vector<uint8_t> payload(76, 0);
    b.Raw(EMR_EXTTEXTOUTW, payload).Raw(EMR_SMALLTEXTOUT, payload);
    EXPECT_EQ(Content(b), "q|2 J|2 j|");
}
