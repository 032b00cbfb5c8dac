#pragma once
// A history file in a private folder, descriptions stamped by a clock that
// advances one second per entry, local time set to UTC.

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/stat.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "helpers/RunProgram.h"
#include "history/THistoryStore.h"

namespace cvp::history {

class HistoryFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        setenv("TZ", "UTC", 1);
        tzset();
        path_ = dir_.File("PreviewHistory.lmz");
    }

    // 2024-03-05 14:07:09 UTC, then one second later for every call.
    THistoryStore::Clock Clock() {
        return [this] { return next_++; };
    }
    std::unique_ptr<THistoryStore> NewStore() {
        return std::make_unique<THistoryStore>(path_, DefaultHistoryPassPhrase(), Clock());
    }

    bool FileExists() const { return std::filesystem::exists(path_); }

    // Runs one statement on the file with SQLite itself, outside the store.
    void Sql(const std::string& statement) const {
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(path_.c_str(), &db), SQLITE_OK);
        char* error = nullptr;
        const int rc = sqlite3_exec(db, statement.c_str(), nullptr, nullptr, &error);
        const std::string message = error ? error : "";
        sqlite3_free(error);
        sqlite3_close(db);
        ASSERT_EQ(rc, SQLITE_OK) << message;
    }

    static std::vector<std::string> Descriptions(const std::vector<THistoryItem>& items) {
        std::vector<std::string> out;
        for (const auto& item : items)
            out.push_back(item.Descr);
        return out;
    }

    std::time_t next_ = 1709647629;
    test::TempFolder dir_;
    std::string path_;
};

}  // namespace cvp::history
