// The window's look: bar icons from the icon theme by their freedesktop
// names, and a small state light.

#include <QAction>
#include <QImage>
#include <QLabel>
#include <QStatusBar>

#include "shell/bars/TBarCombo.h"
#include "shell/look/DesktopIcons.h"
#include "shell/support/WindowTestSupport.h"

namespace cvp::shell::testing {
namespace {

using DesktopLook = WindowTest;

TEST_F(DesktopLook, BarIconsComeFromTheIconTheme) {
    auto w = Start({WriteReport("icons.txt", 1)});
    RunLayout(*w);
    // Breeze carries every name, so each command shows the theme's picture.
    ASSERT_TRUE(QIcon::hasThemeIcon("zoom-in")) << "breeze-icon-theme is not installed";
    const struct {
        QAction* action;
        const char* name;
    } icons[] = {{w->actZoomIn, "zoom-in"},
                 {w->actZoomOut, "zoom-out"},
                 {w->actPrint, "document-print"},
                 {w->actSavePDF, "document-save-as"},
                 {w->actHelp, "help-contents"},
                 {w->actExit, "application-exit"},
                 {w->actDelHist, "edit-delete"},
                 {w->actFirstPage, "go-first"},
                 {w->actPrevPage, "go-previous"},
                 {w->actNextPage, "go-next"},
                 {w->actLastPage, "go-last"},
                 {w->actOpen, "document-open"},
                 {w->actCopyAll, "edit-copy"},
                 {w->actAbout, "help-about"},
                 {w->actPageSetup, "document-properties"}};
    for (const auto& icon : icons) {
        SCOPED_TRACE(icon.name);
        EXPECT_EQ(icon.action->icon().name(), icon.name);
        EXPECT_FALSE(icon.action->icon().pixmap(22, 22).isNull());
    }
    // A name no theme has falls back to the given picture.
    const QIcon fallback = w->actOpen->icon();
    EXPECT_EQ(ThemeIcon({"no-such-icon-anywhere"}, fallback).cacheKey(), fallback.cacheKey());
}

TEST_F(DesktopLook, TheStateIndicatorIsASmallLight) {
    auto w = Start({WriteReport("light.txt", 1)});
    RunLayout(*w);
    ASSERT_FALSE(w->StateIndicatorRed());
    EXPECT_LE(w->stateIndicator->width(), 20);
    EXPECT_LE(w->stateIndicator->height(), 20);
    const QImage image = w->stateIndicator->grab().toImage();
    int green = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            green += c.green() > 140 && c.red() < 100 && c.blue() < 100 ? 1 : 0;
        }
    // A round light of about ten pixels, not a filled block.
    EXPECT_GT(green, 30);
    EXPECT_LT(green, image.width() * image.height() / 2);
}

}  // namespace
}  // namespace cvp::shell::testing
