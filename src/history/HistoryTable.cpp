#include "history/HistoryTable.h"

#include <chrono>

namespace cvp::history {

const char* const kCreateHistoryTable =
    "CREATE TABLE IF NOT EXISTS History ("
    "RECNO INTEGER PRIMARY KEY AUTOINCREMENT, "
    "DESCR TEXT NOT NULL, "
    "DATA TEXT NOT NULL)";

bool HasHistoryTable(SqliteDb& db) {
    auto q = db.Prepare("SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = 'History'");
    return q.Step();
}

int64_t CountRecords(SqliteDb& db) {
    if (!HasHistoryTable(db))
        return 0;
    auto q = db.Prepare("SELECT count(*) FROM History");
    q.Step();
    return q.Int64(0);
}

// Throws when the database is not one of ours or cannot be read.
void CheckHistoryFile(SqliteDb& db) {
    if (!HasHistoryTable(db)) {
        auto other = db.Prepare(
            "SELECT 1 FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite\\_%' "
            "ESCAPE '\\'");
        if (other.Step())
            throw EHistory("The file holds no history");
        return;
    }
    db.Prepare("SELECT RECNO, DESCR, DATA FROM History LIMIT 0");
    auto rows = db.Prepare("SELECT RECNO, DESCR FROM History");
    while (rows.Step()) {
    }
}

// The file goes when its last entry goes, and a new one would count from 1
// again, so a record number that another instance still lists could name a
// different document. A new file therefore counts on from the clock.
void SeedRecordNumbers(SqliteDb& db) {
    if (db.Prepare("SELECT 1 FROM sqlite_sequence WHERE name = 'History'").Step())
        return;
    const auto micros = std::chrono::duration_cast<std::chrono::microseconds>(
                            std::chrono::system_clock::now().time_since_epoch())
                            .count();
    auto seed = db.Prepare(
        "INSERT INTO sqlite_sequence (name, seq) "
        "VALUES ('History', max(?1, (SELECT coalesce(max(RECNO), 0) FROM History)))");
    seed.Bind(1, static_cast<int64_t>(micros));
    seed.Step();
}

}  // namespace cvp::history
