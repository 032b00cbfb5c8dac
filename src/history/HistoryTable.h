#pragma once
// The one table of the history file: RECNO (growing record number), DESCR
// (the description shown) and DATA (the enciphered lines, each followed by
// CR LF).

#include <cstdint>

#include "history/SqliteDb.h"

namespace cvp::history {

extern const char* const kCreateHistoryTable;

bool HasHistoryTable(SqliteDb& db);
// 0 when there is no table yet.
int64_t CountRecords(SqliteDb& db);
// Throws when the database is not a history or cannot be read.
void CheckHistoryFile(SqliteDb& db);
// Lets a new file's record numbers start after every number an earlier file
// of the same name gave out.
void SeedRecordNumbers(SqliteDb& db);

}  // namespace cvp::history
