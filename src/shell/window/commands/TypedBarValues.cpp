// Values typed into the zoom and go-to-page lists: on a report of a
// thousand pages a drop-down alone cannot be used.

#include "pageprinter/EPagePrinter.h"
#include "pageprinter/PreviewGeometry.h"
#include "shell/bars/TBarCombo.h"
#include "shell/preview/TPreviewPanel.h"
#include "shell/window/TfrmPreview.h"
#include "support/MessageText.h"

namespace cvp::shell {

void TfrmPreview::dxZoomEntered() {
    const QString typed = dxZoom->Text().trimmed();
    if (const int entry = dxZoom->FindEntry(typed); entry >= 0) {
        // "whole page" in other letters, or an entry the list has chosen
        dxZoom->SetItemIndex(entry);
        dxZoom->RestoreText(dxZoom->itemText(entry));
        return;
    }
    const auto choice = cvp::pageprinter::ParseZoomText(typed.toStdString());
    if (!choice.percent || *choice.percent < kTypedZoomMin || *choice.percent > kTypedZoomMax) {
        // Typing leaves the chosen entry ("Whole Page") selected.
        const int chosen = dxZoom->currentIndex();
        dxZoom->RestoreText(chosen >= 0 ? dxZoom->itemText(chosen)
                                        : QString::fromStdString(cvp::pageprinter::ZoomText(
                                              previewPanel->ZoomPercent())));
        cvp::support::ShowMessageText("Zoom must be between " + std::to_string(kTypedZoomMin) +
                                      "% and " + std::to_string(kTypedZoomMax) + "%");
        return;
    }
    // The typed text may already read as the list shows it ("35%"), which
    // raises no change.
    previewPanel->SetZoomPercent(*choice.percent);
    ShowZoomText(*choice.percent);
}

void TfrmPreview::dxGoToPageEntered() {
    const QString typed = dxGoToPage->Text().trimmed();
    if (const int entry = dxGoToPage->FindEntry(typed); entry >= 0) {
        dxGoToPage->SetItemIndex(entry);
        return;
    }
    bool ok = false;
    const int page = typed.toInt(&ok);
    const bool sheets = previewPanel->SheetView();
    try {
        // A text that is no number is refused with the same words as a
        // number out of range.
        if (sheets)
            previewPanel->GoToSheet(ok ? page : 0);
        else
            previewPanel->GoToPage(ok ? page : 0);
    } catch (const cvp::pageprinter::EPagePrinter& e) {
        dxGoToPage->RestoreText(
            QString::number(sheets ? previewPanel->ShownSheet() : PagePrinter().PageNumber()));
        cvp::support::ShowMessageText(e.what());
    }
    UpdateNavigation();
}

}  // namespace cvp::shell
