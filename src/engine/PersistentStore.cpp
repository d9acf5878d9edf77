#include "engine/PersistentStore.h"

#include "engine/Log.h"
#include "engine/Trace.h"

#include <sqlite3.h>

#include <chrono>

namespace engine {

PersistentStore::PersistentStore() = default;

PersistentStore::PersistentStore(const std::filesystem::path& file) : path_(file) {
    if (OpenFile()) return;
    // Not a store we can read: keep the file for whoever wants to look at it, start afresh.
    Close();
    std::error_code ec;
    if (std::filesystem::exists(path_, ec)) {
        auto stamp = std::chrono::duration_cast<std::chrono::seconds>(
                         std::chrono::system_clock::now().time_since_epoch())
                         .count();
        auto aside = path_;
        aside += ".corrupt-" + std::to_string(stamp);
        std::filesystem::rename(path_, aside, ec);
        for (const char* suffix : {"-wal", "-shm"}) {
            auto side = path_;
            side += suffix;
            auto sideAside = aside;
            sideAside += suffix;
            std::error_code ec2;
            if (std::filesystem::exists(side, ec2)) std::filesystem::rename(side, sideAside, ec2);
        }
        if (ec) {
            Log::Errorf("Save file {} is not a valid store and could not be moved aside ({}); "
                        "playing without saving.",
                        path_.string(), ec.message());
            writeFailed_ = true;
            return;
        }
        Log::Errorf("Save file {} is not a valid store; moved it to {} and started with an empty store.",
                    path_.string(), aside.string());
    }
    values_.clear();
    if (!OpenFile()) {
        Close();
        Log::Errorf("Cannot create save file {}; progress is kept in memory for this run only.", path_.string());
        writeFailed_ = true;
    }
}

PersistentStore::~PersistentStore() { Close(); }

void PersistentStore::Close() {
    if (db_) sqlite3_close_v2(db_);
    db_ = nullptr;
}

bool PersistentStore::Exec(const char* sql) {
    char* err = nullptr;
    int rc = sqlite3_exec(db_, sql, nullptr, nullptr, &err);
    if (err) sqlite3_free(err);
    return rc == SQLITE_OK;
}

bool PersistentStore::OpenFile() {
    std::error_code ec;
    if (path_.has_parent_path()) std::filesystem::create_directories(path_.parent_path(), ec);
    bool existed = std::filesystem::exists(path_, ec);
    int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX;
    if (sqlite3_open_v2(path_.c_str(), &db_, flags, nullptr) != SQLITE_OK) {
        // A read-only directory or file still lets us read what was saved.
        Close();
        if (existed && sqlite3_open_v2(path_.c_str(), &db_, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
            sqlite3_stmt* st = nullptr;
            if (sqlite3_prepare_v2(db_, "SELECT key, value FROM store", -1, &st, nullptr) == SQLITE_OK) {
                while (sqlite3_step(st) == SQLITE_ROW)
                    values_[reinterpret_cast<const char*>(sqlite3_column_text(st, 0))] = sqlite3_column_int(st, 1);
                sqlite3_finalize(st);
                ReportWriteFailure("the save file is read-only");
                return true;
            }
            if (st) sqlite3_finalize(st);
        }
        return false;
    }
    sqlite3_busy_timeout(db_, 2000);
    // quick_check reads every page: a damaged or foreign file fails here rather than mid-game.
    sqlite3_stmt* st = nullptr;
    bool ok = sqlite3_prepare_v2(db_, "PRAGMA quick_check", -1, &st, nullptr) == SQLITE_OK &&
              sqlite3_step(st) == SQLITE_ROW &&
              std::string(reinterpret_cast<const char*>(sqlite3_column_text(st, 0))) == "ok";
    if (st) sqlite3_finalize(st);
    if (!ok) return false;
    // WAL keeps the last committed write intact if the process dies in the middle of the next one.
    Exec("PRAGMA journal_mode=WAL");
    Exec("PRAGMA synchronous=FULL");
    if (!Exec("CREATE TABLE IF NOT EXISTS store (key TEXT PRIMARY KEY NOT NULL, value INTEGER NOT NULL)")) {
        // A valid database we may not write to (read-only directory): read what is there.
        st = nullptr;
        if (sqlite3_prepare_v2(db_, "SELECT key, value FROM store", -1, &st, nullptr) != SQLITE_OK) {
            if (st) sqlite3_finalize(st);
            if (!existed) return false;
            // Readable database without our table, and no way to add it: treat as foreign.
            return false;
        }
        while (sqlite3_step(st) == SQLITE_ROW)
            values_[reinterpret_cast<const char*>(sqlite3_column_text(st, 0))] = sqlite3_column_int(st, 1);
        sqlite3_finalize(st);
        ReportWriteFailure(sqlite3_errmsg(db_));
        return true;
    }
    st = nullptr;
    if (sqlite3_prepare_v2(db_, "SELECT key, value FROM store", -1, &st, nullptr) != SQLITE_OK) {
        if (st) sqlite3_finalize(st);
        return false;
    }
    while (sqlite3_step(st) == SQLITE_ROW) {
        const unsigned char* k = sqlite3_column_text(st, 0);
        if (k) values_[reinterpret_cast<const char*>(k)] = sqlite3_column_int(st, 1);
    }
    sqlite3_finalize(st);
    return true;
}

void PersistentStore::ReportWriteFailure(const std::string& what) {
    if (writeFailed_) return;
    writeFailed_ = true;
    Log::Errorf("Cannot write save file {}: {}. Progress is kept in memory for this run only.", path_.string(), what);
}

int PersistentStore::GetInt(const std::string& key, int defaultValue) const {
    auto it = values_.find(key);
    return it == values_.end() ? defaultValue : it->second;
}

bool PersistentStore::HasKey(const std::string& key) const { return values_.count(key) > 0; }

void PersistentStore::SetInt(const std::string& key, int value) {
    values_[key] = value;
    if (Trace::Enabled()) Trace::Emit("store", {{"key", key}, {"value", value}});
    if (!db_ || writeFailed_) return;
    sqlite3_stmt* st = nullptr;
    int rc = sqlite3_prepare_v2(db_, "INSERT INTO store(key, value) VALUES(?1, ?2) "
                                     "ON CONFLICT(key) DO UPDATE SET value = excluded.value",
                                -1, &st, nullptr);
    if (rc == SQLITE_OK) {
        sqlite3_bind_text(st, 1, key.c_str(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
        sqlite3_bind_int(st, 2, value);
        rc = sqlite3_step(st);
    }
    if (st) sqlite3_finalize(st);
    if (rc != SQLITE_DONE) ReportWriteFailure(sqlite3_errmsg(db_));
}

void PersistentStore::DeleteKey(const std::string& key) {
    values_.erase(key);
    if (!db_ || writeFailed_) return;
    sqlite3_stmt* st = nullptr;
    int rc = sqlite3_prepare_v2(db_, "DELETE FROM store WHERE key = ?1", -1, &st, nullptr);
    if (rc == SQLITE_OK) {
        sqlite3_bind_text(st, 1, key.c_str(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
        rc = sqlite3_step(st);
    }
    if (st) sqlite3_finalize(st);
    if (rc != SQLITE_DONE) ReportWriteFailure(sqlite3_errmsg(db_));
}

} // namespace engine
