#pragma once
// The page printer without its window: page model and geometry, the layout
// that records text into pages, headers, footers and table lines. The preview
// control wraps it and paints its pages; print jobs replay them.

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "emf/EmfRecorder.h"
#include "pageprinter/EPagePrinter.h"
#include "pageprinter/PageDecoration.h"
#include "pageprinter/PagePrinterTypes.h"
#include "pageprinter/PageSetupFields.h"
#include "pageprinter/PaperMetrics.h"
#include "pageprinter/SheetPlan.h"
#include "pageprinter/StyledText.h"
#include "pageprinter/TPageList.h"
#include "pageprinter/TPrintJobFeedback.h"
#include "pageprinter/TextFileChannel.h"
#include "pageprinter/TextMeasurer.h"
#include "printing/TSMPrinter.h"

namespace cvp::pageprinter {

using cvp::printing::TPrinterOrientation;

class TPagePrinter : private TPageSetupFields {
public:
    using TNotifyEvent = std::function<void(TPagePrinter&)>;

    // Works with the program-wide printer.
    TPagePrinter();
    // Works with the given printer; nullptr means no printer at all.
    explicit TPagePrinter(cvp::printing::TSMPrinter* printer);
    ~TPagePrinter();
    TPagePrinter(const TPagePrinter&) = delete;
    TPagePrinter& operator=(const TPagePrinter&) = delete;

    // --- printer -----------------------------------------------------------
    void AssignPrinter(cvp::printing::TSMPrinter* printer);
    cvp::printing::TSMPrinter* Printer() const { return printer_; }
    void RefreshMetrics();
    void RefreshFontResolution();

    // --- geometry (measure units unless the name says Px) -----------------
    TMeasureUnit MeasureUnit() const { return unit_; }
    void SetMeasureUnit(TMeasureUnit unit);
    double PageWidth() const { return Metrics().pageWidth; }
    double PageHeight() const { return Metrics().pageHeight; }
    double PhysicalOffsetLeft() const { return Metrics().offsetLeft; }
    double PhysicalOffsetTop() const { return Metrics().offsetTop; }
    double PhysicalOffsetRight() const { return Metrics().offsetLeft; }
    double PhysicalOffsetBottom() const { return Metrics().offsetTop; }
    double DeviceWidth() const { return Metrics().deviceWidth; }
    double DeviceHeight() const { return Metrics().deviceHeight; }
    double TextAreaWidth() const;
    double TextAreaHeight() const;
    int LeftMarginPx() const;
    int RightMarginPx() const;
    int TopMarginPx() const;
    int BottomMarginPx() const;
    int PrintableWidthPx() const;
    int PrintableHeightPx() const;
    int UnitsToPixelsX(double units) const;
    int UnitsToPixelsY(double units) const;
    double PixelsToUnitsX(int pixels) const;
    double PixelsToUnitsY(int pixels) const;
    // Resolution used for layout: the printer's, or 300 without one.
    int DpiX() const { return Metrics().dpiX; }
    int DpiY() const { return Metrics().dpiY; }
    // The paper as the geometry queries see it (the fallback page without a printer).
    TPaperMetrics PaperMetrics() const { return Metrics(); }

    double MarginTop() const { return margins_[kTop]; }
    double MarginBottom() const { return margins_[kBottom]; }
    double MarginLeft() const { return margins_[kLeft]; }
    double MarginRight() const { return margins_[kRight]; }
    void SetMarginTop(double value) { SetMargin(kTop, value); }
    void SetMarginBottom(double value) { SetMargin(kBottom, value); }
    void SetMarginLeft(double value) { SetMargin(kLeft, value); }
    void SetMarginRight(double value) { SetMargin(kRight, value); }

    double PageBorderOffset() const { return pageBorderOffset_; }
    void SetPageBorderOffset(double value);
    TPageBorders PageBorders() const { return pageBorders_; }
    void SetPageBorders(TPageBorders borders);
    double DefaultColWidth() const { return defaultColWidth_; }
    void SetDefaultColWidth(double value) { defaultColWidth_ = value; }

    TPrinterOrientation Orientation() const;
    void SetOrientation(TPrinterOrientation orientation);
    std::string Title() const;
    void SetTitle(const std::string& title);
    const std::string& Filename() const { return filename_; }
    void SetFilename(const std::string& filename);

