// How the report on show is read before its layout: carriage control for
// this report, and the conventions and blank pages for every report.

#include <QToolButton>

#include "shell/bars/TBarCombo.h"
#include "shell/window/TfrmPreview.h"
#include "support/FileChecks.h"
#include "support/MessageText.h"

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

cvp::document::LoneCr TfrmPreview::LoneCrReading() const {
    return RawControlCharacters ? cvp::document::LoneCr::EndsLine
                                : cvp::document::LoneCr::InsideLfLines;
}

void TfrmPreview::ReadAgainForLineEnds() {
    // Only the file itself still holds where its lone CRs were; a report
    // from the history or a pipe keeps the lines it was read into.
    if (!documentFromFile_ || !cvp::support::FileExistsNotDir(DocumentPath))
        return;
    try {
        ShowDocumentInEncoding(DocumentEncoding);
    } catch (const std::exception& e) {
        cvp::support::ShowMessageText(e.what());
    }
}

}  // namespace cvp::shell
