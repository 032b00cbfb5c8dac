/*
 * Picks the folder a file dialog starts in from a document path, a remembered save folder and the
 * user's documents folder, trying them in turn. OpenDialogFolder tries the document's folder and
 * then the documents folder. SaveDialogProposal first tries the remembered folder if it still
 * exists, then the document's folder, then the documents folder.
 */
#include "shell/settings/DialogFolders.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

namespace cvp::shell {

namespace {

// The folder a document path lies in, when that folder exists.
QString ExistingFolderOf(const std::string& documentPath) {
    if (documentPath.empty())
        return {};
    // decodeName turns the 8-bit path into a QString using the file system's encoding.
    const QFileInfo info(QFile::decodeName(documentPath.c_str()));
    if (info.isDir())
        return info.absoluteFilePath();
    // For a file path, or a path that names nothing, the parent folder is used only if it exists:
    // "/a/gone/x.txt" gives an empty result when "/a/gone" is missing.
    const QFileInfo folder(info.absolutePath());
    return folder.isDir() ? folder.absoluteFilePath() : QString();
}

}  // namespace

QString DocumentsFolder() {
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    // The home folder also stands in when the standard location is reported but not yet created on
    // disk.
    return !documents.isEmpty() && QFileInfo(documents).isDir() ? documents : QDir::homePath();
}

QString OpenDialogFolder(const std::string& documentPath) {
    const QString folder = ExistingFolderOf(documentPath);
    return folder.isEmpty() ? DocumentsFolder() : folder;
}

QString SaveDialogProposal(const std::string& documentPath, const QString& lastSavedFolder,
                           const QString& name) {
    QString folder = lastSavedFolder;
    if (folder.isEmpty() || !QFileInfo(folder).isDir())
        folder = ExistingFolderOf(documentPath);
    if (folder.isEmpty())
        folder = DocumentsFolder();
    // fileName() drops any folder from name, so "/old/report.pdf" gives "report.pdf" in the chosen
    // folder.
    return QDir(folder).filePath(QFileInfo(name).fileName());
}

}  // namespace cvp::shell