    // --- text settings -----------------------------------------------------
    const TFont& Font() const { return font_; }
    void SetFont(const TFont& font);
    const TFont& HeaderFont() const { return headerFont_; }
    void SetHeaderFont(const TFont& font) { headerFont_ = font; }
    const TFont& FooterFont() const { return footerFont_; }
    void SetFooterFont(const TFont& font) { footerFont_ = font; }
    bool AutoHeaderFont() const { return autoHeaderFont_; }
    void SetAutoHeaderFont(bool value);
    bool AutoFooterFont() const { return autoFooterFont_; }
    void SetAutoFooterFont(bool value);
    TLineSpacing LineSpacing() const { return lineSpacing_; }
    void SetLineSpacing(TLineSpacing spacing);
    int TabSize() const { return tabSize_; }
    void SetTabSize(int size) { tabSize_ = size; }
    bool WordWrap() const { return wordWrap_; }
    void SetWordWrap(bool value) { wordWrap_ = value; }
    TAlignment Alignment() const { return alignment_; }
    void SetAlignment(TAlignment value) { alignment_ = value; }

    // --- header, footer, tables -------------------------------------------
    // A header or footer set here is a table line: cells between separators.
    // One set by a friendly text keeps its columns' texts whole instead, and
    // these give them joined.
    const std::u32string& Header() const { return header_; }
    void SetHeader(std::u32string_view value);
    const std::u32string& Footer() const { return footer_; }
    void SetFooter(std::u32string_view value);
    const std::u32string& HeaderFormat() const { return headerFormat_; }
    void SetHeaderFormat(std::u32string_view format);
    const std::u32string& FooterFormat() const { return footerFormat_; }
    void SetFooterFormat(std::u32string_view format);
    const std::u32string& TableFormat() const { return tableFormat_; }
    void SetTableFormat(std::u32string_view format);
    const std::u32string& FriendlyHeader() const { return friendlyHeader_; }
    void SetFriendlyHeader(std::u32string_view text);
    const std::u32string& FriendlyFooter() const { return friendlyFooter_; }
    void SetFriendlyFooter(std::u32string_view text);
    bool TableGrid() const { return tableGrid_; }
    void SetTableGrid(bool value) { tableGrid_ = value; }
    char32_t TokenSeparator() const { return tokenSeparator_; }
    void SetTokenSeparator(char32_t separator) { tokenSeparator_ = separator; }

    // --- page decoration (PagePrinterDecoration.cpp) ----------------------
    // Header and footer lines, their font, line numbers and bands in one.
    // Setting it sets FriendlyHeader and FriendlyFooter from its lines and
    // lets the header and footer fonts follow the report's (bold when asked).
    const TPageDecoration& Decoration() const { return decoration_; }
    void SetDecoration(const TPageDecoration& decoration);
    // The report the pages show: the file name macros name it, and "&m" gives
    // its last change. Empty: they name Filename, as they always did.
    const std::string& DocumentFile() const { return documentFile_; }
    void SetDocumentFile(const std::string& path) { documentFile_ = path; }
    // The header or footer shows the page count ("{$PAGES}", the "&N" macro).
    bool UsesPageTotal() const;
    // The page count "{$PAGES}" shows: set before the layout that it counts;
    // 0 while unknown.
    int PageTotal() const { return pageTotal_; }
    void SetPageTotal(int pages) { pageTotal_ = pages; }
    // Lines of text a page holds: the layout starts the next page once they
    // are written (0: each line is taller than the text area). Text-file
    // mode has no such limit.
    int LinesPerPage() const;
    // The lines WriteLine takes for this text: more than one only when it
    // wraps.
    int LinesFor(std::u32string_view text) const;
    // The report's line count, which sizes the line-number gutter.
    void SetReportLineCount(size_t count) { reportLines_ = count; }
    // The next line written is the report's line index (from 0): it gets its
    // number in the gutter when the decoration numbers it. Pieces that a
    // wrapped line continues on get none.
    void MarkReportLine(size_t index);
    // Room left of the report's text for the line numbers; 0 without them.
    int GutterWidthPx() const;

