#pragma once
// Where the preview puts the sheet, its shadow, the page recording and the
// margins on the screen, how far it scrolls, and the zoom rules. Pure
// functions of the page model and the screen; the preview control paints by
// them.

#include <optional>
#include <string>
#include <string_view>

#include "pageprinter/PagePrinterTypes.h"
#include "pageprinter/PaperMetrics.h"

namespace cvp::pageprinter {

class TPagePrinter;

// Right and bottom are exclusive.
struct TPreviewRect {
    int left = 0, top = 0, right = 0, bottom = 0;
    int Width() const { return right - left; }
    int Height() const { return bottom - top; }
    bool operator==(const TPreviewRect&) const = default;
};

// What the preview geometry depends on.
struct TPreviewPage {
    TPaperMetrics paper;  // lengths in `unit`; the fallback page when no printer answers
    TMeasureUnit unit = TMeasureUnit::muInches;
    int screenDpiX = 96;
    int screenDpiY = 96;
    int zoomPercent = 25;
    int shadowOffset = 5;
    double marginLeft = 0, marginTop = 0, marginRight = 0, marginBottom = 0;
};

TPreviewPage PreviewPageOf(const TPagePrinter& pp, int screenDpiX, int screenDpiY);

// Printer pixels per screen pixel. Without a printer the layout runs at the
// fallback resolution, so the ratio is taken from that resolution too.
double PrinterToScreenRatio(int printerDpi, int screenDpi);
int UnitsToScreenPixels(double units, TMeasureUnit unit, int screenDpi);
int UnitsToZoomedPixels(double units, TMeasureUnit unit, int screenDpi, int zoomPercent);

// The sheet's size on the screen at the page's zoom.
int ZoomedPageWidth(const TPreviewPage& page);
int ZoomedPageHeight(const TPreviewPage& page);

struct TPreviewLayout {
    TPreviewRect sheet;
    bool hasShadow = false;
    TPreviewRect shadowRight;
    TPreviewRect shadowBottom;
    // The page recording is stretched into this rectangle: its origin is the
    // corner of the printable area, not of the paper.
    TPreviewRect recording;
    TPreviewRect margins;
};

// Everything in the coordinates of a paint surface of the given size.
TPreviewLayout LayoutPreview(const TPreviewPage& page, int paintWidth, int paintHeight);

struct TScrollRanges {
    int horizontal = 0;
    int vertical = 0;
};
// The sheet with its shadow and one spare pixel on each side.
TScrollRanges ScrollRangesOf(const TPreviewPage& page);

struct TScrollPositions {
    int horizontal = 0;
    int vertical = 0;
};
// Where the view goes after a zoom or page change; within 0 .. range - client.
TScrollPositions ScrollPositionsFor(TZoomLocation location, TScrollRanges ranges, int clientWidth,
                                    int clientHeight);

// The zoom that fits the whole sheet width beside a vertical scroll bar, or
// the whole height above a horizontal one; nothing when it cannot be computed.
std::optional<int> ZoomToWidthPercent(const TPreviewPage& page, int clientWidth,
                                      int verticalScrollBarWidth);
std::optional<int> ZoomToHeightPercent(const TPreviewPage& page, int clientHeight,
                                       int horizontalScrollBarHeight);
// "Whole Page": the tighter of the two.
std::optional<int> ZoomToFitPercent(const TPreviewPage& page, int clientWidth, int clientHeight,
                                    int verticalScrollBarWidth, int horizontalScrollBarHeight);

// The zoom list's entries.
inline constexpr std::string_view kZoomWholePage = "Whole Page";
inline constexpr std::string_view kZoomTextWidth = "Text Width";

enum class TZoomFit { zfNone, zfWholePage, zfTextWidth };
struct TZoomChoice {
    std::optional<int> percent;  // set when the text holds a number above 0
    TZoomFit fit = TZoomFit::zfNone;
};
// Reads the zoom list's text: the first "%" is dropped and the rest read as
// a number; "Whole Page" and "Text Width" choose a fit.
TZoomChoice ParseZoomText(std::string_view text);
// The text the zoom list shows for a percentage.
std::string ZoomText(int percent);
int ZoomInStep(int percent);
// Nothing at 10 percent or below.
std::optional<int> ZoomOutStep(int percent);

// Page turning: the page to go to, or nothing at either end.
std::optional<int> NextPageOf(int pageNumber, int pageCount);
std::optional<int> PreviousPageOf(int pageNumber);

}  // namespace cvp::pageprinter
