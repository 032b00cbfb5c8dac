#include "document/DocumentLayout.h"

#include <chrono>

#include "document/DocumentPageCount.h"
#include "document/LineWriter.h"
#include "document/PageReplay.h"
#include "document/TextDecoding.h"
#include "pageprinter/TextUtil.h"
#include "support/FileChecks.h"

namespace cvp::document {
namespace {

using cvp::pageprinter::TPagePrinter;
using cvp::printing::TPrinterOrientation;

constexpr auto kEventInterval = std::chrono::milliseconds(25);
constexpr size_t kClockCheckLines = 8;
constexpr size_t kLandscapeAbove = 85;  // characters that still fit portrait
constexpr int kReadableSize = 6;        // points; below it the user hears why
// Pages held when they are recorded again on demand: those around the one
// on show and a stretch ahead of a job that goes through them in order.
constexpr size_t kPagesKept = 24;

void ChooseOrientation(TPagePrinter& pp, const DocumentMeasure& measure,
                       const LayoutSettings& settings, const LayoutCallbacks& callbacks) {
    TPrinterOrientation wanted = settings.orientation.value_or(
        measure.widestLength > kLandscapeAbove ? TPrinterOrientation::poLandscape
                                               : TPrinterOrientation::poPortrait);
    pp.SetOrientation(wanted);
    try {
        if (pp.Orientation() != wanted && callbacks.notice)
            callbacks.notice("Error Changing Page Orientation");
    } catch (const std::exception&) {
        // a printer that cannot report its orientation keeps the pass going
    }
}

// Returns whether the height (the longest page) rather than the width
// (the widest line) set the size.
bool FitFont(TPagePrinter& pp, const DocumentMeasure& measure, const LayoutSettings& settings) {
    auto font = pp.Font();
    font.size = settings.autoFontSize;
    pp.SetFont(font);
    auto shrink = [&](auto needed, long long available) {
        while (needed() > available && font.size > settings.minFontSize) {
            --font.size;
            pp.SetFont(font);
        }
    };
    const long long availableHeight = pp.UnitsToPixelsY(pp.TextAreaHeight());
    shrink([&] { return static_cast<long long>(pp.TextHeight()) * measure.linesPerPage; },
           availableHeight);
    const int afterHeight = font.size;
    // Line numbers take room of their own: the report keeps all its columns.
    const long long availableWidth = pp.UnitsToPixelsX(pp.TextAreaWidth());
    shrink(
        [&] {
            return static_cast<long long>(pp.TextWidth(measure.widestText)) + pp.GutterWidthPx();
        },
        availableWidth);
    return font.size == afterHeight && afterHeight < settings.autoFontSize;
}

void WriteLines(TPagePrinter& pp, const DocumentLines& lines, const ReadingSettings& reading,
                const LayoutCallbacks& callbacks, LayoutReport& report, PageReplay* replay) {
    using Clock = std::chrono::steady_clock;
    auto lastEvents = Clock::now();
    int lastPercent = -1;
    const size_t count = lines.Count();
    ReportLineReader reader(lines, reading);
    LineWriter writer(pp, callbacks, report);
    ReportLine line;
    size_t written = 0;
    ReportLineReader::Mark mark;
    if (replay)
        mark = reader.Position();
    while (reader.Next(line)) {
        if (callbacks.progress) {
            int percent = static_cast<int>(line.source * 100 / count);
            if (percent != lastPercent) {
                lastPercent = percent;
                callbacks.progress(percent);
            }
        }
        if (callbacks.processEvents && written++ % kClockCheckLines == 0) {
            auto now = Clock::now();
            if (now - lastEvents >= kEventInterval) {
                callbacks.processEvents();
                lastEvents = Clock::now();
            }
        }
        if (!replay) {
            writer.Write(line);
            continue;
        }
        const TPagePrinter::TLayoutPoint point = pp.LayoutPoint();
        writer.Write(line);
        for (int page = point.page + 1; page <= pp.PageNumber(); ++page)
            replay->PageBegan(page, mark, point);
        mark = reader.Position();
    }
    report.unknownControls = reader.UnknownControls();
    if (callbacks.progress)
        callbacks.progress(0);
}

}  // namespace

LayoutReport RenderDocument(TPagePrinter& pp, cvp::printing::TSMPrinter* printer,
                            const DocumentLines& lines, const DocumentMeasure& measure,
                            const LayoutSettings& settings, const std::string& documentPath,
                            const LayoutCallbacks& callbacks) {
    if (settings.textFile && !documentPath.empty() &&
        (*settings.textFile == documentPath ||
         cvp::support::SameFile(*settings.textFile, documentPath)))
        throw ELayoutError("the text output would overwrite the document itself");
    // A print-to-file setting left over from a print job must never turn the
    // layout into a text file written over the document.
    pp.SetPrintToFile(false);
    pp.AssignPrinter(printer);
    if (settings.textFile) {
        pp.SetFilename(*settings.textFile);
        pp.SetTextFileEncoding(lines.Encoding() == TextEncoding::Utf8
                                   ? cvp::pageprinter::TTextFileEncoding::teUtf8
                                   : cvp::pageprinter::TTextFileEncoding::teWindows1252);
        pp.SetPrintToFile(true);
    }
    pp.SetDocumentFile(documentPath);
    pp.SetReportLineCount(lines.Count());
    LayoutReport report;
    report.looksLikeAsa = measure.looksLikeAsa && !settings.reading.asa;
    pp.SetWordWrap(settings.wrapLongLines);
    if (settings.autoFit) {
        ChooseOrientation(pp, measure, settings, callbacks);
        // Fitted before the first page starts, so that its header and footer
        // get the same font as every other page's.
        const bool byHeight = FitFont(pp, measure, settings);
        report.fittedSize = pp.Font().size;
        if (report.fittedSize < kReadableSize)
            report.fitCause = byHeight
                                  ? "page " + std::to_string(measure.longestPage) + " has " +
                                        std::to_string(measure.longestPageLines) + " lines"
                                  : "line " + std::to_string(measure.widestIndex + 1) + " has " +
                                        std::to_string(measure.widestLength) + " characters";
    }
    try {
        // Margins that meet or cross would put every line on a page of its own.
        if (pp.TextAreaWidth() <= 0 || pp.TextAreaHeight() <= 0)
            throw ELayoutError("the margins leave no room for text on the page");
        pp.SetPageTotal(0);
        if (pp.UsesPageTotal()) {
            // Counted on the metrics the pass is about to take.
            pp.RefreshMetrics();
            pp.SetPageTotal(CountPages(pp, lines, measure, settings.reading));
        }
        pp.BeginDoc();
        std::shared_ptr<PageReplay> replay;
        if (settings.recordAgainFrom) {
            replay = std::make_shared<PageReplay>(settings.recordAgainFrom, settings.reading, pp);
            pp.KeepFewPages(replay, kPagesKept);
        }
        WriteLines(pp, lines, settings.reading, callbacks, report, replay.get());
        if (replay)
            replay->LayoutEnded();
        pp.EndDoc();
    } catch (...) {
        // Leave no layout open behind a failure, or every later setting
        // would be refused as "while printing"; and no text file half written.
        try {
            pp.AbandonDoc();
        } catch (...) {
        }
        if (settings.textFile)
            pp.SetPrintToFile(false);
        throw;
    }
    if (settings.textFile)
        pp.SetPrintToFile(false);
    return report;
}

}  // namespace cvp::document
