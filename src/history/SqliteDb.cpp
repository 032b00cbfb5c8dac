/*
 * Wraps one SQLite connection, its prepared statements and in-place blob writes so that every
 * result other than success becomes an ESqlite, thrown through SqliteDb::Fail with the
 * connection's latest error message. Statements and blobs keep a pointer to their SqliteDb for
 * that, so the connection has to outlive them. Each handle is released in its owner's destructor.
 * A moved-from statement holds a null handle, which sqlite3_finalize accepts.
 */
#include "history/SqliteDb.h"

namespace cvp::history {

SqliteDb::SqliteDb(const std::string& path, int busyTimeoutMs) {
    const int rc = sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READWRITE, nullptr);
    if (rc != SQLITE_OK) {
        // A failed open may still hand back a handle that carries the error text; without one, the
        // text comes from the result code alone. The handle is closed here because a constructor
        // that throws never reaches the destructor.
        const std::string message = db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(rc);
        sqlite3_close(db_);
        db_ = nullptr;
        throw ESqlite(rc, "History file: " + message);
    }
    // ESqlite keeps the extended code; Code() masks it back to the primary one, so
    // SQLITE_BUSY_SNAPSHOT still compares equal to SQLITE_BUSY.
    sqlite3_extended_result_codes(db_, 1);
    // A lock held by another connection is retried for up to busyTimeoutMs before SQLITE_BUSY
    // comes back.
    sqlite3_busy_timeout(db_, busyTimeoutMs);
}

SqliteDb::~SqliteDb() {
    // The _v2 close leaves the connection open until its remaining statements and blobs are
    // finalized, rather than failing.
    sqlite3_close_v2(db_);
}

void SqliteDb::Fail(int code) const {
    throw ESqlite(code, std::string("History file: ") + sqlite3_errmsg(db_));
}

void SqliteDb::Exec(const char* sql) {
    const int rc = sqlite3_exec(db_, sql, nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK)
        Fail(rc);
}

SqliteStatement SqliteDb::Prepare(const char* sql) {
    return SqliteStatement(*this, sql);
}

SqliteStatement::SqliteStatement(SqliteDb& db, const char* sql) : db_(&db) {
    const int rc = sqlite3_prepare_v2(db.Handle(), sql, -1, &stmt_, nullptr);
    if (rc != SQLITE_OK)
        db.Fail(rc);
}

SqliteStatement::~SqliteStatement() {
    sqlite3_finalize(stmt_);
}

SqliteStatement::SqliteStatement(SqliteStatement&& other) noexcept
    : db_(other.db_), stmt_(other.stmt_) {
    other.stmt_ = nullptr;
}

void SqliteStatement::Bind(int index, int64_t value) {
    const int rc = sqlite3_bind_int64(stmt_, index, value);
    if (rc != SQLITE_OK)
        db_->Fail(rc);
}

void SqliteStatement::Bind(int index, std::string_view text) {
    // Bound with an explicit length: the bytes go in unchanged, NULs included.
    // A null pointer would bind SQL NULL; an empty text stays a text.
    const char* data = text.data() ? text.data() : "";
    const int rc =
        sqlite3_bind_text64(stmt_, index, data, text.size(), SQLITE_TRANSIENT, SQLITE_UTF8);
    if (rc != SQLITE_OK)
        db_->Fail(rc);
}

bool SqliteStatement::Step() {
    const int rc = sqlite3_step(stmt_);
    if (rc == SQLITE_ROW)
        return true;
    if (rc == SQLITE_DONE)
        return false;
    // Fail never returns, so no value is needed after it.
    db_->Fail(rc);
}

int64_t SqliteStatement::Int64(int column) const {
    return sqlite3_column_int64(stmt_, column);
}

std::string SqliteStatement::Text(int column) const {
    const auto* bytes = sqlite3_column_text(stmt_, column);
    const int size = sqlite3_column_bytes(stmt_, column);
    // A NULL column and an empty text both give an empty string.
    if (!bytes || size <= 0)
        return {};
    return std::string(reinterpret_cast<const char*>(bytes), static_cast<size_t>(size));
}

SqliteBlob::SqliteBlob(SqliteDb& db, const char* table, const char* column, int64_t row)
    : db_(&db) {
    // The trailing 1 opens the value for writing, in the "main" database only.
    const int rc = sqlite3_blob_open(db.Handle(), "main", table, column, row, 1, &blob_);
    if (rc != SQLITE_OK) {
        sqlite3_blob_close(blob_);
        blob_ = nullptr;
        db.Fail(rc);
    }
}

SqliteBlob::~SqliteBlob() {
    sqlite3_blob_close(blob_);
}

void SqliteBlob::Write(std::string_view bytes, int offset) {
    // A blob write cannot change the value's size: bytes reaching past its end fail with an error,
    // so the room has to be reserved first.
    const int rc = sqlite3_blob_write(blob_, bytes.data(), static_cast<int>(bytes.size()), offset);
    if (rc != SQLITE_OK)
        db_->Fail(rc);
}

}  // namespace cvp::history
