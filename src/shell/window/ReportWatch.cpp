#include "shell/window/ReportWatch.h"

#include <sys/stat.h>

#include <QFile>
#include <QFileInfo>
#include <algorithm>

namespace cvp::shell {

ReportWatch::ReportWatch(QObject* parent) : QObject(parent) {
    settle_.setSingleShot(true);
    connect(&settle_, &QTimer::timeout, this, &ReportWatch::Settled);
    lookAgain_.setInterval(kLookAgain);
    connect(&lookAgain_, &QTimer::timeout, this, &ReportWatch::Noticed);
    connect(&watcher_, &QFileSystemWatcher::fileChanged, this, &ReportWatch::Noticed);
    // Its folder tells of a file saved under the name by rename, or coming
    // back; the changes of its other files are sorted out by the file's state.
    connect(&watcher_, &QFileSystemWatcher::directoryChanged, this, &ReportWatch::Noticed);
}

void ReportWatch::Watch(const QString& path) {
    for (const QStringList& watched : {watcher_.files(), watcher_.directories()})
        if (!watched.isEmpty())
            watcher_.removePaths(watched);
    settle_.stop();
    lookAgain_.stop();
    pending_ = false;
    watched_.reset();
    path_ = path;
    told_.reset();
    if (path_.isEmpty())
        return;
    told_ = StateOf(path_);
    Rearm(told_);
}

std::optional<ReportWatch::FileState> ReportWatch::StateOf(const QString& path) {
    struct stat info {};
    if (::stat(QFile::encodeName(path).constData(), &info) != 0)
        return std::nullopt;
    FileState state;
    state.device = info.st_dev;
    state.inode = info.st_ino;
    state.size = info.st_size;
    // The change time moves with the permissions too: a file made unreadable
    // is told, and so is one made readable again.
    state.changedSec = info.st_ctim.tv_sec;
    state.changedNsec = info.st_ctim.tv_nsec;
    state.modifiedSec = info.st_mtim.tv_sec;
    state.modifiedNsec = info.st_mtim.tv_nsec;
    return state;
}

void ReportWatch::Noticed() {
    if (path_.isEmpty())
        return;
    const auto now = std::chrono::steady_clock::now();
    if (!pending_) {
        pending_ = true;
        firstNoticed_ = now;
    }
    // A log written without pause is still told now and then.
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(firstNoticed_ + kLongestWait - now);
    settle_.start(std::clamp(left, std::chrono::milliseconds(0), kSettle));
}

void ReportWatch::Settled() {
    pending_ = false;
    const std::optional<FileState> now = StateOf(path_);
    Rearm(now);
    if (now == told_)
        return;
    told_ = now;
    emit Changed();
}

void ReportWatch::Rearm(const std::optional<FileState>& now) {
    const QString folder = QFileInfo(path_).absolutePath();
    if (!watcher_.directories().contains(folder) && QFileInfo(folder).isDir())
        watcher_.addPath(folder);
    const bool sameFile =
        now && watched_ && now->device == watched_->device && now->inode == watched_->inode;
    if (!sameFile || !watcher_.files().contains(path_)) {
        // The watch follows the file, not the name: one replaced under its
        // name is another file to watch.
        if (watcher_.files().contains(path_))
            watcher_.removePath(path_);
        watched_.reset();
        if (now && watcher_.addPath(path_))
            watched_ = now;
    }
    // Missing, or refused to the watch: looked for now and then until back.
    if (watched_)
        lookAgain_.stop();
    else if (!lookAgain_.isActive())
        lookAgain_.start();
}

}  // namespace cvp::shell
