#pragma once
// Saves the laid-out document as PDF while the layout is still going on: each
// page the layout finishes is converted on a thread of its own, in page
// order, so the file comes out byte for byte as ExportDocumentToPDF writes it.

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <exception>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "document/DocumentPdfExport.h"
#include "document/DocumentPdfWriter.h"

namespace cvp::document {

class DocumentPdfPipeline {
public:
    DocumentPdfPipeline(std::string pdfPath, PdfExportSettings settings);
    // Stops the conversion; a file not finished is not left behind.
    ~DocumentPdfPipeline();
    DocumentPdfPipeline(const DocumentPdfPipeline&) = delete;
    DocumentPdfPipeline& operator=(const DocumentPdfPipeline&) = delete;

    // Hands every page the page printer records from now on to the
    // conversion; call before the layout begins.
    void Attach(cvp::pageprinter::TPagePrinter& pagePrinter);
    // After the layout: converts what is left and writes the file. Raises
    // and returns what ExportDocumentToPDF would for the same layout.
    cvp::pdf::TPDFPlayReport Finish(cvp::pageprinter::TPagePrinter& pagePrinter,
                                    const PdfExportProgress& progress);

private:
    struct Page {
        std::vector<uint8_t> emf;
        PdfPageGeometry geometry;
    };
    void Recorded(const cvp::pageprinter::TPagePrinter& pagePrinter, int number,
                  const std::vector<uint8_t>& emf);
    void Run();
    void Stop();

    const std::string pdfPath_;
    const PdfExportSettings settings_;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<Page> queue_;
    bool closed_ = false;
    // The pages did not come one by one in order: the layout's own pages
    // are converted instead, once it is done.
    bool outOfOrder_ = false;
    bool running_ = true;
    int expected_ = 1;
    int converted_ = 0;
    std::exception_ptr failure_;
    std::unique_ptr<DocumentPdfWriter> writer_;  // the conversion thread's
    std::thread thread_;
};

// The conversion threads for the command line: CVP_PDF_THREADS when set
// (1: the layout first, then the conversion), else 2 on a machine with two
// cores or more.
int PdfExportThreads();

}  // namespace cvp::document
