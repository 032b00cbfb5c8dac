#pragma once
// Serialises whole history operations between the running instances: a BSD
// lock on the history file itself, held from before the database is opened
// until after it is closed, renamed aside or removed. A holder of the lock
// therefore always works on the file that the path names at that moment.

#include <string>

#include "history/EHistory.h"

namespace cvp::history {

class HistoryFileLock {
public:
    enum class Mode { Shared, Exclusive };

    // Locks the file at the path. With create, a missing file is created
    // empty with mode 0600 (an empty file is an empty database). Without
    // create, a missing file leaves the lock without a file: Exists() is
    // false. Throws EFileUnopenable for a file that cannot be opened and EHistory
    // when the lock is not granted within the wait.
    HistoryFileLock(const std::string& path, Mode mode, bool create, int waitMs);
    ~HistoryFileLock();
    HistoryFileLock(const HistoryFileLock&) = delete;
    HistoryFileLock& operator=(const HistoryFileLock&) = delete;

    bool Exists() const { return fd_ >= 0; }

private:
    int fd_ = -1;
};

// The file exists but cannot be opened (permissions, a folder, ...).
class EFileUnopenable : public EHistory {
public:
    using EHistory::EHistory;
};

}  // namespace cvp::history
