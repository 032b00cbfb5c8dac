#include "app/PdfJob.h"

#include <unistd.h>

#include <cstdio>

#include "app/Commands.h"
#include "document/DocumentPdfExport.h"
#include "document/DocumentPdfPipeline.h"
#include "pdf/document/EPDFError.h"
#include "support/FileChecks.h"

namespace cvp::app {

int SavePdf(const CliOptions& options, const std::string& output, const PdfJobSetup& setup) {
    // Writing over the report would destroy it before it is read.
    if (cvp::support::SameFile(output, options.input))
        return ReportError(output, "the PDF file must not be the report itself");
    try {
        cvp::document::PdfExportSettings settings;
        settings.zoomPercent = options.pdfZoom.value_or(100);
        settings.title = DocumentTitle(options);
        const bool showProgress =
            setup.layout.progress && !options.quiet && ::isatty(STDERR_FILENO);
        cvp::document::PdfExportProgress progress;
        if (showProgress)
            progress = [](int page, int count) {
                std::fprintf(stderr, "\rSaving PDF: page %d of %d", page, count);
            };
        cvp::pdf::TPDFPlayReport report;
        if (setup.pipeline) {
            // Pages are converted on a second core while the layout goes on.
            cvp::document::DocumentPdfPipeline pipeline(output, settings);
            LayoutContext context = setup.layout;
            context.fewPages = true;
            LayoutJob job = RunLayout(
                options, nullptr, [&pipeline](auto& pp) { pipeline.Attach(pp); }, context);
            report = pipeline.Finish(*job.pagePrinter, progress);
        } else {
            LayoutJob job = RunLayout(options, nullptr, {}, setup.layout);
            report =
                cvp::document::ExportDocumentToPDF(*job.pagePrinter, output, settings, progress);
        }
        if (showProgress)
            std::fprintf(stderr, "\r%40s\r", "");
        // The file is written, but the user should know it is incomplete.
        if (!options.quiet && report.FailedRecords > 0)
            ReportError(options.input, "warning: " + cvp::pdf::SkippedRecordsText(report));
        return 0;
    } catch (const EFileError& e) {
        return ReportError(e.Path(), e.what());
    } catch (const cvp::pdf::EPDFError& e) {
        return ReportError(output, e.what());
    } catch (const std::exception& e) {
        return ReportError(options.input, FailureReason(e));
    }
}

}  // namespace cvp::app
