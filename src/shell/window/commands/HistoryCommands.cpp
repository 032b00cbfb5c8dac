// The history list: every loaded document is kept, and an entry chosen in the
// list is shown again from its stored copy.

#include <QAction>
#include <QApplication>
#include <QMessageBox>
#include <QSpinBox>
#include <QStatusBar>
#include <cstring>
#include <ctime>
#include <map>

#include "document/TextDecoding.h"
#include "history/EHistory.h"
#include "history/THistoryStore.h"
#include "history/THistoryWriter.h"
#include "shell/bars/TBarCombo.h"
#include "shell/window/TfrmPreview.h"
#include "support/MessageText.h"

namespace cvp::shell {

namespace {

cvp::document::DocumentLines LinesFromHistory(const std::vector<std::string>& stored) {
    cvp::document::DocumentLines lines;
    cvp::document::Utf8Validator validator;
    for (const auto& line : stored) {
        lines.AppendBytes(line);
        lines.EndLine();
        validator.Feed(line);
    }
    lines.SetEncoding(validator.Valid() ? cvp::document::TextEncoding::Utf8
                                        : cvp::document::TextEncoding::Windows1252);
    return lines;
}

constexpr const char* kPendingPrefix = "pending:";
constexpr int kTooLargeShownMs = 20000;

QString PendingData(uint64_t id) {
    return QString(kPendingPrefix) + QString::number(id);
}

std::optional<uint64_t> PendingId(const QString& data) {
    if (!data.startsWith(kPendingPrefix))
        return std::nullopt;
    bool ok = false;
    const uint64_t id = data.mid(static_cast<int>(std::strlen(kPendingPrefix))).toULongLong(&ok);
    return ok ? std::optional<uint64_t>(id) : std::nullopt;
}

// What the session knows of its own entries (the file each was read from,
// the record each became) is let go with the entry, so that a long day of
// reports under a history limit does not pile it up.
void ForgetUnlisted(const QComboBox& list, std::map<uint64_t, std::string>& files,
                    std::map<uint64_t, std::string>& written) {
    auto listed = [&](uint64_t id) {
        if (list.findData(PendingData(id)) >= 0)
            return true;
        const auto recNo = written.find(id);
        return recNo != written.end() && list.findData(QString::fromStdString(recNo->second)) >= 0;
    };
    std::erase_if(files, [&](const auto& file) { return !listed(file.first); });
    std::erase_if(written, [&](const auto& recNo) { return !listed(recNo.first); });
}

bool Confirm(QWidget* parent, const QString& question) {
    QMessageBox box(QMessageBox::Question, QApplication::applicationDisplayName(), question,
                    QMessageBox::Yes | QMessageBox::No, parent);
    // A history description ends in a file name, which is never markup.
    box.setTextFormat(Qt::PlainText);
    box.setDefaultButton(QMessageBox::No);
    return box.exec() == QMessageBox::Yes;
}

}  // namespace

void TfrmPreview::OpenHistory() {
    try {
        history_ = std::make_unique<cvp::history::THistoryStore>(HistoryPath, HistoryPassPhrase);
        history_->OpenHistory();
        if (!history_->OpenNotice().empty())
            cvp::support::ShowMessageText(history_->OpenNotice());
        if (!history_->Disabled())
            historyWriter_ = std::make_unique<cvp::history::THistoryWriter>(
                HistoryPath, HistoryPassPhrase,
                [this](uint64_t id, std::optional<std::string> recNo, std::string error) {
                    {
                        std::lock_guard lock(finishedWritesMutex_);
                        finishedWrites_.push_back({id, std::move(recNo), std::move(error)});
                    }
                    QMetaObject::invokeMethod(this, "TakeFinishedHistoryWrites",
                                              Qt::QueuedConnection);
                });
    } catch (const std::exception&) {
        // the viewer works on without a history
    }
}

void TfrmPreview::TakeFinishedHistoryWrites() {
    std::vector<FinishedHistoryWrite> finished;
    {
        std::lock_guard lock(finishedWritesMutex_);
        finished.swap(finishedWrites_);
    }
    bool reused = false;
    for (auto& [id, recNo, error] : finished) {
        pendingHistory_.erase(id);
        if (recNo)
            historyWriteSaid_ = false;
        else if (!error.empty())
            HistoryWriteFailed(error);
        const int index = dxHistory->findData(PendingData(id));
        if (index < 0)
            continue;
        const std::string key = PendingData(id).toStdString();
        if (!recNo) {
            // Not kept after all (the file was in use, say): the list shows
            // what the file holds.
            QSignalBlocker block(dxHistory);
            dxHistory->removeItem(index);
            encodingByRecNo_.erase(key);
            carriageControlByRecNo_.erase(key);
            continue;
        }
        dxHistory->setItemData(index, QString::fromStdString(*recNo));
        // A report stored already got its old entry back, now the newest.
        for (int other = 0; other < dxHistory->count(); ++other)
            reused = reused || (other != index &&
                                dxHistory->itemData(other).toString().toStdString() == *recNo);
        writtenRecNo_[id] = *recNo;
        if (auto chosen = encodingByRecNo_.find(key); chosen != encodingByRecNo_.end()) {
            encodingByRecNo_[*recNo] = chosen->second;
            encodingByRecNo_.erase(key);
        }
        // A report stored before starts as newly opened, not as it was read then.
        if (auto chosen = carriageControlByRecNo_.find(key);
            chosen != carriageControlByRecNo_.end()) {
            carriageControlByRecNo_[*recNo] = chosen->second;
            carriageControlByRecNo_.erase(key);
        } else {
            carriageControlByRecNo_.erase(*recNo);
        }
    }
    // The list shows the file once nothing is on its way there: the entry's
    // old place goes, and what the limit took from the list comes back.
    if (reused && pendingHistory_.empty()) {
        const QVariant current = dxHistory->currentData();
        QSignalBlocker block(dxHistory);
        ListHistoryFile();
        dxHistory->setCurrentIndex(dxHistory->findData(current));
    }
    ForgetUnlisted(*dxHistory, historyFiles_, writtenRecNo_);
    UpdateHistoryCommands();
}

void TfrmPreview::WaitForHistoryWrites() {
    if (historyWriter_ && !historyWriter_->Idle()) {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        historyWriter_->Wait();
        QApplication::restoreOverrideCursor();
    }
    TakeFinishedHistoryWrites();
}

void TfrmPreview::StopHistoryWriter() {
    historyWriter_.reset();
    std::lock_guard lock(finishedWritesMutex_);
    finishedWrites_.clear();
    pendingHistory_.clear();
}

void TfrmPreview::FillHistoryList() {
    // The list shows the file, so whatever is being written goes in first.
    WaitForHistoryWrites();
    ListHistoryFile();
    UpdateHistoryCommands();
}

void TfrmPreview::ListHistoryFile() {
    std::vector<cvp::history::THistoryItem> items;
    try {
        if (history_)
            items = history_->FillHistoryList();
    } catch (const std::exception&) {
    }
    QStringList descriptions;
    for (const auto& item : items)
        descriptions.append(QString::fromStdString(item.Descr));
    dxHistory->Fill(descriptions);
    for (int i = 0; i < static_cast<int>(items.size()); ++i)
        dxHistory->setItemData(i, QString::fromStdString(items[i].RecNo));
}

void TfrmPreview::UpdateHistoryCommands() {
    // Delete acts on the chosen entry, so without one it is off.
    actDelHist->setEnabled(dxHistory->currentIndex() >= 0);
}

void TfrmPreview::AddToHistory() {
    if (DocumentPath.empty() || !history_ || !historyWriter_)
        return;
    // The entry is in the list at once; its enciphered copy goes into the
    // file in the background, from the lines the window holds anyway.
    const std::shared_ptr<const cvp::document::DocumentLines> lines = RawDocumentLines;
    // Said in passing: a box would stop the user from reading the report.
    if (!cvp::history::THistoryStore::Fits(lines->ByteCount(), lines->Count())) {
        statusBar()->showMessage("Not kept in the history: the report is too large for it",
                                 kTooLargeShownMs);
        return;
    }
    cvp::history::THistoryWrite write;
    write.documentPath = DocumentPath;
    write.when = std::time(nullptr);
    write.count = lines->Count();
    write.line = [lines](size_t i) { return lines->Line(i); };
    write.maxItems = dxMaxHist->value();
    const std::string description = cvp::history::HistoryDescription(DocumentPath, write.when);
    const uint64_t id = historyWriter_->Queue(std::move(write));
    pendingHistory_[id] = lines;
    historyFiles_[id] = DocumentPath;
    {
        QSignalBlocker block(dxHistory);
        dxHistory->insertItem(0, QString::fromStdString(description), PendingData(id));
        // The write drops the oldest entries beyond the limit.
        if (const int limit = dxMaxHist->value(); limit > 0)
            while (dxHistory->count() > limit)
                dxHistory->removeItem(dxHistory->count() - 1);
        // The new entry is selected; it holds the lines just loaded, so they
        // are not read back again.
        dxHistory->setCurrentIndex(0);
    }
    UpdateHistoryCommands();
}

void TfrmPreview::dxHistoryChange() {
    UpdateHistoryCommands();
    ReopenHistoryItem();
}

void TfrmPreview::dxMaxHistChange(int value) {
    const int entries = dxHistory->count();
    if (value > 0 && value < entries && history_) {
        WaitForHistoryWrites();
        const int older = entries - value;
        const QString question =
            QString("Keep only the %1 newest history entries? The %2 older %3 deleted.")
                .arg(value)
                .arg(older)
                .arg(older == 1 ? "entry is" : "entries are");
        if (!Confirm(this, question)) {
            QSignalBlocker block(dxMaxHist);
            dxMaxHist->setValue(maxHistItems_);
            return;
        }
        try {
            for (int i = value; i < entries; ++i)
                history_->DeleteHistoryItem(dxHistory->itemData(i).toString().toStdString());
        } catch (const cvp::history::EHistory& e) {
            cvp::support::ShowMessageText(e.what());
        } catch (const std::exception&) {
        }
        const QVariant chosen = dxHistory->currentData();
        FillHistoryList();
        if (const int index = dxHistory->findData(chosen); index >= 0 && chosen.isValid()) {
            QSignalBlocker block(dxHistory);
            dxHistory->setCurrentIndex(index);
        }
        UpdateHistoryCommands();
    }
    maxHistItems_ = value;
}

void TfrmPreview::ShowMaxHistItems(int value) {
    QSignalBlocker block(dxMaxHist);
    dxMaxHist->setValue(value);
    maxHistItems_ = dxMaxHist->value();
}

void TfrmPreview::ReopenHistoryItem() {
    const int index = dxHistory->currentIndex();
    if (index < 0 || dxHistory->count() == 0 || !history_)
        return;
    const QString data = dxHistory->itemData(index).toString();
    const std::string recNo = data.toStdString();
    // The file this entry was read from, when this session read it: the
    // report on show is then that file's, and never written over.
    auto fileOfEntry = [&]() -> std::string {
        std::optional<uint64_t> id = PendingId(data);
        for (const auto& [written, number] : writtenRecNo_)
            if (!id && number == recNo)
                id = written;
        const auto file = id ? historyFiles_.find(*id) : historyFiles_.end();
        return file == historyFiles_.end() ? std::string() : file->second;
    };
    try {
        if (const auto id = PendingId(data)) {
            // Still being written: the window holds its lines.
            const auto pending = pendingHistory_.find(*id);
            if (pending == pendingHistory_.end())
                return;
            ReplaceDocumentLines(pending->second);
        } else {
            WaitForHistoryWrites();
            auto stored = history_->ReopenHistoryItem(recNo);
            if (!stored)
                return;  // a text that does not decipher leaves the document shown
            ReplaceDocumentLines(LinesFromHistory(*stored));
        }
        pickedFile_ = fileOfEntry();
        if (auto chosen = encodingByRecNo_.find(recNo); chosen != encodingByRecNo_.end()) {
            ShowDocumentInEncoding(chosen->second);
            ShowEncodingName(chosen->second);
        }
        if (auto chosen = carriageControlByRecNo_.find(recNo);
            chosen != carriageControlByRecNo_.end())
            CarriageControl = chosen->second;
        RequestLayout();
    } catch (const cvp::history::EHistory& e) {
        cvp::support::ShowMessageText(e.what());
    } catch (const std::exception&) {
    }
}

void TfrmPreview::DeleteHistoryItem() {
    const int index = dxHistory->currentIndex();
    if (index < 0 || !history_)
        return;
    const std::string recNo = dxHistory->itemData(index).toString().toStdString();
    const QString description = dxHistory->itemText(index);
    if (const auto id = PendingId(dxHistory->itemData(index).toString())) {
        // Still being written: the write is called off and leaves no entry.
        if (!Confirm(this, "Delete: \"" + description + "\"?"))
            return;
        if (historyWriter_)
            historyWriter_->Cancel(*id);
        WaitForHistoryWrites();
        // Written before the call-off came: it goes like any other entry.
        if (const auto written = writtenRecNo_.find(*id); written != writtenRecNo_.end()) {
            try {
                history_->DeleteHistoryItem(written->second);
            } catch (const std::exception&) {
            }
        }
        FillHistoryList();
        return;
    }
    try {
        WaitForHistoryWrites();
        bool found = false;
        for (const auto& item : history_->FillHistoryList())
            found = found || item.RecNo == recNo;
        if (!found) {
            cvp::support::ShowMessageText(cvp::history::kHistoryItemNotFound);
            return;
        }
        if (!Confirm(this, "Delete: \"" + description + "\"?"))
            return;
        history_->DeleteHistoryItem(recNo);
    } catch (const cvp::history::EHistory& e) {
        cvp::support::ShowMessageText(e.what());
        return;
    } catch (const std::exception&) {
        return;
    }
    FillHistoryList();
}

void TfrmPreview::ClearHistory() {
    if (!history_ || !Confirm(this, "Delete Entire History List?"))
        return;
    if (historyWriter_)
        historyWriter_->CancelAll();
    WaitForHistoryWrites();
    try {
        history_->ClearHistory();
        historyWriteSaid_ = false;
    } catch (const std::exception& e) {
        HistoryWriteFailed(e.what());
    }
    FillHistoryList();
}

void TfrmPreview::HistoryWriteFailed(const std::string& why) {
    // Every document opened would fail the same way: one box is enough
    // until a write succeeds again.
    if (historyWriteSaid_)
        return;
    historyWriteSaid_ = true;
    cvp::support::ShowMessageText("The history could not be written: " + why);
}

void TfrmPreview::SaveHistory() {
    WaitForHistoryWrites();
    try {
        if (history_)
            history_->SaveHistory();
    } catch (const std::exception&) {
    }
}

}  // namespace cvp::shell
