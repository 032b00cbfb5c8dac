// The report on show: choosing it, reading it, and asking for its layout.
#include "shell/window/TfrmPreview.h"

#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <utility>

#include "document/DocumentPrefetch.h"
#include "document/DocumentReader.h"
#include "shell/settings/DialogFolders.h"
#include "support/TacAccurateTimer.h"

namespace cvp::shell {

bool TfrmPreview::RunOpenDialog(QString& chosen) {
    QFileDialog dialog(this, "Select File");
    dialog.setObjectName("odInputFile");
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setNameFilter("All Files (*)");
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setDirectory(OpenDialogFolder(DocumentPath));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return false;
    chosen = dialog.selectedFiles().front();
    return true;
}

void TfrmPreview::LoadDocumentFile(const std::string& path) {
    cvp::document::DocumentReadNotes notes;
    // Only the first report can have been read ahead; a later one is read now.
    auto* prefetch = std::exchange(prefetch_, nullptr);
    // The read ahead kept lone CRs inside lines; raw wants them as line ends.
    auto read = prefetch ? prefetch->Take(path) : std::nullopt;
    if (read && !RawControlCharacters) {
        notes = read->notes;
        ReplaceDocumentLines(std::move(read->lines));
    } else {
        // A pipe or a device would block the window or never end.
        ReplaceDocumentLines(cvp::document::ReadDocumentFile(
            path, "auto", &notes, nullptr, cvp::document::DocumentFileKinds::RegularOnly,
            LoneCrReading()));
    }
    documentFromFile_ = true;
    pickedFile_.clear();
    TellTiming("document read");
    ShowReadNotice(notes);
    FollowReportFile();
}

void TfrmPreview::LoadStandardInput() {
    cvp::document::DocumentReadNotes notes;
    auto* prefetch = std::exchange(prefetch_, nullptr);
    if (auto read = prefetch ? prefetch->Take("-") : std::nullopt) {
        notes = read->notes;
        ReplaceDocumentLines(std::move(read->lines));
    } else {
        // A pipe is read to its end, as the command line reads it.
        ReplaceDocumentLines(cvp::document::ReadDocumentFile(
            "-", "auto", &notes, nullptr, cvp::document::DocumentFileKinds::Any, LoneCrReading()));
    }
    // Named as the headless actions name it: in the history, the PDF's
    // title and name, and the caption. Never read again from that name.
    DocumentPath = "stdin";
    documentFromStandardInput_ = true;
    setWindowTitle("stdin - " + caption_);
    TellTiming("document read");
    ShowReadNotice(notes);
}

void TfrmPreview::ShowReadNotice(const cvp::document::DocumentReadNotes& notes) {
    QString text;
    const QString name = QFileInfo(QFile::decodeName(DocumentPath.c_str())).fileName();
    if (notes.nulOffset)
        text = name + ": " + QString::fromStdString(cvp::document::NulCutNotice(*notes.nulOffset));
    // A guess other than UTF-8 is told, so that a wrong one is noticed.
    if (!notes.encoding.empty() && notes.encoding != "UTF-8" && !notes.utf16) {
        if (!text.isEmpty())
            text += "; ";
        text += "Read as " + QString::fromStdString(notes.encoding);
    }
    if (noticePanel == nullptr)
        return;
    noticePanel->setText(text);
    noticePanel->setVisible(!text.isEmpty());
}

void TfrmPreview::ReplaceDocumentLines(cvp::document::DocumentLines lines) {
    ReplaceDocumentLines(std::make_shared<const cvp::document::DocumentLines>(std::move(lines)));
}

void TfrmPreview::ReplaceDocumentLines(std::shared_ptr<const cvp::document::DocumentLines> lines) {
    // A layout pass in progress keeps the lines it started with.
    RawDocumentLines = std::move(lines);
    DocumentLines = RawDocumentLines;
    documentFromFile_ = false;
    if (std::exchange(documentFromStandardInput_, false))
        setWindowTitle(caption_);
    ShowReadNotice({});
    // Another document: the place in the last one means nothing in it.
    place_.Forget();
    DocumentEncoding = "auto";
    ShowEncodingName(DocumentEncoding);
    CarriageControl = false;
    FollowReportFile();
}

std::string TfrmPreview::ReportFile() const {
    return pickedFile_.empty() ? DocumentPath : pickedFile_;
}

void TfrmPreview::RequestLayout() {
    acAccurateTimer1->SetActive(true);
}

bool TfrmPreview::LayoutRequested() const {
    return acAccurateTimer1->Active();
}

}  // namespace cvp::shell