    // --- preview and print-job settings (used by the preview and print job)
    bool ShowMargins() const { return showMargins_; }
    void SetShowMargins(bool value);
    bool GradientBackground() const { return gradientBackground_; }
    void SetGradientBackground(bool value);
    TColor ShadowColor() const { return shadowColor_; }
    void SetShadowColor(TColor value);
    int ShadowOffset() const { return shadowOffset_; }
    void SetShadowOffset(int value);
    int ZoomPercent() const { return zoomPercent_; }
    void SetZoomPercent(int value);
    TZoomLocation ZoomLocation() const { return zoomLocation_; }
    void SetZoomLocation(TZoomLocation value) { zoomLocation_ = value; }
    int Copies() const { return copies_; }
    void SetCopies(int value) { copies_ = value < 1 ? 1 : value; }
    bool Collate() const { return collate_; }
    void SetCollate(bool value) { collate_ = value; }
    bool PrintToFile() const { return printToFile_; }
    void SetPrintToFile(bool value);
    bool ShowProgress() const { return showProgress_; }
    void SetShowProgress(bool value) { showProgress_ = value; }
    bool ShowCancel() const { return showCancel_; }
    void SetShowCancel(bool value) { showCancel_ = value; }
    const std::string& ProgressMessage() const { return progressMessage_; }
    void SetProgressMessage(const std::string& value) { progressMessage_ = value; }
    bool AbortOnCancel() const { return abortOnCancel_; }
    void SetAbortOnCancel(bool value) { abortOnCancel_ = value; }
    // The range of Print; 0 means unset. A range keeps FromPage <= ToPage:
    // moving one end past the other (while that is set) moves both.
    int FromPage() const { return fromPage_; }
    void SetFromPage(int value) {
        fromPage_ = value;
        if (toPage_ != 0 && value > toPage_)
            toPage_ = value;
    }
    int ToPage() const { return toPage_; }
    void SetToPage(int value) {
        toPage_ = value;
        if (value != 0 && fromPage_ > value)
            fromPage_ = value;
    }
    TTextFileEncoding TextFileEncoding() const { return textFileEncoding_; }
    void SetTextFileEncoding(TTextFileEncoding value) { textFileEncoding_ = value; }

    // A free text list for the owner; the layout never reads it.
    std::vector<std::u32string>& Lines() { return lines_; }

    // --- layout ------------------------------------------------------------
    void BeginDoc();
    void EndDoc();
    // Ends a layout that failed: a text file being written is dropped, the
    // file at its path stays as it was.
    void AbandonDoc();
    int NewPage();
    int NewLine();
    void WriteLine(std::u32string_view text);
    // A line in styles: each run is drawn in the font's bold face, underlined
    // or in its colours; the characters keep the plain face's advances.
    void WriteLine(std::u32string_view text, const TStyleRuns& runs);
    void Write(std::u32string_view text);
    void WriteTableLine(std::u32string_view data);
    void WriteTableCells(std::vector<std::u32string> cells);
    void Clear();

    bool Printing() const { return printToFile_ ? textFileMode_ : printing_; }
    int LineNumber() const { return lineNumber_; }
    // Lines that lost their tail at the right margin since BeginDoc.
    int CutLines() const { return cutLines_; }
    // The last WriteLine lost characters at the right margin.
    bool LastLineCut() const { return lastLineCut_; }
    // Characters of it that were drawn (after tab expansion).
    size_t LastLineKept() const { return lastLineKept_; }
    int PageNumber() const { return pageNumber_; }
    int LineHeight() const { return lineHeight_; }
    int ExternalLeading() const { return externalLeading_; }
    int CurrentX() const { return x_; }
    int CurrentY() const { return y_; }
    // Width in printer pixels of text in the current font.
    int TextWidth(std::u32string_view text) const { return measurer_->Width(text); }
    // Full character-cell height in printer pixels of the current font.
    int TextHeight() const { return measurer_->CellHeight(); }

    int PageCount() const { return pages_.Count(); }
    // Page n (from 1): the finished recording, or a snapshot of the page still
    // being recorded. Raises std::out_of_range "List index out of bounds (n)".
    std::shared_ptr<const TPageRecording> PageGraphic(int pageNumber) const;
    const TPageList& Pages() const { return pages_; }
    // The open drawing surface: the current page, or a scratch page outside a
    // layout; nullptr in print-to-file mode or when none could be made.
    cvp::emf::EmfRecorder* Canvas() { return recorder_ ? &*recorder_ : nullptr; }

