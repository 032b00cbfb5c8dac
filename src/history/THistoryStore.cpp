/*
 * Keeps the document history in one SQLite file, taking a HistoryFileLock around each operation
 * (shared for reading, exclusive for changes) and opening a fresh connection that is closed before
 * the operation returns. OpenHistory decides once per session whether a history is kept, moving a
 * damaged file aside. While disabled, adds and lists do nothing and reopen or delete throw
 * EHistoryItemNotFound. An add reads the caller's lines twice: first for the stored size and the
 * digest, then to encipher batches into room reserved by the INSERT, all inside one transaction.
 * Lines matching a stored entry's digest, count and bytes reuse that entry instead.
 */
#include "history/THistoryStore.h"

#include <sqlite3.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstring>
#include <filesystem>
#include <limits>

#include "history/EHistory.h"
#include "history/HistoryDigest.h"
#include "history/HistoryFileAside.h"
#include "history/HistoryFileLock.h"
#include "history/HistoryTable.h"
#include "history/SqliteDb.h"
#include "history/TSecStrList.h"
#include "support/FolderMacros.h"

namespace cvp::history {

namespace {

// How long an operation waits for another instance's operation to finish.
constexpr int kWaitMs = 10000;
// Lines enciphered and written at a time.
constexpr size_t kLinesPerBatch = 4096;
// The largest value the history file's database takes.
constexpr uint64_t kMostEntryBytes = 1'000'000'000;

using Lock = HistoryFileLock;

// Only a whole decimal text parses: "12" gives 12, while "12a", "" and values beyond int64_t give
// nothing.
std::optional<int64_t> ParseRecNo(const std::string& text) {
    int64_t value = 0;
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, value);
    if (ec != std::errc() || ptr != end || text.empty())
        return std::nullopt;
    return value;
}

[[noreturn]] void NotFound() {
    throw EHistoryItemNotFound();
}

std::string FileNameOf(const std::string& path) {
    // "/a/b.lmz" gives "b.lmz"; a path without a slash comes back whole.
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Why nothing can be written into the history's folder (a read-only home,
// a folder that cannot be made); nothing when it can.
std::optional<std::string> UnwritableFolder(const std::string& path) {
    const std::filesystem::path folder = std::filesystem::path(path).parent_path();
    // A bare file name has no folder to check.
    if (folder.empty())
        return std::nullopt;
    std::error_code error;
    // The folder is made before it is checked, so a missing folder counts as unwritable only when
    // it cannot be created.
    std::filesystem::create_directories(folder, error);
    if (error)
        return error.message();
    if (::access(folder.c_str(), W_OK) != 0)
        return std::strerror(errno);
    return std::nullopt;
}

}  // namespace

THistoryStore::THistoryStore(std::string filePath, std::string passPhrase, Clock clock)
    : path_(std::move(filePath)), passPhrase_(std::move(passPhrase)), clock_(std::move(clock)) {
    // Text enciphered under an empty phrase could not be read back by
    // anyone holding the real one.
    if (passPhrase_.empty())
        passPhrase_ = DefaultHistoryPassPhrase();
}

THistoryStore::~THistoryStore() = default;

std::time_t THistoryStore::Now() const {
    return clock_ ? clock_() : std::time(nullptr);
}

std::string THistoryStore::HistoryPath() {
    std::string folder = support::ExpandFolderMacros("%*Personal%");
    // An unchanged macro means the folder is unknown; the empty path returned then makes
    // OpenHistory disable the history.
    if (folder.empty() || folder == "%*Personal%")
        return {};
    if (folder.back() != '/')
        folder += '/';
    folder += "Corvane";
    std::error_code ignored;
    // A failure to create the folder is ignored here; the path is returned anyway.
    std::filesystem::create_directories(folder, ignored);
    return folder + "/PreviewHistory.lmz";
}

void THistoryStore::OpenHistory() {
    notice_.clear();
    disabled_ = path_.empty();
    if (disabled_)
        return;
    // Said once here rather than at every report opened.
    if (const auto why = UnwritableFolder(path_)) {
        disabled_ = true;
        notice_ = "The history cannot be kept: its folder \"" +
                  std::filesystem::path(path_).parent_path().string() + "\" cannot be written (" +
                  *why + "). No history is kept in this session.";
        return;
    }
    try {
        Lock lock(path_, Lock::Mode::Exclusive, false, kWaitMs);
        // No file yet means nothing to check; the first add makes it.
        if (!lock.Exists())
            return;
        try {
            SqliteDb db(path_, kWaitMs);
            CheckHistoryFile(db);
            return;
        } catch (const ESqlite& e) {
            // Another program holding the file is no sign of damage.
            if (e.Code() == SQLITE_BUSY || e.Code() == SQLITE_LOCKED || e.Code() == SQLITE_NOMEM)
                return;
        } catch (const EHistory&) {
        }
        // Reached after any other SQLite failure or any EHistory from the check: the file is
        // treated as damaged.
        SetAside();
    } catch (const EFileUnopenable&) {
        SetAside();
    } catch (const std::exception&) {
        // Busy or out of resources: nothing is decided about the file now.
    }
}

void THistoryStore::SetAside() {
    // MoveFileAside gives the new name on success; without it the file is left untouched and the
    // session keeps no history.
    if (const auto aside = MoveFileAside(path_, Now())) {
        notice_ = "The history file could not be read; it was kept as \"" + FileNameOf(*aside) +
                  "\" and a new history was started.";
        return;
    }
    disabled_ = true;
    notice_ =
        "The history file could not be read and was left as it is; no history is kept "
        "in this session.";
}

std::vector<THistoryItem> THistoryStore::FillHistoryList() const {
    std::vector<THistoryItem> items;
    if (disabled_)
        return items;
    Lock lock(path_, Lock::Mode::Shared, false, kWaitMs);
    if (!lock.Exists())
        return items;
    SqliteDb db(path_, kWaitMs);
    if (!HasHistoryTable(db))
        return items;
    auto rows = db.Prepare(ListQuery(HasDigestTable(db)));
    while (rows.Step())
        items.push_back({std::to_string(rows.Int64(0)), rows.Text(1)});
    return items;
}

void THistoryStore::AddToHistory(const std::string& documentPath,
                                 const std::vector<std::string>& lines, int maxItems) {
    if (documentPath.empty() || disabled_)
        return;
    AddToHistory(
        documentPath, lines.size(), [&](size_t i) { return std::string_view(lines[i]); }, maxItems,
        Now());
}

// For example, 300 bytes in 10 lines count as 300 / 3 * 4 + 10 * 8 = 480 bytes.
bool THistoryStore::Fits(uint64_t textBytes, uint64_t lines) {
    // Each line stored is its Base64 (four bytes for every three, rounded
    // up) and a CR LF.
    return textBytes / 3 * 4 + lines * 8 <= kMostEntryBytes;
}

std::optional<std::string> THistoryStore::AddToHistory(
    const std::string& documentPath, size_t count,
    const std::function<std::string_view(size_t)>& line, int maxItems, std::time_t when,
    const std::function<bool()>& cancelled) {
    if (documentPath.empty() || disabled_)
        return std::nullopt;
    // The cipher keeps the length of a line and Base64 makes four of every
    // three bytes, so the stored size is known before anything is enciphered.
    // The same pass takes the digest that finds the lines when they are
    // stored already.
    uint64_t size = 0;
    HistoryDigest digest(passPhrase_);
    for (size_t i = 0; i < count; ++i) {
        // Cancellation is asked once every kLinesPerBatch lines, before any lock is taken.
        if (i % kLinesPerBatch == 0 && cancelled && cancelled())
            return std::nullopt;
        const std::string_view text = line(i);
        // A 5-byte line adds (5 + 2) / 3 * 4 + 2 = 10 and an empty line adds 2, so size is 0 only
        // when count is 0.
        size += (text.size() + 2) / 3 * 4 + 2;
        digest.AddLine(text);
    }
    // Refused before the lock, so an oversized document leaves the file untouched.
    if (size > kMostEntryBytes)
        throw EHistory("History file: the document is too large for the history");
    const std::string key = digest.Finish();
    const std::string descr = HistoryDescription(documentPath, when);
    TSecStrList cipher(passPhrase_);

    Lock lock(path_, Lock::Mode::Exclusive, true, kWaitMs);
    SqliteDb db(path_, kWaitMs);
    // Closing the connection without COMMIT rolls the transaction back.
    db.Exec("BEGIN IMMEDIATE");
    // Inside the transaction, so a rolled-back add also takes back any table it created.
    db.Exec(kCreateHistoryTable);
    CreateDigestTable(db);
    SeedRecordNumbers(db);
    std::optional<int64_t> stored;
    {
        // The join makes a side row match only while its History entry still exists.
        auto same = db.Prepare(
            "SELECT d.RECNO FROM HistoryDigest d JOIN History h ON h.RECNO = d.RECNO "
            "WHERE d.DIGEST = ?1 AND d.LINES = ?2 AND d.BYTES = ?3");
        same.Bind(1, key);
        same.Bind(2, static_cast<int64_t>(digest.Lines()));
        same.Bind(3, static_cast<int64_t>(digest.Bytes()));
        if (same.Step())
            stored = same.Int64(0);
    }
    int64_t recNo = 0;
    if (stored) {
        // That entry takes the place and the description a new one would
        // have; its text stays where it is.
        recNo = *stored;
        // The reused entry takes the sequence number a new entry would get. With seq at 7, reusing
        // entry 3 sets seq to 8 and entry 3's ORDERNO to 8, and the next new entry becomes 9.
        db.Exec("UPDATE sqlite_sequence SET seq = seq + 1 WHERE name = 'History'");
        auto reuse = db.Prepare(
            "UPDATE HistoryDigest SET DESCR = ?1, "
            "ORDERNO = (SELECT seq FROM sqlite_sequence WHERE name = 'History') "
            "WHERE RECNO = ?2");
        reuse.Bind(1, descr);
        reuse.Bind(2, recNo);
        reuse.Step();
    } else {
        // Room for the whole text first, filled in place a batch at a time.
        auto insert = db.Prepare("INSERT INTO History (DESCR, DATA) VALUES (?1, zeroblob(?2))");
        insert.Bind(1, descr);
        insert.Bind(2, static_cast<int64_t>(size));
        insert.Step();
        // The row this connection just inserted, so its RECNO.
        recNo = sqlite3_last_insert_rowid(db.Handle());
        auto remember = db.Prepare(
            "INSERT INTO HistoryDigest (RECNO, DIGEST, LINES, BYTES) VALUES (?1, ?2, ?3, ?4)");
        remember.Bind(1, recNo);
        remember.Bind(2, key);
        remember.Bind(3, static_cast<int64_t>(digest.Lines()));
        remember.Bind(4, static_cast<int64_t>(digest.Bytes()));
        remember.Step();
    }
    // Skipped when the lines were reused or when there are no lines to write.
    if (!stored && size > 0) {
        SqliteBlob blob(db, "History", "DATA", recNo);
        std::vector<std::string> batch;
        std::string bytes;
        // An int holds every offset because size is at most kMostEntryBytes.
        int offset = 0;
        for (size_t first = 0; first < count; first += kLinesPerBatch) {
            if (cancelled && cancelled())
                return std::nullopt;
            const size_t end = std::min(count, first + kLinesPerBatch);
            batch.clear();
            for (size_t i = first; i < end; ++i)
                batch.emplace_back(line(i));
            // The lines move into the cipher's list and back by swapping vectors, so none is
            // copied.
            cipher.Lines().swap(batch);
            cipher.EncryptAll();
            cipher.Lines().swap(batch);
            bytes.clear();
            for (const auto& text : batch) {
                bytes += text;
                bytes += "\r\n";
            }
            // The batches add up to the reserved size only while each enciphered line has the
            // length counted in the first pass.
            blob.Write(bytes, offset);
            offset += static_cast<int>(bytes.size());
        }
    }
    // Returning without COMMIT closes the connection and rolls the whole entry back.
    if (cancelled && cancelled())
        return std::nullopt;
    if (maxItems > 0) {
        // Entries sort by ORDERNO where a reuse set one, otherwise by RECNO. With maxItems 2 and
        // entries 1 (reused, ORDERNO 4), 2 and 3, entries 1 and 3 stay and entry 2 goes.
        auto trim = db.Prepare(
            "DELETE FROM History WHERE RECNO NOT IN (SELECT h.RECNO FROM History h "
            "LEFT JOIN HistoryDigest d ON d.RECNO = h.RECNO "
            "ORDER BY coalesce(d.ORDERNO, h.RECNO) DESC LIMIT ?1)");
        trim.Bind(1, static_cast<int64_t>(maxItems));
        trim.Step();
    }
    db.Exec("COMMIT");
    return std::to_string(recNo);
}

std::optional<std::vector<std::string>> THistoryStore::ReopenHistoryItem(const std::string& recNo) {
    const auto number = ParseRecNo(recNo);
    // A text that is not a number finds no entry, just as a disabled history does.
    if (disabled_ || !number)
        NotFound();
    std::string data;
    {
        Lock lock(path_, Lock::Mode::Shared, false, kWaitMs);
        if (!lock.Exists())
            NotFound();
        SqliteDb db(path_, kWaitMs);
        if (!HasHistoryTable(db))
            NotFound();
        auto row = db.Prepare("SELECT DATA FROM History WHERE RECNO = ?1");
        row.Bind(1, *number);
        if (!row.Step())
            NotFound();
        // DATA is read as stored; deciphering waits until the lock is released and the connection
        // is closed.
        data = row.Text(0);
    }
    TSecStrList list(passPhrase_);
    list.SetText(data);
    try {
        list.DecryptAll();
    } catch (const EBase64Error&) {
        return std::nullopt;
    }
    return std::move(list.Lines());
}

void THistoryStore::DeleteHistoryItem(const std::string& recNo) {
    const auto number = ParseRecNo(recNo);
    if (disabled_ || !number)
        NotFound();
    Lock lock(path_, Lock::Mode::Exclusive, false, kWaitMs);
    if (!lock.Exists())
        NotFound();
    int64_t left = 0;
    {
        SqliteDb db(path_, kWaitMs);
        db.Exec("BEGIN IMMEDIATE");
        if (!HasHistoryTable(db))
            NotFound();
        auto del = db.Prepare("DELETE FROM History WHERE RECNO = ?1");
        del.Bind(1, *number);
        del.Step();
        // No row changed means no such entry; the throw leaves the transaction uncommitted, so it
        // is rolled back on close.
        if (sqlite3_changes(db.Handle()) == 0)
            NotFound();
        // Counted inside the transaction, so the count matches what is committed.
        left = CountRecords(db);
        db.Exec("COMMIT");
    }
    // The lock is still held here while the connection is already closed, as RemoveFile requires.
    if (left == 0)
        RemoveFile();
}

void THistoryStore::ClearHistory() {
    if (disabled_)
        return;
    Lock lock(path_, Lock::Mode::Exclusive, false, kWaitMs);
    if (!lock.Exists())
        return;
    {
        SqliteDb db(path_, kWaitMs);
        db.Exec("BEGIN IMMEDIATE");
        if (HasHistoryTable(db))
            db.Exec("DELETE FROM History");
        db.Exec("COMMIT");
    }
    // The file goes even when it held no History table.
    RemoveFile();
}

void THistoryStore::SaveHistory() {
    if (disabled_)
        return;
    Lock lock(path_, Lock::Mode::Exclusive, false, kWaitMs);
    if (!lock.Exists())
        return;
    int64_t count = 0;
    {
        SqliteDb db(path_, kWaitMs);
        // The connection is closed before the empty file is removed.
        count = CountRecords(db);
    }
    if (count == 0)
        RemoveFile();
}

void THistoryStore::RemoveFile() {
    // Called with the lock held and the database closed.
    if (unlink(path_.c_str()) != 0 && errno != ENOENT)
        throw EHistory("History file: cannot remove the empty history file");
}

}  // namespace cvp::history
