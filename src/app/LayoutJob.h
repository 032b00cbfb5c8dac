#pragma once
// Lays a report out as the main window would, for the headless actions.

#include <functional>
#include <memory>
#include <string>

#include "app/CommandLine.h"
#include "document/DocumentLayout.h"
#include "document/DocumentLines.h"
#include "pageprinter/TPagePrinter.h"
#include "printing/TSMPrinter.h"

namespace cvp::app {

struct LayoutJob {
    std::unique_ptr<cvp::pageprinter::TPagePrinter> pagePrinter;
    std::shared_ptr<const cvp::document::DocumentLines> lines;
    cvp::document::LayoutReport report;
};

// The title of the laid-out report: --title, else "stdin" or the file's path.
std::string DocumentTitle(const CliOptions& options);

// Where a layout runs besides its options.
struct LayoutContext {
    // The printer laid out for; the program's own when none is given.
    cvp::printing::TSMPrinter* printer = nullptr;
    // Progress on a terminal; a layout among others leaves it to the batch.
    bool progress = true;
    // Keeps only a few pages once recorded and records the others again when
    // asked for: memory stays flat however long the report.
    bool fewPages = false;
};

// Reads options.input and lays it out; with textFile set, as plain text into
// that file. Raises std::exception with a one-line reason.
// prepare sees the page printer before the layout begins.
LayoutJob RunLayout(const CliOptions& options, const std::string* textFile = nullptr,
                    const std::function<void(cvp::pageprinter::TPagePrinter&)>& prepare = {},
                    const LayoutContext& context = {});

// The error line of a failed layout names the file the failure is about.
class EFileError : public std::runtime_error {
public:
    EFileError(std::string path, const std::string& reason)
        : std::runtime_error(reason), path_(std::move(path)) {}
    const std::string& Path() const { return path_; }

private:
    std::string path_;
};

}  // namespace cvp::app
