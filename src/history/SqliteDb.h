#pragma once
// A thin owner of one SQLite connection and its statements. Every failure
// becomes an ESqlite carrying SQLite's result code and a one-line message.

#include <sqlite3.h>

#include <cstdint>
#include <string>
#include <string_view>

#include "history/EHistory.h"

namespace cvp::history {

class ESqlite : public EHistory {
public:
    ESqlite(int code, const std::string& message) : EHistory(message), code_(code) {}
    // The primary result code (SQLITE_BUSY, SQLITE_NOTADB, ...).
    int Code() const { return code_ & 0xFF; }

private:
    int code_;
};

class SqliteStatement;

class SqliteDb {
public:
    // Opens an existing file for reading and writing; never creates one.
    explicit SqliteDb(const std::string& path, int busyTimeoutMs);
    ~SqliteDb();
    SqliteDb(const SqliteDb&) = delete;
    SqliteDb& operator=(const SqliteDb&) = delete;

    void Exec(const char* sql);
    SqliteStatement Prepare(const char* sql);
    sqlite3* Handle() const { return db_; }
    [[noreturn]] void Fail(int code) const;

private:
    sqlite3* db_ = nullptr;
};

class SqliteStatement {
public:
    SqliteStatement(SqliteDb& db, const char* sql);
    ~SqliteStatement();
    SqliteStatement(const SqliteStatement&) = delete;
    SqliteStatement& operator=(const SqliteStatement&) = delete;
    SqliteStatement(SqliteStatement&& other) noexcept;
    SqliteStatement& operator=(SqliteStatement&&) = delete;

    void Bind(int index, int64_t value);
    void Bind(int index, std::string_view text);
    // True while there is a row to read.
    bool Step();
    int64_t Int64(int column) const;
    // The column's bytes as stored.
    std::string Text(int column) const;

private:
    SqliteDb* db_;
    sqlite3_stmt* stmt_ = nullptr;
};

// Writes into a stored value in place, without reading or holding all of it.
class SqliteBlob {
public:
    SqliteBlob(SqliteDb& db, const char* table, const char* column, int64_t row);
    ~SqliteBlob();
    SqliteBlob(const SqliteBlob&) = delete;
    SqliteBlob& operator=(const SqliteBlob&) = delete;

    void Write(std::string_view bytes, int offset);

private:
    SqliteDb* db_;
    sqlite3_blob* blob_ = nullptr;
};

}  // namespace cvp::history
