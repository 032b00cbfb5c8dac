/*
 * Asks for the file a print job writes into: a line edit for the name, Browse for a save dialog,
 * and OK or Cancel. PrintToFilePath turns whatever is typed or browsed into an absolute path
 * anchored in the documents folder. AskPrintToFileName returns that path in the local file-name
 * encoding.
 */
#include "shell/dialogs/PrintToFileBox.h"

#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "shell/dialogs/PdfSaveDialog.h"
#include "support/SpecialFolders.h"

namespace cvp::shell {

QString PrintToFileFolder() {
    const QString documents =
        QFile::decodeName(cvp::support::GetFolderPath(cvp::support::csidl::Personal).c_str());
    // decodeName turns the 8-bit folder string into a QString; an empty result, or one that is not
    // a directory, falls back to the home folder.
    return !documents.isEmpty() && QFileInfo(documents).isDir() ? documents : QDir::homePath();
}

// Examples: " r.pdf " gives "<documents>/r.pdf", "~/a/../b.pdf" gives "<home>/b.pdf", and "sub/r"
// gives "<documents>/sub/r". "~user/x" is not expanded and lands under the documents folder. No
// suffix is added here.
QString PrintToFilePath(const QString& typed) {
    const QString name = typed.trimmed();
    if (name.isEmpty())
        return {};
    if (name == "~")
        return QDir::homePath();
    if (name.startsWith("~/"))
        return QDir::cleanPath(QDir::homePath() + name.mid(1));
    if (QDir::isAbsolutePath(name))
        return QDir::cleanPath(name);
    return QDir::cleanPath(QDir(PrintToFileFolder()).filePath(name));
}

TPrintToFileBox::TPrintToFileBox(QWidget* parent) : QDialog(parent) {
    setObjectName("PrintToFileBox");
    setWindowTitle("Print To File");
    lblPrompt = new QLabel("Enter File Name", this);
    lblPrompt->setObjectName("lblPrompt");
    edFileName = new QLineEdit(this);
    edFileName->setObjectName("edFileName");
    edFileName->setMinimumWidth(320);
    lblPrompt->setBuddy(edFileName);
    btnBrowse = new QPushButton("&Browse...", this);
    btnBrowse->setObjectName("btnBrowse");
    // Not auto-default, so Enter in the name field presses OK rather than Browse.
    btnBrowse->setAutoDefault(false);
    auto* where = new QLabel("A name without a folder is saved in " + PrintToFileFolder(), this);
    where->setObjectName("lblWhere");
    where->setTextFormat(Qt::PlainText);
    where->setWordWrap(true);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    btnOK = buttons->button(QDialogButtonBox::Ok);
    btnCancel = buttons->button(QDialogButtonBox::Cancel);
    btnOK->setDefault(true);

    auto* grid = new QGridLayout(this);
    grid->addWidget(lblPrompt, 0, 0, 1, 2);
    grid->addWidget(edFileName, 1, 0);
    grid->addWidget(btnBrowse, 1, 1);
    grid->addWidget(where, 2, 0, 1, 2);
    grid->addWidget(buttons, 3, 0, 1, 2);
    grid->setColumnStretch(0, 1);

    connect(btnBrowse, &QPushButton::clicked, this, &TPrintToFileBox::BrowseClick);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

QString TPrintToFileBox::ChosenPath() const {
    return PrintToFilePath(edFileName->text());
}

void TPrintToFileBox::BrowseClick() {
    QFileDialog dialog(this, "Print To File");
    SetUpPdfSaveDialog(dialog, "PrintToFileDialog");
    const QString typed = ChosenPath();
    const QFileInfo typedInfo(typed);
    // The dialog starts in the folder of the typed path when that folder exists, otherwise in the
    // documents folder. For example, "~/out/r.pdf" opens in "<home>/out" with "r.pdf" selected.
    dialog.setDirectory(!typed.isEmpty() && QFileInfo(typedInfo.absolutePath()).isDir()
                            ? typedInfo.absolutePath()
                            : PrintToFileFolder());
    if (!typed.isEmpty() && !typedInfo.isDir())
        dialog.selectFile(typedInfo.fileName());
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    // The full path chosen replaces the typed text; a cancelled dialog leaves the text as it was.
    edFileName->setText(dialog.selectedFiles().front());
    edFileName->setFocus();
}

std::optional<std::string> AskPrintToFileName(QWidget* parent) {
    TPrintToFileBox box(parent);
    if (box.exec() != QDialog::Accepted)
        return std::nullopt;
    // OK with nothing typed returns an empty string, not nullopt.
    return QFile::encodeName(box.ChosenPath()).toStdString();
}

}  // namespace cvp::shell
