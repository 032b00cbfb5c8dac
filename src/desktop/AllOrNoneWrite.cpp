/*
 * Writes a set of files as one step. Each changed file is staged in a QSaveFile, and none is
 * committed until every one has been written. FolderMaker records the folders it creates so that a
 * failed staging can remove them again. ReadWholeFile supplies the comparison that skips files
 * already holding their planned content.
 */
#include "desktop/AllOrNoneWrite.h"

#include <sys/stat.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <cerrno>
#include <cstring>
#include <memory>

namespace cvp::desktop {
namespace {

// Creates the folder and its missing parents; remembers what it made so that
// a failed write leaves the tree as it found it.
class FolderMaker {
public:
    // Says why in *failure ("PATH: reason") when the folder cannot be had.
    bool Make(const QString& folder, std::string* failure) {
        QStringList missing;
        QString dir = QDir::cleanPath(folder);
        // Climbs from the folder toward the root until an ancestor exists: for a/b/c where only a
        // exists, missing becomes [a/b, a/b/c], in the order they must be created.
        for (; !QFileInfo::exists(dir); dir = QFileInfo(dir).path()) {
            missing.prepend(dir);
            // Reaching the root or the relative start without finding anything that exists leaves
            // nothing to build on.
            if (dir == "/" || dir == ".")
                return Fail(dir, "no such folder", failure);
        }
        if (!QFileInfo(dir).isDir())
            return Fail(dir, "not a folder", failure);
        for (const QString& each : missing) {
            if (::mkdir(QFile::encodeName(each).constData(), 0777) != 0)
                return Fail(each, std::string("cannot create the folder: ") + std::strerror(errno),
                            failure);
            // Prepending keeps made_ deepest first, so Undo removes children before their parents.
            made_.prepend(each);
        }
        return true;
    }
    void Undo() {
        for (const QString& dir : made_)
            QDir().rmdir(dir);  // only when it is still empty
        made_.clear();
    }

private:
    static bool Fail(const QString& path, const std::string& reason, std::string* failure) {
        if (failure != nullptr)
            *failure = path.toStdString() + ": " + reason;
        return false;
    }
    QStringList made_;
};

}  // namespace

std::optional<std::string> ReadWholeFile(const std::string& path) {
    QFile file(QString::fromStdString(path));
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return std::nullopt;
    return bytes.toStdString();
}

std::optional<bool> WriteAllOrNone(const std::vector<PlannedFile>& files, std::string* failure) {
    FolderMaker folders;
    std::vector<std::unique_ptr<QSaveFile>> pending;
    auto fileFailed = [failure](const PlannedFile& file, const QFileDevice& out) {
        if (failure != nullptr)
            *failure = file.path + ": " + out.errorString().toStdString();
    };
    for (const PlannedFile& file : files) {
        // A missing or unreadable file compares as nullopt, so it is always written.
        if (ReadWholeFile(file.path) == file.content)
            continue;
        const QString path = QString::fromStdString(file.path);
        auto out = std::make_unique<QSaveFile>(path);
        const qint64 size = static_cast<qint64>(file.content.size());
        bool written = folders.Make(QFileInfo(path).path(), failure);
        if (written &&
            !(out->open(QIODevice::WriteOnly) && out->write(file.content.data(), size) == size)) {
            fileFailed(file, *out);
            written = false;
        }
        if (!written) {
            // Destroying QSaveFiles that were never committed discards their temporary files, so
            // every target stays untouched.
            pending.clear();  // unfinished temporary files are discarded
            folders.Undo();
            return std::nullopt;
        }
        pending.push_back(std::move(out));
    }
    for (size_t i = 0; i < pending.size(); ++i)
        if (!pending[i]->commit()) {
            if (failure != nullptr)
                *failure = pending[i]->fileName().toStdString() + ": " +
                           pending[i]->errorString().toStdString();
            return std::nullopt;
        }
    // True only when at least one file needed writing; an empty or unchanged set gives false.
    return !pending.empty();
}

}  // namespace cvp::desktop
