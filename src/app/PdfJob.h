#pragma once
// One report laid out and saved as PDF: what --pdf does, and --pdf-dir for
// each of its files.

#include <string>

#include "app/CommandLine.h"
#include "app/LayoutJob.h"

namespace cvp::app {

struct PdfJobSetup {
    LayoutContext layout;
    // The conversion on a thread of its own while the layout goes on.
    bool pipeline = false;
};

// Lays options.input out and writes the PDF at output. Reports a failure
// as one error line and returns 1; 0 when the file is written.
int SavePdf(const CliOptions& options, const std::string& output, const PdfJobSetup& setup);

}  // namespace cvp::app
