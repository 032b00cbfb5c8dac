#pragma once
// The table of the history file: RECNO (growing record number), DESCR (the
// description shown) and DATA (the enciphered lines, each followed by CR LF).
// Beside it, for entries written since documents are kept once, the digest
// of each entry's lines and, once a later add of the same lines reused the
// entry, the place and description it has since. Files without that side
// table read as before, and programs that know nothing of it still read the
// history.

#include <cstdint>

#include "history/SqliteDb.h"

namespace cvp::history {

extern const char* const kCreateHistoryTable;

// Creates the side table with its index, and a trigger that lets a side row
// go with its entry whoever deletes it.
void CreateDigestTable(SqliteDb& db);

bool HasHistoryTable(SqliteDb& db);
bool HasDigestTable(SqliteDb& db);
// RECNO and description of every entry, newest first (selects from History
// as "h", joined with the side table as "d" when there is one).
const char* ListQuery(bool withDigests);
// 0 when there is no table yet.
int64_t CountRecords(SqliteDb& db);
// Throws when the database is not a history or cannot be read.
void CheckHistoryFile(SqliteDb& db);
// Lets a new file's record numbers start after every number an earlier file
// of the same name gave out.
void SeedRecordNumbers(SqliteDb& db);

}  // namespace cvp::history
