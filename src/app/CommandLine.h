#pragma once
// The headless command line: which action to run and its layout options.

#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "pageprinter/PageDecoration.h"
#include "printing/JobChoices.h"

namespace cvp::app {

enum class Action {
    Viewer,
    Version,
    Help,
    ListPrinters,
    Pdf,
    PdfDir,
    Text,
    EmfDir,
    Emf2Pdf,
    Print,
    Find
};

struct CliOptions {
    Action action = Action::Viewer;
    std::string input;                // document or metafile
    std::vector<std::string> inputs;  // --pdf-dir: every document, in order
    std::string output;               // PDF, text file, folder or converted PDF
    std::optional<std::string> printer;
    bool noPrinter = false;
    std::optional<std::string> font;
    std::optional<int> size;  // empty: automatic fitting
    std::optional<bool> landscape;
    std::optional<std::vector<double>> margins;  // top, bottom, left, right in inches
    bool pageNumbers = false;
    // Page decoration: header and footer lines ("left|centre|right" with the
    // friendly macros), line numbers and bands.
    std::optional<cvp::pageprinter::THeaderPreset> headerPreset;
    std::optional<std::string> header;
    std::optional<std::string> footer;
    bool headerBold = false;
    std::optional<int> firstLineNumber;  // empty: no line numbers
    int lineNumberStep = 1;              // every line, or every fifth
    int barLines = 0;                    // 0: no bands
    std::optional<cvp::pageprinter::TBarColour> barColour;
    std::string borders;  // any of t, b, l, r
    std::optional<int> pdfZoom;
    std::optional<int> maxLines;
    std::string pages;
    std::optional<int> copies;
    std::string encoding = "auto";     // of the report: auto, utf-8, windows-1252 or an iconv name
    std::optional<std::string> title;  // of the PDF; the report's name (or "stdin") without it
    std::optional<bool> collate;
    std::string toFile;  // --print into this PDF instead of the printer
    bool quiet = false;
    std::string findText;  // --find: what to look for on the laid-out pages
    bool matchCase = false;
    bool wholeWords = false;
    bool asa = false;                     // column 1 is carriage control
    bool wrap = false;                    // long lines go on over the next lines
    std::optional<int> minSize;           // smallest size the fit may choose
    bool raw = false;                     // control characters drawn as the font draws them
    bool keepBlankPages = false;          // pages of nothing but blanks that form feeds make
    std::vector<std::string> viewerArgs;  // arguments handed to the window unchanged
    cvp::printing::TJobChoices job;       // --sides, --number-up, ..., -o NAME=VALUE
    bool jobChosen = false;               // any of those given
};

class UsageError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Raises UsageError with a one-line reason.
CliOptions ParseCommandLine(const std::vector<std::string>& args);

const char* UsageText();

}  // namespace cvp::app
