#pragma once
// The layout pass shared by the window and the command line: choose the
// orientation and the font size, then hand every line to the page printer,
// a form feed starting a new page.

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "document/DocumentLines.h"
#include "document/DocumentMeasure.h"
#include "document/ReportLines.h"
#include "pageprinter/TPagePrinter.h"

namespace cvp::document {

struct LayoutSettings {
    bool autoFit = true;
    int autoFontSize = 12;  // points; the fit never grows beyond it
    int minFontSize = 2;
    // Orientation to use instead of the one the fit chooses from the widest
    // line; only with autoFit.
    std::optional<cvp::printing::TPrinterOrientation> orientation;
    // Lays the report out as plain text into this file instead of pages.
    std::optional<std::string> textFile;
    // Lines wider than the text area go on over the next lines instead of
    // losing their tail.
    bool wrapLongLines = false;
    ReadingSettings reading;
    // The lines laid out, kept alive for as long as the pages are: a few
    // pages are kept once recorded, and the others are recorded again from
    // these when asked for. Memory stays flat however long the report.
    std::shared_ptr<const DocumentLines> recordAgainFrom;
};

// A line whose tail the right margin cut off.
struct CutLine {
    size_t line = 0;      // document line, from 0
    int page = 0;         // where its kept part is, from 1
    std::u32string text;  // the whole visible line, tabs expanded
    size_t kept = 0;      // characters of it drawn
};

// What a pass found that the user should hear of.
struct LayoutReport {
    std::vector<CutLine> cutLines;
    // The fit went below the readable size; says which line or page drove it.
    int fittedSize = 0;                   // points, 0 without automatic fitting
    std::optional<std::string> fitCause;  // "line 323 has 703 characters"
    // With asa: lines whose column 1 was none of the five controls.
    size_t unknownControls = 0;
    // Without asa: the report looks like a carriage-control listing.
    bool looksLikeAsa = false;
};

// One-line messages for a report, each fit for the status bar and for
// standard error, in the order they should be shown.
std::vector<std::string> LayoutMessages(const LayoutReport& report, const LayoutSettings& settings);

struct LayoutCallbacks {
    // Percent of the lines written, called when it changes.
    std::function<void(int percent)> progress;
    // Called between lines at most every few tens of milliseconds of work,
    // so that a window stays responsive.
    std::function<void()> processEvents;
    // A message the user must see without ending the pass.
    std::function<void(const std::string& message)> notice;
    // The number of pages recorded so far, after every form-feed page.
    std::function<void(int pages)> pageStatus;
    // The first document line (from 0) each page holds, as the page is begun.
    std::function<void(int page, size_t firstLine)> pageStarted;
};

// Runs one pass on the page printer and its printer (nullptr: none).
// documentPath is the report's own file, which the pass never writes.
// Errors pass on; the layout is closed before they do.
LayoutReport RenderDocument(cvp::pageprinter::TPagePrinter& pagePrinter,
                            cvp::printing::TSMPrinter* printer, const DocumentLines& lines,
                            const DocumentMeasure& measure, const LayoutSettings& settings,
                            const std::string& documentPath, const LayoutCallbacks& callbacks = {});

// Raised when the text output would overwrite the report itself, or when the
// margins leave no room for text.
class ELayoutError : public std::runtime_error {
public:
    explicit ELayoutError(const std::string& message) : std::runtime_error(message) {}
};

}  // namespace cvp::document