    // Shows page n; raises EPagePrinter "Enter a page number from 1 to
    // <count>" when there are pages and n is outside them.
    void GoToPage(int pageNumber);

    // --- recording pages again (PagePrinterReplay.cpp) ---------------------
    // Where a layout stands between two lines.
    struct TLayoutPoint {
        int page = 0;
        int x = 0;
        int y = 0;
        int line = 0;
        long long pendingLabel = -1;
    };
    TLayoutPoint LayoutPoint() const { return {pageNumber_, x_, y_, lineNumber_, pendingLabel_}; }
    // Takes over the setup of a page printer whose layout is open, and the
    // paper that layout is on, and uses its printer.
    void TakeSetupFrom(const TPagePrinter& layout);
    // Opens a layout that goes on from a point of the one TakeSetupFrom
    // copied: what is drawn on the point's own page is dropped, the pages
    // after it are recorded (Pages() numbers them from 1). Without a point
    // it starts at the beginning, page 1 included.
    void ResumeDoc(const std::optional<TLayoutPoint>& point);
    // The layout keeps at most `keep` of its recorded pages and asks source
    // for the others (nullptr: they come back empty); until the next layout.
    void KeepFewPages(std::shared_ptr<TPageSource> source, size_t keep) {
        pages_.KeepFew(std::move(source), keep);
    }

    // --- print job (PagePrinterPrintJob.cpp) -------------------------------
    // Prints pages FromPage..ToPage of the last layout as they were
    // recorded, Copies times (collated or not); false when cancelled.
    bool Print();
    // Prints the listed pages (decimal texts) in list order; a page above
    // PageCount gives an empty sheet. False when cancelled; an entry that is
    // not a page number from 1 up raises EPagePrinter before the job starts.
    bool PrintPages(const std::vector<std::string>& pages);
    // The file the last job went into when it was a job into a file that
    // ended; empty otherwise (a job to a printer, cancelled or failed).
    const std::string& LastJobFile() const { return lastJobFile_; }
    // The progress dialog's Cancel: the job stops before its next sheet.
    void CancelPrinting() { cancelRequested_ = true; }
    // Not owned; nullptr: no progress is shown and a job to a file cannot
    // ask for its file name.
    TPrintJobFeedback* JobFeedback() const { return jobFeedback_; }
    void SetJobFeedback(TPrintJobFeedback* feedback) { jobFeedback_ = feedback; }

    TNotifyEvent OnNewPage;
    TNotifyEvent OnNewLine;
    // A page's recording is complete (pages come in order, each once per
    // layout): lets a consumer start on it while the layout goes on.
    std::function<void(int pageNumber, const std::vector<uint8_t>& emf)> OnPageRecorded;
    // Hooks for the preview control; they do nothing by default.
    std::function<void()> OnInvalidate;
    std::function<void()> OnScrollRangesChanged;

private:
    enum Side { kTop = 0, kBottom = 1, kLeft = 2, kRight = 3 };
    struct SplitResult {
        std::u32string_view piece;
        size_t consumed;
    };

    void Construct();
    void Invalidate();
    void UpdateScrollRanges();
    void RequireIdle(const char* message) const;

    // Geometry
    std::optional<cvp::printing::TDeviceCaps> QueryCaps() const;
    TPaperMetrics Metrics() const;
    void SetMargin(Side side, double value);
    double ClampMargin(Side side, double value) const;
    void ClampMargins();
    void RecomputeLineHeight();
    int LineHeightFor(int emPx) const;
    int LineHeightOf(const TFont& font) const;
    void ApplyFriendly(bool header);

    // Print job
    struct TJobSheet {
        int page;
        int from;
        int to;
    };
    bool RunPrintJob(const std::vector<TJobSheet>& sheets);
    void RunJobSheets(const std::vector<TJobSheet>& sheets);
    void PrintOneSide(const TSheetSide& side, const cvp::printing::TSheetOptions& options,
                      const TJobSheet& progress, bool first);
    void UpdateProgress(const std::string& message, int page, int from, int to);
    std::optional<cvp::printing::TDeviceCaps> LayoutPaper() const;

