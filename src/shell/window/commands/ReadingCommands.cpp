// How the report on show is read before its layout: carriage control for
// this report, and the conventions and blank pages for every report.

#include <QToolButton>

#include "shell/bars/TBarCombo.h"
#include "shell/window/TfrmPreview.h"

namespace cvp::shell {

cvp::document::ReadingSettings TfrmPreview::Reading() const {
    cvp::document::ReadingSettings reading;
    reading.asa = CarriageControl;
    if (RawControlCharacters)
        reading.conventions = cvp::document::LineConventions::Raw();
    reading.keepBlankPages = KeepBlankPages;
    return reading;
}

std::string TfrmPreview::CurrentHistoryKey() const {
    if (dxHistory == nullptr || dxHistory->currentIndex() < 0)
        return {};
    return dxHistory->currentData().toString().toStdString();
}

void TfrmPreview::SetCarriageControl(bool on) {
    if (const std::string key = CurrentHistoryKey(); !key.empty())
        carriageControlByRecNo_[key] = on;
    if (on == CarriageControl)
        return;
    CarriageControl = on;
    btnCarriageControl->setVisible(false);
    KeepPlace();
    RequestLayout();
}

void TfrmPreview::ReadAgainForLineEnds() {
    // TODO(reader): once the reader can keep a lone CR inside an LF file in
    // its line, read the report again here with it kept when raw is on.
}

}  // namespace cvp::shell
