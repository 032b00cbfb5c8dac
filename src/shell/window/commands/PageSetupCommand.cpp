// The Page Setup command: the dialog filled from the page printer and, on OK,
// written back, with its effect on automatic fitting and a new layout.

#include "shell/window/commands/PageSetupCommand.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <algorithm>
#include <exception>
#include <string>
#include <utility>

#include "pageprinter/TextUtil.h"
#include "shell/bars/TBarCombo.h"
#include "shell/dialogs/TPageDecorationPage.h"
#include "shell/dialogs/TfrmPageSetup.h"
#include "shell/settings/ViewerSettings.h"
#include "shell/window/TfrmPreview.h"

namespace cvp::shell {
namespace {

using cvp::pageprinter::TPageBorder;
using cvp::pageprinter::TPageBorders;
using cvp::printing::TPrinterOrientation;

// What the macros show in the dialog's picture of the page: this report,
// now, on the printer chosen.
cvp::pageprinter::TMacroValues SampleValues(const cvp::pageprinter::TPagePrinter& pp) {
    // Prefers DocumentFile and falls back to Filename when it is empty.
    const std::string& file = pp.DocumentFile().empty() ? pp.Filename() : pp.DocumentFile();
    auto values = cvp::pageprinter::CurrentMacroValues(file);
    values.modified = cvp::pageprinter::FileModified(file);
    // With no printer, or when the list throws, the printer macro keeps whatever
    // CurrentMacroValues gave.
    if (cvp::printing::TSMPrinter* printer = pp.Printer()) {
        try {
            const auto& list = printer->PrinterList();
            const int index = printer->SelectedIndex();
            // An index of -1 or one past the list leaves the printer unnamed, and the list entry's
            // first member is converted from UTF-8.
            if (index >= 0 && index < static_cast<int>(list.size()))
                values.printer =
                    cvp::pageprinter::Utf8ToU32(list[static_cast<size_t>(index)].first);
        } catch (const std::exception&) {
            // no printer to name
        }
    }
    return values;
}

}  // namespace

void FillPageSetup(TfrmPageSetup& dialog, const cvp::pageprinter::TPagePrinter& pp) {
    const bool landscape = pp.Orientation() == TPrinterOrientation::poLandscape;
    // The paper and its orientation go in before the margins.
    dialog.SetPaper(pp.PaperMetrics(), landscape);
    dialog.FillMargin(dialog.edTop, pp.MarginTop());
    dialog.FillMargin(dialog.edBottom, pp.MarginBottom());
    dialog.FillMargin(dialog.edLeft, pp.MarginLeft());
    dialog.FillMargin(dialog.edRight, pp.MarginRight());
    const TPageBorders borders = pp.PageBorders();
    dialog.btnTop->setChecked(borders.Contains(TPageBorder::pbTop));
    dialog.btnBottom->setChecked(borders.Contains(TPageBorder::pbBottom));
    dialog.btnLeft->setChecked(borders.Contains(TPageBorder::pbLeft));
    dialog.btnRight->setChecked(borders.Contains(TPageBorder::pbRight));
    dialog.FillOrientation(landscape);
    // The sample page count is at least 1, so a report with 0 pages shows 1.
    dialog.decorationPage->SetSample(pp.TextAreaWidth(), SampleValues(pp),
                                     std::max(1, pp.PageCount()));
    dialog.decorationPage->Fill(pp.Decoration());
}

bool ApplyPageSetup(const TfrmPageSetup& dialog, cvp::pageprinter::TPagePrinter& pp) {
    // Borders are rebuilt from the four buttons, so an unchecked side is removed even if it was
    // set before.
    TPageBorders borders;
    if (dialog.btnTop->isChecked())
        borders.Include(TPageBorder::pbTop);
    if (dialog.btnBottom->isChecked())
        borders.Include(TPageBorder::pbBottom);
    if (dialog.btnLeft->isChecked())
        borders.Include(TPageBorder::pbLeft);
    if (dialog.btnRight->isChecked())
        borders.Include(TPageBorder::pbRight);
    pp.SetPageBorders(borders);

    const TPrinterOrientation chosen = dialog.btnPortrait->isChecked()
                                           ? TPrinterOrientation::poPortrait
                                           : TPrinterOrientation::poLandscape;
    // Compared before SetOrientation, so this holds whether the dialog changed the orientation.
    const bool turned = chosen != pp.Orientation();
    // Turned first, so that the margins are held to the paper as it will lie.
    pp.SetOrientation(chosen);
    pp.SetMarginTop(dialog.MarginValue(dialog.edTop));
    pp.SetMarginBottom(dialog.MarginValue(dialog.edBottom));
    pp.SetMarginLeft(dialog.MarginValue(dialog.edLeft));
    pp.SetMarginRight(dialog.MarginValue(dialog.edRight));
    if (cvp::printing::TSMPrinter* printer = pp.Printer()) {
        try {
            // The device gets the page printer's orientation as it now stands, not the dialog
            // value directly.
            printer->SetOrientation(pp.Orientation());
        } catch (const cvp::printing::ESMPrinter&) {
            // no device settings (no printer, or the fallback page): the page
            // printer lays the page out turned all the same
        }
    }
    pp.SetDecoration(dialog.decorationPage->Decoration());
    return turned;
}

void TfrmPreview::PageSetupCommand() {
    TfrmPageSetup dialog(this, SkinName);
    FillPageSetup(dialog, PagePrinter());
    dialog.FillWrapLongLines(WrapLongLines);
    dialog.edMinFontSize->setValue(MinFontSize);
    dialog.chkCarriageControl->setChecked(CarriageControl);
    dialog.chkRawControls->setChecked(RawControlCharacters);
    dialog.chkKeepBlankPages->setChecked(KeepBlankPages);
    // Cancel leaves the page printer and every setting as they were.
    if (dialog.exec() != QDialog::Accepted)
        return;
    // The place is kept before anything changes, so the new layout can return the reader to it.
    KeepPlace();
    const bool turned = ApplyPageSetup(dialog, PagePrinter());
    WrapLongLines = dialog.WrapLongLines();
    MinFontSize = dialog.edMinFontSize->value();
    KeepBlankPages = dialog.chkKeepBlankPages->isChecked();
    // The carriage control choice is remembered per history entry when an entry is selected, and
    // is also applied to the report on show.
    if (const std::string key = CurrentHistoryKey(); !key.empty())
        carriageControlByRecNo_[key] = dialog.chkCarriageControl->isChecked();
    CarriageControl = dialog.chkCarriageControl->isChecked();
    // The file is read again only when the raw control setting really changed, because lone CRs
    // are decided while reading.
    if (dialog.chkRawControls->isChecked() != RawControlCharacters) {
        RawControlCharacters = dialog.chkRawControls->isChecked();
        ReadAgainForLineEnds();
    }
    // Turning the paper switches automatic fitting off; keeping the orientation switches it on,
    // even if it was off before.
    AutoFit = !turned;
    actAutoScale->setChecked(!turned);
    // With fitting off the size list shows the size the next layout keeps,
    // so that Auto Scale and "Auto" in the list switch fitting on again.
    if (turned)
        dxFontSize->SetText(QString::number(PagePrinter().Font().size));
    RequestLayout();
}

TStoredPageSetup TfrmPreview::PageSetupToKeep() {
    const auto& pp = PagePrinter();
    TStoredPageSetup kept;
    kept.marginTop = pp.MarginTop();
    kept.marginBottom = pp.MarginBottom();
    kept.marginLeft = pp.MarginLeft();
    kept.marginRight = pp.MarginRight();
    const TPageBorders borders = pp.PageBorders();
    QString sides;
    // Borders are stored as letters in the order t, b, l, r, so top and left give "tl" and no
    // borders give an empty string.
    for (auto [side, letter] : {std::pair{TPageBorder::pbTop, 't'},
                                {TPageBorder::pbBottom, 'b'},
                                {TPageBorder::pbLeft, 'l'},
                                {TPageBorder::pbRight, 'r'}})
        if (borders.Contains(side))
            sides += QChar(letter);
    kept.borders = sides;
    kept.pageNumbers = !pp.FriendlyFooter().empty();
    kept.decoration = pp.Decoration();
    kept.wrapLongLines = WrapLongLines;
    kept.minFontSize = MinFontSize;
    kept.rawControlCharacters = RawControlCharacters;
    kept.keepBlankPages = KeepBlankPages;
    return kept;
}

// Each kept value applies only when present, and an absent one leaves the current setting. Margins
// go through the same setters as the dialog's.
void TfrmPreview::RestorePageSetup(const TStoredPageSetup& kept) {
    auto& pp = PagePrinter();
    // Held to the paper of the printer now current, as the dialog's are.
    if (kept.marginTop)
        pp.SetMarginTop(*kept.marginTop);
    if (kept.marginBottom)
        pp.SetMarginBottom(*kept.marginBottom);
    if (kept.marginLeft)
        pp.SetMarginLeft(*kept.marginLeft);
    if (kept.marginRight)
        pp.SetMarginRight(*kept.marginRight);
    // A present but empty border string clears all four sides, and letters other than t, b, l and
    // r are ignored.
    if (kept.borders) {
        TPageBorders borders;
        for (auto [side, letter] : {std::pair{TPageBorder::pbTop, 't'},
                                    {TPageBorder::pbBottom, 'b'},
                                    {TPageBorder::pbLeft, 'l'},
                                    {TPageBorder::pbRight, 'r'}})
            if (kept.borders->contains(QChar(letter)))
                borders.Include(side);
        pp.SetPageBorders(borders);
    }
    if (kept.decoration)
        pp.SetDecoration(*kept.decoration);
    WrapLongLines = kept.wrapLongLines.value_or(WrapLongLines);
    MinFontSize = kept.minFontSize.value_or(MinFontSize);
    RawControlCharacters = kept.rawControlCharacters.value_or(RawControlCharacters);
    KeepBlankPages = kept.keepBlankPages.value_or(KeepBlankPages);
}

}  // namespace cvp::shell
