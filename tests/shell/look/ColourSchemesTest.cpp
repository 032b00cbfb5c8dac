// The colour schemes: their names and order, readable text in each, and the
// window, its dialogs and the PDF question as each scheme dresses them.

#include <QApplication>
#include <QIcon>
#include <QLabel>
#include <QMessageBox>
#include <QStatusBar>
#include <QStyle>
#include <QTest>
#include <QToolBar>

#include "shell/bars/TBarCombo.h"
#include "shell/dialogs/PdfViewQuestion.h"
#include "shell/dialogs/TfrmPageSetup.h"
#include "shell/dialogs/TfrmPrint.h"
#include "shell/look/ColourSchemes.h"
#include "shell/support/WindowTestSupport.h"

namespace cvp::shell::testing {
namespace {

double Luminance(const QColor& c) {
    // Only the order of these values is used, in comparisons against mid grey, so the scale need
    // not be a true luminance.
    return ContrastRatio(c, Qt::black) / 21.0;  // monotonic in the luminance
}

TEST(ColourSchemes, TwelveNamesInTheirOrderAndOnlyThoseAreFound) {
    const QStringList expected = {"Black",          "Blue",
                                  "Caramel",        "DarkSide",
                                  "iMaginary",      "Office2007Black",
                                  "Office2007Blue", "Office2007Green",
                                  "Office2007Pink", "Office2007Silver",
                                  "Seven",          "SevenClassic"};
    EXPECT_EQ(ColourSchemeNames(), expected);
    for (const QString& name : expected)
        EXPECT_TRUE(FindColourScheme(name)) << name.toStdString();
    // Lookup is exact: the empty name, another case, a trailing space and a name followed by
    // style-sheet text all find no scheme.
    for (const char* other : {"", "Foo", "seven", "Seven ", "Black;} QWidget { color: red"})
        EXPECT_FALSE(FindColourScheme(other)) << other;
}

TEST(ColourSchemes, TextIsReadableAndEachLooksLikeItsName) {
    for (const QString& name : ColourSchemeNames()) {
        SCOPED_TRACE(name.toStdString());
        const TColourScheme s = *FindColourScheme(name);
        // Five foreground and background pairs per scheme must each reach a contrast ratio of at
        // least 4.5.
        const std::pair<QColor, QColor> pairs[] = {{s.windowText, s.window},
                                                   {s.text, s.base},
                                                   {s.buttonText, s.button},
                                                   {s.highlightedText, s.highlight},
                                                   {s.stripText, s.strip}};
        for (const auto& [fore, back] : pairs)
            EXPECT_GE(ContrastRatio(fore, back), 4.5)
                << fore.name().toStdString() << " on " << back.name().toStdString();
        // The dark flag must agree with the window colour being darker than mid grey #808080.
        EXPECT_EQ(s.dark, Luminance(s.window) < Luminance(QColor("#808080")));
    }
    for (const char* dark : {"Black", "DarkSide", "Office2007Black"})
        EXPECT_TRUE(FindColourScheme(dark)->dark) << dark;
    for (const char* light : {"Seven", "SevenClassic", "Office2007Silver", "Blue"})
        EXPECT_FALSE(FindColourScheme(light)->dark) << light;
    // The blue scheme's window must have blue exceeding red by more than 30; the green one's
    // window must have more green than red.
    const QColor blue = FindColourScheme("Office2007Blue")->window;
    EXPECT_GT(blue.blue(), blue.red() + 30);
    const QColor green = FindColourScheme("Office2007Green")->window;
    EXPECT_GT(green.green(), green.red());
}

using ColourSchemesInWindow = WindowTest;

TEST_F(ColourSchemesInWindow, EachSchemeDressesTheWindowAndAnUnknownNameGivesTheNativeLook) {
    auto w = Start({WriteReport("two.txt", 2)});
    RunLayout(*w);
    w->show();
    // The window opens in SevenClassic, and the combo lists all twelve schemes.
    EXPECT_EQ(w->SkinName, "SevenClassic") << "the scheme at start";
    EXPECT_EQ(w->dxThemeCombo->count(), 12);
    QToolBar* bar = w->findChild<QToolBar*>("Printer");
    ASSERT_NE(bar, nullptr);
    for (const QString& name : ColourSchemeNames()) {
        SCOPED_TRACE(name.toStdString());
        w->dxThemeCombo->SetText(name);
        const TColourScheme s = *FindColourScheme(name);
        EXPECT_EQ(w->SkinName, name);
        // Applying a scheme sets both the application palette and the window's own palette to the
        // scheme's window colour.
        EXPECT_EQ(QApplication::palette().color(QPalette::Window), s.window);
        EXPECT_EQ(w->palette().color(QPalette::Window), s.window);
        // Dark bars get light pictures.
        const bool darkBars = ContrastRatio(s.strip, Qt::black) < 5;
        EXPECT_EQ(QIcon::themeName() == "breeze-dark", darkBars);
        // The bar is painted in the scheme's strip colour.
        const QImage barImage = bar->grab().toImage();
        // The pixel two in from the right edge at mid height must equal the strip colour exactly.
        EXPECT_EQ(QColor(barImage.pixel(barImage.width() - 2, barImage.height() / 2)), s.strip);
        // The state light keeps its meaning.
        for (const bool red : {false, true}) {
            w->SetStateIndicator(red);
            const QImage light = w->stateIndicator->grab().toImage();
            const QColor c = light.pixelColor(light.width() / 2, light.height() / 2);
            // Red must read as red above 150 with green below 100, and green the reverse, under
            // every scheme.
            if (red)
                EXPECT_TRUE(c.red() > 150 && c.green() < 100) << c.name().toStdString();
            else
                EXPECT_TRUE(c.green() > 150 && c.red() < 100) << c.name().toStdString();
        }
        // The light is left green before the next scheme is applied.
        w->SetStateIndicator(false);
    }
    // An unknown name clears SkinName, restores the style's standard palette and empties the
    // application style sheet.
    w->dxThemeCombo->SetText("Foo");
    EXPECT_EQ(w->SkinName, "");
    EXPECT_EQ(QApplication::palette().color(QPalette::Window),
              QApplication::style()->standardPalette().color(QPalette::Window));
    EXPECT_TRUE(qApp->styleSheet().isEmpty());
    // The application palette and style sheet are process-wide, so the start scheme is put back
    // for later tests.
    w->dxThemeCombo->SetText("SevenClassic");
}

TEST_F(ColourSchemesInWindow,
       DialogsTakeTheSchemeOfTheirOpeningAndThePdfQuestionKeepsTheDesktopLook) {
    auto w = Start({WriteReport("two.txt", 2)});
    RunLayout(*w);
    w->dxThemeCombo->SetText("Office2007Blue");
    const QColor strip = FindColourScheme("Office2007Blue")->strip;
    // Each dialog is given the scheme name when it is built; its ribbon is checked at pixel (5, 5)
    // against the Office2007Blue strip.
    TfrmPrint print(w.get(), w->PagePrinter(), w->SkinName);
    EXPECT_EQ(print.dxRibbon1->property("skinName").toString(), "Office2007Blue");
    EXPECT_EQ(print.dxRibbon1->grab().toImage().pixelColor(5, 5), strip);
    TfrmPageSetup setup(w.get(), w->SkinName);
    EXPECT_EQ(setup.dxRibbon1->grab().toImage().pixelColor(5, 5), strip);

    bool seen = false;
    // The handler is registered before AskPreviewPdf opens the modal box. Rejecting the box lets
    // the call return, and seen proves the handler ran.
    OnNextModal<QMessageBox>([&](QMessageBox* box) {
        seen = true;
        EXPECT_EQ(box->objectName(), "PdfViewQuestion");
        // The question box keeps the style's standard palette even while a scheme is applied.
        EXPECT_EQ(box->palette().color(QPalette::Window),
                  box->style()->standardPalette().color(QPalette::Window));
        box->reject();
    });
    AskPreviewPdf(w.get(), true);
    EXPECT_TRUE(seen);
    w->dxThemeCombo->SetText("SevenClassic");
}

}  // namespace
}  // namespace cvp::shell::testing
