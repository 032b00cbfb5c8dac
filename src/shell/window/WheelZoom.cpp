// Zooming with Ctrl and the wheel, or a touchpad pinch: the place of the page
// under the pointer stays under it.

#include <QPoint>
#include <algorithm>
#include <vector>

#include "pageprinter/PreviewGeometry.h"
#include "shell/bars/TBarCombo.h"
#include "shell/preview/TPreviewPanel.h"
#include "shell/window/TfrmPreview.h"

namespace cvp::shell {

namespace {

// The percentages among the zoom list's entries, smallest first.
std::vector<int> ListedPercents(const TBarCombo& list) {
    std::vector<int> percents;
    for (int i = 0; i < list.count(); ++i) {
        if (auto percent = cvp::pageprinter::ParseZoomText(list.itemText(i).toStdString()).percent)
            percents.push_back(*percent);
    }
    std::sort(percents.begin(), percents.end());
    return percents;
}

}  // namespace

void TfrmPreview::ZoomFromWheel(int steps, const QPoint& at) {
    // "Whole Page" and "Text Width" step from the zoom they come to.
    int percent = previewPanel->ZoomPercent();
    const std::vector<int> listed = ListedPercents(*dxZoom);
    for (; steps > 0; --steps) {
        const auto next = std::upper_bound(listed.begin(), listed.end(), percent);
        if (next == listed.end())
            break;
        percent = *next;
    }
    for (; steps < 0; ++steps) {
        const auto next = std::lower_bound(listed.begin(), listed.end(), percent);
        if (next == listed.begin())
            break;
        percent = *std::prev(next);
    }
    ZoomAt(percent, at);
}

void TfrmPreview::ZoomAt(int percent, const QPoint& at) {
    // As the zoom list itself: off while Save as PDF replays the pages.
    if (!dxZoom->isEnabled())
        return;
    percent = std::clamp(percent, kTypedZoomMin, kTypedZoomMax);
    if (percent == previewPanel->ZoomPercent() &&
        dxZoom->Text() == QString::fromStdString(cvp::pageprinter::ZoomText(percent)))
        return;
    const QPointF share = previewPanel->SheetShareAt(at);
    zoomedDuringPass_ = zoomedDuringPass_ || passRunning_;
    previewPanel->SetZoomPercent(percent);
    ShowZoomText(percent);
    previewPanel->ScrollSheetShareTo(share, at);
}

}  // namespace cvp::shell
