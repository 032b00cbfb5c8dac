/*
 * Writes a print job as a PDF through the Document that BeginDocument sets up: the sheet size in
 * points, plus the scale and margin handed to the metafile conversion. DrawRecording converts a
 * recording into a form once and keeps it by key, so DrawKnownRecording can place it again.
 * PlaceForm applies a cell's placement after switching it to the PDF's upward y axis. NextSheet
 * starts a page, EndDocument writes the file and DiscardDocument drops it.
 */
#include "printing/TPrinterCanvas.h"

#include <cmath>
#include <unordered_map>

#include "pdf/document/TPDFDocument.h"
#include "printing/TSMPrinter.h"

namespace cvp::printing {

namespace {

// Drawing units of the job document: points.
constexpr int kResolution = 72;

}  // namespace

struct TPrinterCanvas::Document {
    cvp::pdf::TPDFDocument pdf;
    int sheetWidth = 0;  // points
    int sheetHeight = 0;
    double scaleX = 1, scaleY = 1;
    double left = 0, top = 0;
    // One form per recording, written once and placed on every sheet that
    // shows it; null for a recording without a drawing.
    std::unordered_map<int, std::unique_ptr<cvp::pdf::TPDFForm>> forms;

    cvp::pdf::TPDFPage& Sheet() { return *pdf.Pages().Current(); }
    void SizeSheet() {
        Sheet().SetWidth(sheetWidth);
        Sheet().SetHeight(sheetHeight);
    }
};

TPrinterCanvas::TPrinterCanvas(TSMPrinter& printer) : printer_(&printer) {}

TPrinterCanvas::~TPrinterCanvas() = default;

void TPrinterCanvas::Changing() const {
    if (!printer_->JobActive() || !doc_)
        throw ESMPrinter("Printer is not currently printing");
}

void TPrinterCanvas::DrawRecording(int key, std::span<const uint8_t> emf) {
    DrawRecording(key, emf, TPlacement{});
}

bool TPrinterCanvas::DrawKnownRecording(int key) {
    return DrawKnownRecording(key, TPlacement{});
}

void TPrinterCanvas::DrawRecording(int key, std::span<const uint8_t> emf, const TPlacement& cell) {
    Changing();
    Document& d = *doc_;
    try {
        cvp::pdf::TPDFPlayReport report;
        std::unique_ptr<cvp::pdf::TPDFForm> form =
            d.Sheet().MetafileForm(emf, d.scaleX, d.scaleY, d.left, d.top, report);
        if (form) {
            form->Save();
            PlaceForm(*form, cell);
        }
        // The form is stored even when null, so a recording without a drawing still counts as
        // known; a repeated key replaces the earlier form.
        d.forms[key] = std::move(form);
    } catch (const ESMPrinter&) {
        throw;
    } catch (const std::exception& e) {
        throw ESMPrinter(e.what());
    }
}

bool TPrinterCanvas::DrawKnownRecording(int key, const TPlacement& cell) {
    Changing();
    auto it = doc_->forms.find(key);
    if (it == doc_->forms.end())
        return false;
    if (it->second)
        PlaceForm(*it->second, cell);
    return true;
}

namespace {

bool Unmoved(const TPlacement& cell) {
    // An exact match with a default TPlacement, which the plain overloads pass, draws the form
    // with no save and restore.
    return cell.a == 1 && cell.b == 0 && cell.c == 0 && cell.d == 1 && cell.e == 0 && cell.f == 0;
}

}  // namespace

// The placement counts y downwards from the top; the sheet's drawing counts
// it upwards from the bottom, in the same points.
void TPrinterCanvas::PlaceForm(cvp::pdf::TPDFForm& form, const TPlacement& cell) {
    cvp::pdf::TPDFPage& sheet = doc_->Sheet();
    if (Unmoved(cell)) {
        sheet.DrawSharedForm(form);
        return;
    }
    const double h = doc_->sheetHeight;
    sheet.GSave();
    // Derived by flipping y on both sides (y_top = h - y_pdf). With s = 0.5, e = 10, f = 20 and h
    // = 842 this gives (0.5, 0, 0, 0.5, 10, 401): the form's top edge at 842 lands at 822, which
    // is 20 points below the sheet's top.
    sheet.Concat(cell.a, -cell.b, -cell.c, cell.d, cell.c * h + cell.e, h - cell.d * h - cell.f);
    sheet.DrawSharedForm(form);
    sheet.GRestore();
}

void TPrinterCanvas::DrawFrame(const TPlacement& cell) {
    Changing();
    cvp::pdf::TPDFPage& sheet = doc_->Sheet();
    sheet.GSave();
    sheet.SetLineWidth(0.5);
    sheet.SetGrayStroke(0);
    // PDF rectangles start at their lower-left corner, counted from the sheet's bottom.
    sheet.Rectangle(cell.left, doc_->sheetHeight - cell.top - cell.height, cell.width, cell.height);
    sheet.Stroke();
    sheet.GRestore();
}

double TPrinterCanvas::SheetWidth() const {
    return doc_ ? doc_->sheetWidth : 0;
}

double TPrinterCanvas::SheetHeight() const {
    return doc_ ? doc_->sheetHeight : 0;
}

int TPrinterCanvas::ConvertedRecordings() const {
    return doc_ ? static_cast<int>(doc_->forms.size()) : 0;
}

void TPrinterCanvas::BeginDocument(const TDeviceCaps& caps, const std::string& target,
                                   const std::string& title) {
    // A document left from an earlier job is dropped first.
    DiscardDocument();
    auto d = std::make_unique<Document>();
    cvp::pdf::TPDFDocument& pdf = d->pdf;
    auto& info = pdf.DocumentInfo();
    info.Author.clear();
    info.Keywords.clear();
    info.Subject.clear();
    info.Creator = "Corvane Preview";
    info.Title = title;
    pdf.SetCompression(cvp::pdf::ctFlate);
    pdf.SetResolution(kResolution);
    // Sheets are written as they are finished: a long job keeps only the
    // numbers of the converted recordings in memory.
    pdf.SetOnePass(true);
    pdf.SetCompactPages(true);
    pdf.SetAutoLaunch(false);
    pdf.SetFileName(target);

    // Printer pixels become points here: 4960 pixels at 600 dpi give 595.2, rounded to 595.
    d->sheetWidth = static_cast<int>(std::lround(caps.physicalWidth * 72.0 / caps.logPixelsX));
    d->sheetHeight = static_cast<int>(std::lround(caps.physicalHeight * 72.0 / caps.logPixelsY));
    const auto& ref = pdf.EMFOptions().ReferenceDevice;
    // These are the reference pixels per inch over the printer's dpi, and below them the
    // unprintable offset in points (100 pixels at 600 dpi give 12). MetafileForm receives all four
    // with every recording.
    d->scaleX = static_cast<double>(ref.PixelsPerInchX) / caps.logPixelsX;
    d->scaleY = static_cast<double>(ref.PixelsPerInchY) / caps.logPixelsY;
    d->left = caps.physicalOffsetX * static_cast<double>(kResolution) / caps.logPixelsX;
    d->top = caps.physicalOffsetY * static_cast<double>(kResolution) / caps.logPixelsY;

    // BeginDoc creates the first page that SizeSheet sizes. doc_ is set last, so a failure here
    // leaves no document current.
    pdf.BeginDoc();
    d->SizeSheet();
    doc_ = std::move(d);
}

void TPrinterCanvas::NextSheet() {
    // Each new page gets the job's sheet size again.
    doc_->pdf.NewPage();
    doc_->SizeSheet();
}

void TPrinterCanvas::EndDocument() {
    // The document is moved out first, so doc_ is empty even when EndDoc raises.
    std::unique_ptr<Document> d = std::move(doc_);
    d->pdf.EndDoc();
}

void TPrinterCanvas::DiscardDocument() noexcept {
    doc_.reset();
}

}  // namespace cvp::printing
