// Table lines, the header and footer written with them, cell borders and
// page borders.

#include <algorithm>
#include <cmath>

#include "pageprinter/FriendlyFormat.h"
#include "pageprinter/TPagePrinter.h"
#include "pageprinter/TableFormat.h"
#include "pageprinter/TextUtil.h"

namespace cvp::pageprinter {

void TPagePrinter::WriteTableLine(std::u32string_view data) {
    // The line is split into cells at `tokenSeparator_`, as the format is.
    WriteTableCells(SplitCells(data, tokenSeparator_));
}

// Cells are taken by value because wrapping writes each cell's unwrapped rest back into it for the
// next pass. Each pass of the loop draws one line of the row, and the row ends when no cell has
// text left.
void TPagePrinter::WriteTableCells(std::vector<std::u32string> cells) {
    const std::vector<std::u32string> formats = SplitCells(tableFormat_, tokenSeparator_);
    struct Column {
        TColumnSpec spec;
        int width;
        bool borders;
    };
    std::vector<Column> columns;
    columns.reserve(formats.size());
    for (const std::u32string& format : formats) {
        TColumnSpec spec = ParseColumnSpec(format, defaultColWidth_);
        // A negative width in a column spec gives the column no borders; its magnitude is the
        // column's width.
        columns.push_back(
            {spec, UnitsToPixelsX(std::fabs(spec.width)), tableGrid_ && spec.width >= 0});
    }
    // The inset is 6 pixels per whole 300 dpi: 12 at 600 dpi, and 0 below 300 dpi because of
    // integer division.
    const int inset = (DpiX() / 300) * 6;
    const int blank = BlankWidth();
    bool firstRow = tableGrid_;
    for (;;) {
        bool more = false;
        x_ = LeftMarginPx();
        for (size_t i = 0; i < columns.size(); ++i) {
            const Column& column = columns[i];
            const int w = column.width;
            std::u32string text = i < cells.size() ? cells[i] : std::u32string();
            // Fields are expanded on every pass, from the text that is left of the cell.
            if (text.find(U"{$") != std::u32string::npos) {
                TFieldValues values =
                    CurrentFieldValues(lineNumber_, pageNumber_, Title(), layoutTime_);
                values.pages = pageTotal_;
                text = ExpandFields(text, values);
            }
            std::u32string piece;
            if (wordWrap_) {
                SplitResult split = SplitAtWidth(text, w, false);
                piece = split.piece;
                std::u32string rest = text.substr(split.consumed);
                size_t lineFeed = piece.find(U'\n');
                // A line feed ends the piece. The text after it goes in front of the rest, joined
                // by a blank.
                if (lineFeed != std::u32string::npos) {
                    std::u32string after = piece.substr(lineFeed + 1);
                    rest = after + (rest.empty() ? U"" : U" ") + rest;
                    piece.resize(lineFeed);
                }
                if (i < cells.size()) {
                    cells[i] = rest;
                }
                more = more || !rest.empty();
            } else {
                piece = FitToWidth(text, w);
            }
            const int pieceWidth = measurer_->Width(piece);
            int d = 0;
            switch (column.spec.alignment) {
                case U'>':
                    d = w - pieceWidth;
                    break;
                case U'^':
                    d = (w - pieceWidth) / 2;
                    break;
                default:
                    d = 0;
                    break;
            }
            // The inset is applied only when the piece leaves room for it. Example: with w 200,
            // inset 12 and a piece 150 wide, '>' gives d = 50 - 12 = 38.
            if (pieceWidth < w - inset) {
                if (column.spec.alignment == U'<') {
                    d += inset;
                } else if (column.spec.alignment == U'>') {
                    d -= inset;
                }
            }
            if (textFileMode_) {
                // A text file pads each cell with blanks to the column's width, so the next column
                // starts where it would on paper.
                textFile_.Write(Spaces(blank > 0 ? d / blank : 0));
                textFile_.Write(piece);
                textFile_.Write(Spaces(blank > 0 ? (w - (d + pieceWidth)) / blank : 0));
            } else {
                // Here `x_` is already absolute from `LeftMarginPx`, unlike the body-relative `x_`
                // of `WriteLine`.
                DrawText(x_ + d, TopMarginPx() + y_, piece);
            }
            if (column.borders) {
                DrawCellBorders(w, firstRow, false);
            }
            x_ += w;
        }
        firstRow = false;
        if (!more) {
            break;
        }
        NewLine();
    }
    // After the last line of the row, bottom rules are drawn across every bordered column.
    if (tableGrid_) {
        x_ = LeftMarginPx();
        for (const Column& column : columns) {
            if (column.borders) {
                DrawCellBorders(column.width, false, true);
            }
            x_ += column.width;
        }
    }
    // A header or footer on paper ends without a new line, so it does not move the line count or
    // fire `OnNewLine`.
    if (!inHeaderFooter_ || textFileMode_) {
        NewLine();
    }
}

void TPagePrinter::DrawCellBorders(int width, bool top, bool bottom) {
    int raise = 0;
    // The box is raised by the external leading for the spacing: a leading of 8 raises it 4, 8, 12
    // or 16.
    switch (lineSpacing_) {
        case TLineSpacing::lsHalfSpace:
            raise = externalLeading_ / 2;
            break;
        case TLineSpacing::lsSingleSpace:
            raise = externalLeading_;
            break;
        case TLineSpacing::lsSingleAndAHalf:
            raise = static_cast<int>(std::lround(externalLeading_ * 1.5));
            break;
        case TLineSpacing::lsDoubleSpace:
            raise = 2 * externalLeading_;
            break;
    }
    const int c = TopMarginPx() + y_ - raise;
    const int lh = lineHeight_;
    // The pen is 2 pixels per whole 300 dpi, so 4 at 600 dpi.
    const int horizontalPen = 2 * (DpiY() / 300);
    if (top) {
        DrawLine(horizontalPen, x_, c, x_ + width, c);
    }
    if (bottom) {
        DrawLine(horizontalPen, x_, c + lh, x_ + width, c + lh);
    }
    const int verticalPen = 2 * (DpiX() / 300);
    DrawLine(verticalPen, x_, c, x_, c + lh);
    DrawLine(verticalPen, x_ + width, c, x_ + width, c + lh);
}

void TPagePrinter::WriteHeader() {
    // Font, `y_` and table format are changed here without saving; `StartPage` puts them back
    // afterwards.
    SetFont(headerFont_);
    y_ = HeaderYPx();
    tableFormat_ = headerFormat_;
    if (headerCells_)
        WriteTableCells(*headerCells_);
    else
        WriteTableLine(header_);
}

void TPagePrinter::WriteFooter() {
    SetFont(footerFont_);
    y_ = FooterYPx();
    tableFormat_ = footerFormat_;
    if (footerCells_)
        WriteTableCells(*footerCells_);
    else
        WriteTableLine(footer_);
}

int TPagePrinter::HeaderYPx() const {
    // A top border takes its offset out of the band the header is centred in.
    const double band = pageBorders_.Contains(TPageBorder::pbTop)
                            ? margins_[kTop] - pageBorderOffset_
                            : margins_[kTop];
    // The result is relative to the top margin, so it is negative. Example: a 600-pixel margin, no
    // border and a 60-pixel line give (600 - 60) / 2 - 600 = -330. The clamp keeps the line from
    // starting above the sheet's top.
    const int y =
        (UnitsToPixelsY(band) - LineHeightOf(headerFont_)) / 2 - UnitsToPixelsY(margins_[kTop]);
    return std::max(y, -TopMarginPx());
}

int TPagePrinter::FooterYPx() const {
    const int lh = LineHeightOf(footerFont_);
    int y;
    // The footer is centred in the bottom margin, below the border offset when there is a bottom
    // border, and capped so the line still ends inside the device height.
    if (pageBorders_.Contains(TPageBorder::pbBottom)) {
        y = UnitsToPixelsY(pageBorderOffset_) + PrintableHeightPx() +
            (UnitsToPixelsY(margins_[kBottom] - pageBorderOffset_) - lh) / 2;
    } else {
        y = (UnitsToPixelsY(margins_[kBottom]) - lh) / 2 + PrintableHeightPx();
    }
    const int deviceHeight = UnitsToPixelsY(DeviceHeight());
    return std::min(y, deviceHeight - TopMarginPx() - lh);
}

// A margin too narrow for its header or footer line gives up the text
// area's edge to it, so the two never share a line.
int TPagePrinter::BodyTopPx() const {
    // Printing to a file writes no header band, so the body starts at the top margin.
    if (header_.empty() || printToFile_)
        return 0;
    // Example: a header at -330 with a 60-pixel line gives max(0, -270) = 0. Only a header
    // reaching below the margin pushes the body down.
    return std::max(0, HeaderYPx() + LineHeightOf(headerFont_));
}

int TPagePrinter::BodyBottomPx() const {
    const int height = PrintableHeightPx();
    if (footer_.empty() || printToFile_)
        return height;
    // The body ends at the footer's line when that line lies inside the printable height.
    return std::min(height, FooterYPx());
}

void TPagePrinter::DrawPageBorders() {
    if (pageBorders_.Empty() || !recorder_) {
        return;
    }
    const TPaperMetrics m = Metrics();
    const int l = LeftMarginPx(), t = TopMarginPx();
    const int w = PrintableWidthPx(), h = PrintableHeightPx();
    // Borders sit `pageBorderOffset_` outside the printable rectangle. The pen is 1 pixel on
    // fallback metrics, otherwise 2 pixels per whole 300 dpi of that axis.
    int pen = m.fallback ? 1 : 2 * (m.dpiY / 300);
    int b = UnitsToPixelsY(pageBorderOffset_);
    if (pageBorders_.Contains(TPageBorder::pbTop)) {
        DrawLine(pen, l - b, t - b, l + w + b, t - b);
    }
    if (pageBorders_.Contains(TPageBorder::pbBottom)) {
        DrawLine(pen, l - b, t + h + b, l + w + b, t + h + b);
    }
    pen = m.fallback ? 1 : 2 * (m.dpiX / 300);
    b = UnitsToPixelsX(pageBorderOffset_);
    if (pageBorders_.Contains(TPageBorder::pbLeft)) {
        DrawLine(pen, l - b, t - b, l - b, t + h + b);
    }
    if (pageBorders_.Contains(TPageBorder::pbRight)) {
        DrawLine(pen, l + w + b, t - b, l + w + b, t + h + b);
    }
}

}  // namespace cvp::pageprinter
