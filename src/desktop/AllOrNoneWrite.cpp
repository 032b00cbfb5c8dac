#include "desktop/AllOrNoneWrite.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <memory>

namespace cvp::desktop {
namespace {

// Creates the folder and its missing parents; remembers what it made so that
// a failed write leaves the tree as it found it.
class FolderMaker {
public:
    bool Make(const QString& folder) {
        QStringList missing;
        for (QString dir = QDir::cleanPath(folder); !QFileInfo::exists(dir);
             dir = QFileInfo(dir).path()) {
            missing.prepend(dir);
            if (dir == "/" || dir == ".")
                return false;
        }
        for (const QString& dir : missing) {
            if (!QDir().mkdir(dir))
                return false;
            made_.prepend(dir);
        }
        return QFileInfo(folder).isDir();
    }
    void Undo() {
        for (const QString& dir : made_)
            QDir().rmdir(dir);  // only when it is still empty
        made_.clear();
    }

private:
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

std::optional<bool> WriteAllOrNone(const std::vector<PlannedFile>& files) {
    FolderMaker folders;
    std::vector<std::unique_ptr<QSaveFile>> pending;
    for (const PlannedFile& file : files) {
        if (ReadWholeFile(file.path) == file.content)
            continue;
        const QString path = QString::fromStdString(file.path);
        auto out = std::make_unique<QSaveFile>(path);
        const qint64 size = static_cast<qint64>(file.content.size());
        if (!folders.Make(QFileInfo(path).path()) || !out->open(QIODevice::WriteOnly) ||
            out->write(file.content.data(), size) != size) {
            pending.clear();  // unfinished temporary files are discarded
            folders.Undo();
            return std::nullopt;
        }
        pending.push_back(std::move(out));
    }
    for (auto& out : pending)
        if (!out->commit())
            return std::nullopt;
    return !pending.empty();
}

}  // namespace cvp::desktop
