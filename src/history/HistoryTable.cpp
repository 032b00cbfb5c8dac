#include "history/HistoryTable.h"

#include <chrono>

namespace cvp::history {

const char* const kCreateHistoryTable =
    "CREATE TABLE IF NOT EXISTS History ("
    "RECNO INTEGER PRIMARY KEY AUTOINCREMENT, "
    "DESCR TEXT NOT NULL, "
    "DATA TEXT NOT NULL)";

void CreateDigestTable(SqliteDb& db) {
    // ORDERNO comes from the same counter as RECNO, so an entry reused by a
    // later add lists where a new entry would.
    db.Exec(
        "CREATE TABLE IF NOT EXISTS HistoryDigest ("
        "RECNO INTEGER PRIMARY KEY, "
        "DIGEST TEXT NOT NULL, "
        "LINES INTEGER NOT NULL, "
        "BYTES INTEGER NOT NULL, "
        "ORDERNO INTEGER, "
        "DESCR TEXT)");
    db.Exec("CREATE INDEX IF NOT EXISTS HistoryDigestKey ON HistoryDigest (DIGEST)");
    db.Exec(
        "CREATE TRIGGER IF NOT EXISTS HistoryDigestGoes AFTER DELETE ON History "
        "BEGIN DELETE FROM HistoryDigest WHERE RECNO = old.RECNO; END");
}

bool HasDigestTable(SqliteDb& db) {
    auto q =
        db.Prepare("SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = 'HistoryDigest'");
    return q.Step();
}

const char* ListQuery(bool withDigests) {
    return withDigests ? "SELECT h.RECNO, coalesce(d.DESCR, h.DESCR) FROM History h "
                         "LEFT JOIN HistoryDigest d ON d.RECNO = h.RECNO "
                         "ORDER BY coalesce(d.ORDERNO, h.RECNO) DESC"
                       : "SELECT h.RECNO, h.DESCR FROM History h ORDER BY h.RECNO DESC";
}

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
    auto rows = db.Prepare(ListQuery(HasDigestTable(db)));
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
