// The encoding list: a report from another system (a CP437 form, a KOI8-R
// listing) is read again in the character set the user names.

#include <QLineEdit>

#include "document/DocumentReader.h"
#include "document/Transcoder.h"
#include "shell/bars/TBarCombo.h"
#include "shell/window/TfrmPreview.h"
#include "support/FileChecks.h"
#include "support/MessageText.h"

namespace cvp::shell {

void TfrmPreview::ShowDocumentInEncoding(const std::string& encoding) {
    if (!cvp::document::EncodingKnown(encoding))
        throw cvp::document::EUnknownEncoding(encoding);
    cvp::document::DocumentLines lines;
    // The file itself when there is one: a UTF-16 report, say, was cut at
    // its first NUL when it was read as bytes.
    if (documentFromFile_ && cvp::support::FileExistsNotDir(DocumentPath)) {
        cvp::document::DocumentReadNotes notes;
        lines = cvp::document::ReadDocumentFile(DocumentPath, encoding, &notes, nullptr,
                                                cvp::document::DocumentFileKinds::RegularOnly,
                                                LoneCrReading());
        ShowReadNotice(notes);
    } else {
        lines = cvp::document::RereadLines(*RawDocumentLines, encoding);
    }
    DocumentLines = std::make_shared<const cvp::document::DocumentLines>(std::move(lines));
    DocumentEncoding = encoding;
}

void TfrmPreview::ShowEncodingName(const std::string& name) {
    if (dxEncoding == nullptr)
        return;
    const bool wasBusy = Busy;
    Busy = true;
    dxEncoding->SetText(QString::fromStdString(name));
    Busy = wasBusy;
}

void TfrmPreview::dxEncodingChange() {
    const std::string name = dxEncoding->Text().trimmed().toStdString();
    if (Busy)
        encodingChosenDuringPass_ = encodingChosenDuringPass_ || passRunning_;
    if (Busy || name.empty() || name == DocumentEncoding)
        return;
    try {
        ShowDocumentInEncoding(name);
    } catch (const std::exception& e) {
        ShowEncodingName(DocumentEncoding);
        cvp::support::ShowMessageText(e.what());
        return;
    }
    if (dxHistory->currentIndex() >= 0)
        encodingByRecNo_[dxHistory->currentData().toString().toStdString()] = name;
    RequestLayout();
}

}  // namespace cvp::shell
