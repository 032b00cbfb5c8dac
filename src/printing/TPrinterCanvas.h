#pragma once
// The printer's drawing surface during a job. A job is a PDF with one page per
// sheet at the paper's size; a page recording (in printer pixels) is drawn at
// 72/dpi points per pixel and moved by the printer's unprintable margin, so
// that it lands where the printer puts its first printable pixel.

#include <cstdint>
#include <memory>
#include <span>
#include <string>

#include "printing/PrinterBackend.h"
#include "printing/SheetLayout.h"

namespace cvp::pdf {
class TPDFForm;
}

namespace cvp::printing {

class TSMPrinter;

class TPrinterCanvas {
public:
    explicit TPrinterCanvas(TSMPrinter& printer);
    ~TPrinterCanvas();
    TPrinterCanvas(const TPrinterCanvas&) = delete;
    TPrinterCanvas& operator=(const TPrinterCanvas&) = delete;

    TSMPrinter& Printer() const { return *printer_; }
    // Every drawing needs a running job: raises "Printer is not currently
    // printing" otherwise.
    void Changing() const;

    // Draws a page recording (an enhanced metafile) at the top-left corner of
    // the printable area, unscaled, and keeps it under the key: a sheet that
    // repeats it draws it with DrawKnownRecording without converting it again.
    void DrawRecording(int key, std::span<const uint8_t> emf);
    // Draws the recording kept under the key; false when this job has none.
    bool DrawKnownRecording(int key);
    // The same into one cell of a sheet with several pages per sheet.
    void DrawRecording(int key, std::span<const uint8_t> emf, const TPlacement& cell);
    bool DrawKnownRecording(int key, const TPlacement& cell);
    // A thin frame round a cell's page.
    void DrawFrame(const TPlacement& cell);
    // The sheet's size in points.
    double SheetWidth() const;
    double SheetHeight() const;
    // Recordings converted in the running job.
    int ConvertedRecordings() const;

private:
    friend class TSMPrinter;
    // The job's document, written to target when it ends (through a
    // temporary file beside it, so no partial file is ever left there).
    void BeginDocument(const TDeviceCaps& caps, const std::string& target,
                       const std::string& title);
    void NextSheet();
    void EndDocument();
    void DiscardDocument() noexcept;

    struct Document;
    void PlaceForm(cvp::pdf::TPDFForm& form, const TPlacement& cell);
    TSMPrinter* printer_;
    std::unique_ptr<Document> doc_;
};

}  // namespace cvp::printing
