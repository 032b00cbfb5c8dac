#include "app/Commands.h"
#include "app/PdfJob.h"
#include "document/DocumentPdfPipeline.h"

namespace cvp::app {

int RunPdf(const CliOptions& options) {
    PdfJobSetup setup;
    setup.pipeline = cvp::document::PdfExportThreads() > 1;
    return SavePdf(options, options.output, setup);
}

}  // namespace cvp::app
