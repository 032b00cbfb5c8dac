#pragma once
// Lays a report out as the main window would, for the headless actions.

#include <memory>
#include <string>

#include "app/CommandLine.h"
#include "document/DocumentLines.h"
#include "pageprinter/TPagePrinter.h"

namespace cvp::app {

struct LayoutJob {
    std::unique_ptr<cvp::pageprinter::TPagePrinter> pagePrinter;
    cvp::document::DocumentLines lines;
};

// The title of the laid-out report: --title, else "stdin" or the file's path.
std::string DocumentTitle(const CliOptions& options);

// Reads options.input and lays it out; with textFile set, as plain text into
// that file. Raises std::exception with a one-line reason.
LayoutJob RunLayout(const CliOptions& options, const std::string* textFile = nullptr);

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
