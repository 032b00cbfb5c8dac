// The history list: every loaded document is kept, and an entry chosen in the
// list is shown again from its stored copy.

#include <QAction>
#include <QApplication>
#include <QMessageBox>
#include <QSpinBox>

#include "document/TextDecoding.h"
#include "history/EHistory.h"
#include "history/THistoryStore.h"
#include "shell/TBarCombo.h"
#include "shell/TfrmPreview.h"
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
    } catch (const std::exception&) {
        // the viewer works on without a history
    }
}

void TfrmPreview::FillHistoryList() {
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
    UpdateHistoryCommands();
}

void TfrmPreview::UpdateHistoryCommands() {
    // Delete acts on the chosen entry, so without one it is off.
    actDelHist->setEnabled(dxHistory->currentIndex() >= 0);
}

void TfrmPreview::AddToHistory() {
    if (DocumentPath.empty() || !history_)
        return;
    try {
        std::vector<std::string> lines;
        lines.reserve(RawDocumentLines->Count());
        for (size_t i = 0; i < RawDocumentLines->Count(); ++i)
            lines.emplace_back(RawDocumentLines->Line(i));
        history_->AddToHistory(DocumentPath, lines, dxMaxHist->value());
        historyWriteSaid_ = false;
    } catch (const std::exception& e) {
        HistoryWriteFailed(e);
        return;
    }
    FillHistoryList();
    // The new entry (the top one) is selected; its stored copy holds the
    // lines just loaded, so they are not read back again.
    if (dxHistory->count() > 0) {
        QSignalBlocker block(dxHistory);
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
    const std::string recNo = dxHistory->itemData(index).toString().toStdString();
    try {
        auto stored = history_->ReopenHistoryItem(recNo);
        if (!stored)
            return;  // a text that does not decipher leaves the document shown
        ReplaceDocumentLines(LinesFromHistory(*stored));
        if (auto chosen = encodingByRecNo_.find(recNo); chosen != encodingByRecNo_.end()) {
            ShowDocumentInEncoding(chosen->second);
            ShowEncodingName(chosen->second);
        }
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
    try {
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
    try {
        history_->ClearHistory();
        historyWriteSaid_ = false;
    } catch (const std::exception& e) {
        HistoryWriteFailed(e);
    }
    FillHistoryList();
}

void TfrmPreview::HistoryWriteFailed(const std::exception& e) {
    // Every document opened would fail the same way: one box is enough
    // until a write succeeds again.
    if (historyWriteSaid_)
        return;
    historyWriteSaid_ = true;
    cvp::support::ShowMessageText(std::string("The history could not be written: ") + e.what());
}

void TfrmPreview::SaveHistory() {
    try {
        if (history_)
            history_->SaveHistory();
    } catch (const std::exception&) {
    }
}

}  // namespace cvp::shell
