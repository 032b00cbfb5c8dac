#pragma once
// Notices that the file of the report on show has changed on disk: written
// to, grown, replaced by another file under its name (as editors save),
// deleted, or back again. A burst of changes is told once, when it has
// settled.

#include <QFileSystemWatcher>
#include <QObject>
#include <QString>
#include <QTimer>
#include <chrono>
#include <optional>

namespace cvp::shell {

class ReportWatch : public QObject {
    Q_OBJECT
public:
    // Quiet time a burst must leave before it is told, and the longest a
    // file written without pause waits to be told.
    static constexpr std::chrono::milliseconds kSettle{400};
    static constexpr std::chrono::milliseconds kLongestWait{2000};
    // How often a missing file is looked for, besides its folder's changes.
    static constexpr std::chrono::milliseconds kLookAgain{1000};

    explicit ReportWatch(QObject* parent = nullptr);

    // Watches this file from its state now on; the file it watched before,
    // if another, is let go. An empty path watches nothing.
    void Watch(const QString& path);
    QString Path() const { return path_; }

signals:
    // The file is not as it was when last told (or when watched): its
    // content, its place on disk, or whether it is there at all.
    void Changed();

private:
    // What tells one state of the file from another; nothing while it is
    // missing.
    struct FileState {
        unsigned long long device = 0, inode = 0;
        long long size = 0, changedSec = 0, changedNsec = 0, modifiedSec = 0, modifiedNsec = 0;
        bool operator==(const FileState&) const = default;
    };
    static std::optional<FileState> StateOf(const QString& path);

    void Noticed();
    void Settled();
    // Watches the file again when it is another one under the same name
    // (or back), and its folder for it coming back.
    void Rearm(const std::optional<FileState>& now);

    QFileSystemWatcher watcher_;
    QTimer settle_;
    QTimer lookAgain_;
    QString path_;
    std::optional<FileState> told_;
    // The device and inode the file watch is on.
    std::optional<FileState> watched_;
    std::chrono::steady_clock::time_point firstNoticed_;
    bool pending_ = false;
};

}  // namespace cvp::shell