    // Recording
    void StartPage();
    void AddPage();
    void ClearPages(bool withFirstPage);
    void NewPageCanvas();
    void CloseCanvas();
    void DrawText(int x, int y, std::u32string_view text);
    void DrawStyledText(int x, int y, std::u32string_view text, const TStyleRuns& runs);
    void DrawLine(int penWidth, int x1, int y1, int x2, int y2);
    // The recorder keeps the last font and text colour selected; styled
    // segments select theirs, so a plain line after them selects the page's again.
    void SelectRecorderFont(const TFont& wanted);

    // Layout helpers
    void WriteWrapped(std::u32string_view text, bool lineMode, const TStyleRuns& runs);
    SplitResult SplitAtWidth(std::u32string_view rest, int width, bool dropBlankAtBreak) const;
    std::u32string_view FitToWidth(std::u32string_view text, int width) const;
    int BlankWidth() const;
    void WriteHeader();
    int HeaderYPx() const;
    int FooterYPx() const;
    int BodyTopPx() const;
    int BodyBottomPx() const;
    void WriteFooter();
    void DrawCellBorders(int width, bool top, bool bottom);
    void DrawPageBorders();
    // Decoration
    int GutterDigits() const;
    int BodyLeftPx() const { return LeftMarginPx() + GutterWidthPx(); }
    int BodyWidthPx() const { return PrintableWidthPx() - GutterWidthPx(); }
    void DrawBars();
    // The pending line number at the line's height, or into the text file.
    void WriteLineLabel(bool lineHasText);
    // A plain line, its pending number and it in one text output.
    void DrawBodyText(int x, int y, std::u32string_view text);
    std::u32string LineLabel(long long number) const;
    int LineLabelX(std::u32string_view label) const;
    TFont DecoratedFont() const;

    cvp::printing::TSMPrinter* printer_ = nullptr;
    bool creating_ = false;
    std::string lastJobFile_;

    bool showMargins_ = true;
    bool gradientBackground_ = true;
    TColor shadowColor_ = 0x00A0A0A0;  // the usual button-shadow grey
    int shadowOffset_ = 5;
    int zoomPercent_ = 25;
    TZoomLocation zoomLocation_ = TZoomLocation::zlTopLeft;
    int copies_ = 1;
    bool collate_ = true;
    bool printToFile_ = false;
    bool showProgress_ = true;
    bool showCancel_ = true;
    std::string progressMessage_;
    bool abortOnCancel_ = false;
    int fromPage_ = 0;
    int toPage_ = 0;
    TTextFileEncoding textFileEncoding_ = TTextFileEncoding::teUtf8;
    std::vector<std::u32string> lines_;

    // Layout state
    int x_ = 0;
    int y_ = 0;
    long long pendingLabel_ = -1;  // the next line's number, -1 for none
    int lineNumber_ = 0;
    int pageNumber_ = 0;
    int lineHeight_ = 0;
    int externalLeading_ = 0;
    bool printing_ = false;
    int cutLines_ = 0;
    bool lastLineCut_ = false;
    size_t lastLineKept_ = 0;
    bool inHeaderFooter_ = false;
    bool textFileMode_ = false;
    // The printer cannot change while a layout is open, so its capabilities
    // are read once per layout instead of once per line.
    bool layoutCapsValid_ = false;
    std::optional<cvp::printing::TDeviceCaps> layoutCaps_;

    TFontCache fontCache_;
    std::shared_ptr<const TTextMeasurer> measurer_;

    TPageList pages_;
    std::optional<cvp::emf::EmfRecorder> recorder_;
    bool ownsRecording_ = true;
    int recordingPage_ = 0;  // the page list entry being recorded, 0 for scratch
    std::optional<std::pair<TFont, std::shared_ptr<const TTextMeasurer>>> recorderFont_;
    int recorderPen_ = -1;
    TTextFileChannel textFile_;
    std::vector<uint8_t> retiredPage_;

    // Print job state
    TPrintJobFeedback* jobFeedback_ = nullptr;
    bool cancelRequested_ = false;
    bool progressShown_ = false;
    int progressPosition_ = 0;
    int jobSheet_ = 0;
    int jobSheets_ = 0;

    // Buffers reused for every drawn line.
    std::vector<int32_t> advances_;
    std::vector<int32_t> unitAdvances_;
    std::u16string units_;
};

}  // namespace cvp::pageprinter
