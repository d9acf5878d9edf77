#include "engine/PersistentStore.h"

#include "engine/Log.h"
#include "engine/Trace.h"

#include <sqlite3.h>

#include <chrono>

namespace engine {
namespace {

// Error codes that say the file's contents are not a store, as opposed to the file being out of
// reach for now (permissions, a lock held by another process, an I/O error).
bool MeansNotAStore(int code) {
    code &= 0xff;
    return code == SQLITE_NOTADB || code == SQLITE_CORRUPT || code == SQLITE_FORMAT;
}

// A free name beside the original: never replaces an earlier moved-aside file.
std::filesystem::path AsideName(const std::filesystem::path& original) {
    auto stamp =
        std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
    auto base = original;
    base += ".corrupt-" + std::to_string(stamp);
    std::error_code ec;
    auto candidate = base;
    for (int n = 2; std::filesystem::exists(candidate, ec) || ec; ++n) {
        candidate = base;
        candidate += "-" + std::to_string(n);
    }
    return candidate;
}

} // namespace

PersistentStore::PersistentStore() = default;

PersistentStore::PersistentStore(const std::filesystem::path& file) : path_(file) {
    const OpenResult first = OpenFile();
    if (first == OpenResult::Ok) return;
    Close();
    values_.clear();
    std::error_code ec;
    const bool existed = std::filesystem::exists(path_, ec);
    if (first == OpenResult::Unreachable && existed) {
        // A save we cannot reach is still a save: leave it alone for the next run.
        Log::Errorf("Cannot open save file {} ({}); progress is kept in memory for this run only.", path_.string(),
                    lastError_);
        writeFailed_ = true;
        return;
    }
    if (first == OpenResult::NotAStore && existed) {
        // Not a store: keep the file for whoever wants to look at it, start afresh.
        const auto aside = AsideName(path_);
        std::filesystem::rename(path_, aside, ec);
        if (ec) {
            Log::Errorf("Save file {} is not a valid store and could not be moved aside ({}); "
                        "playing without saving.",
                        path_.string(), ec.message());
            writeFailed_ = true;
            return;
        }
        for (const char* suffix : {"-wal", "-shm"}) {
            auto side = path_;
            side += suffix;
            auto sideAside = aside;
            sideAside += suffix;
            std::error_code ec2;
            if (std::filesystem::exists(side, ec2)) std::filesystem::rename(side, sideAside, ec2);
        }
        Log::Errorf("Save file {} is not a valid store; moved it to {} and started with an empty store.",
                    path_.string(), aside.string());
    }
    if (OpenFile() != OpenResult::Ok) {
        Close();
        values_.clear();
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

bool PersistentStore::ReadAll() {
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db_, "SELECT key, value FROM store", -1, &st, nullptr) != SQLITE_OK) {
        if (st) sqlite3_finalize(st);
        return false;
    }
    int rc;
    while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
        const unsigned char* k = sqlite3_column_text(st, 0);
        if (k) values_[reinterpret_cast<const char*>(k)] = sqlite3_column_int(st, 1);
    }
    sqlite3_finalize(st);
    return rc == SQLITE_DONE;
}

bool PersistentStore::OpenReadOnly() {
    // A WAL store can only be read where its side files exist or can be made; in a directory we
    // may not write to, "immutable" reads the main file as it was last checkpointed.
    const std::string uri = "file:" + path_.string();
    for (const std::string& name : {uri + "?mode=ro", uri + "?mode=ro&immutable=1"}) {
        Close();
        values_.clear();
        if (sqlite3_open_v2(name.c_str(), &db_, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr) == SQLITE_OK &&
            ReadAll())
            return true;
    }
    Close();
    values_.clear();
    return false;
}

PersistentStore::OpenResult PersistentStore::OpenFile() {
    std::error_code ec;
    if (path_.has_parent_path()) std::filesystem::create_directories(path_.parent_path(), ec);
    const bool existed = std::filesystem::exists(path_, ec);
    const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX;
    if (sqlite3_open_v2(path_.c_str(), &db_, flags, nullptr) != SQLITE_OK) {
        lastError_ = db_ ? sqlite3_errmsg(db_) : "out of memory";
        // A read-only file still lets us read what was saved.
        if (existed && OpenReadOnly()) {
            ReportWriteFailure("the save file is read-only");
            return OpenResult::Ok;
        }
        Close();
        return OpenResult::Unreachable;
    }
    sqlite3_busy_timeout(db_, 2000);
    // quick_check reads every page: a damaged or foreign file fails here rather than mid-game.
    sqlite3_stmt* st = nullptr;
    int rc = sqlite3_prepare_v2(db_, "PRAGMA quick_check", -1, &st, nullptr);
    if (rc == SQLITE_OK) rc = sqlite3_step(st);
    const bool checked = rc == SQLITE_ROW;
    const bool ok = checked && std::string(reinterpret_cast<const char*>(sqlite3_column_text(st, 0))) == "ok";
    const int code = sqlite3_extended_errcode(db_);
    lastError_ = sqlite3_errmsg(db_);
    if (st) sqlite3_finalize(st);
    if (!ok) {
        // quick_check answered with a list of problems, or the file is not a database at all.
        if (checked || MeansNotAStore(code)) return OpenResult::NotAStore;
        // Could not even be read this way (a WAL store in a directory we may not write to, a
        // lock): read it without writing if we can, and never call it corrupt.
        if (existed && OpenReadOnly()) {
            ReportWriteFailure(lastError_);
            return OpenResult::Ok;
        }
        return OpenResult::Unreachable;
    }
    // WAL keeps the last committed write intact if the process dies in the middle of the next one.
    Exec("PRAGMA journal_mode=WAL");
    Exec("PRAGMA synchronous=FULL");
    if (!Exec("CREATE TABLE IF NOT EXISTS store (key TEXT PRIMARY KEY NOT NULL, value INTEGER NOT NULL)")) {
        const int createCode = sqlite3_extended_errcode(db_);
        lastError_ = sqlite3_errmsg(db_);
        // A valid database we may not write to (read-only directory): read what is there.
        if (ReadAll()) {
            ReportWriteFailure(lastError_);
            return OpenResult::Ok;
        }
        // Readable database without our table, and no way to add it.
        return MeansNotAStore(createCode) ? OpenResult::NotAStore : OpenResult::Unreachable;
    }
    if (!ReadAll()) {
        const int readCode = sqlite3_extended_errcode(db_);
        lastError_ = sqlite3_errmsg(db_);
        return MeansNotAStore(readCode) ? OpenResult::NotAStore : OpenResult::Unreachable;
    }
    return OpenResult::Ok;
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
    // The trace record comes after the commit: a record in the trace is a write the store has
    // acknowledged, which is what the save-durability check holds a killed run to.
    WriteValue(key, value);
    if (Trace::Enabled()) Trace::Emit("store", {{"key", key}, {"value", value}});
}

void PersistentStore::WriteValue(const std::string& key, int value) {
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
