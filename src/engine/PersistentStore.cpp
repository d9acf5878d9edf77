#include "engine/PersistentStore.h"

#include "engine/BoundedFile.h"
#include "engine/Log.h"
#include "engine/Trace.h"

#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstring>

namespace engine {
namespace {

// Opening, and the last save before quitting, wait this long for another game's transaction to
// end. Writes made during play wait only a few milliseconds: a lock held elsewhere must not freeze
// the frame, and the write is tried again on the next frames instead.
constexpr int kBusyWaitMs = 2000;
constexpr int kFrameBusyWaitMs = 4;
// A purchase is one press in the menu: it may wait a little longer than a frame's write for a game
// sharing the save to finish its commit, never the seconds a launch may wait.
constexpr int kPurchaseBusyWaitMs = 50;
// A lock is said (log line, the player's notice) only once it has held this long: another game on
// the same save holds one for a moment at each of its writes.
constexpr double kQuietLockSeconds = 2.0;
constexpr double kFirstBackoff = 0.5; // seconds of real time, doubling up to kMaxBackoff
constexpr double kMaxBackoff = 8.0;
// How often (seconds of real time) a quiet store looks whether its file is still the one it opened.
constexpr double kIdentityCheckInterval = 1.0;

// A save is data another program may have written: nothing in its schema (a trigger, a view, a
// function an index or a default calls) may run when the game reads or writes it.
void Harden(sqlite3* db) {
    sqlite3_db_config(db, SQLITE_DBCONFIG_DEFENSIVE, 1, nullptr);
    sqlite3_db_config(db, SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0, nullptr);
    sqlite3_db_config(db, SQLITE_DBCONFIG_ENABLE_TRIGGER, 0, nullptr);
    sqlite3_db_config(db, SQLITE_DBCONFIG_ENABLE_VIEW, 0, nullptr);
}

// The connection's last error, with a write past the file-size limit (`ulimit -f`, which SQLite
// reports as an I/O error) counted as the full disk it is to the player.
int ErrorCode(sqlite3* db) {
    const int code = sqlite3_extended_errcode(db);
    if ((code & 0xff) == SQLITE_IOERR && sqlite3_system_errno(db) == EFBIG) return SQLITE_FULL;
    return code;
}

std::string ErrorText(sqlite3* db) {
    if ((sqlite3_extended_errcode(db) & 0xff) == SQLITE_IOERR && sqlite3_system_errno(db) == EFBIG)
        return "the file is at the size limit of this process";
    return sqlite3_errmsg(db);
}

// SQLite's type affinity rules, for the declared type of a column.
bool IntegerAffinity(const std::string& declared) {
    std::string t;
    for (char c : declared)
        t += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return t.find("INT") != std::string::npos;
}
bool TextAffinity(const std::string& declared) {
    std::string t;
    for (char c : declared)
        t += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return !IntegerAffinity(t) &&
           (t.find("CHAR") != std::string::npos || t.find("CLOB") != std::string::npos ||
            t.find("TEXT") != std::string::npos);
}

std::string ColumnText(sqlite3_stmt* st, int column) {
    const unsigned char* t = sqlite3_column_text(st, column);
    return t ? reinterpret_cast<const char*>(t) : "";
}

// Error codes that say the file's contents are not a store, as opposed to the file being out of
// reach for now (permissions, a lock held by another process, an I/O error).
bool MeansNotAStore(int code) {
    code &= 0xff;
    return code == SQLITE_NOTADB || code == SQLITE_CORRUPT || code == SQLITE_FORMAT;
}

// A free name beside the original: never replaces an earlier moved-aside file.
std::filesystem::path AsideName(const std::filesystem::path& original) {
    auto stamp =
        std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
            .count();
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

int64_t Clamp(int64_t v, int64_t lo, int64_t hi) {
    return std::min(std::max(v, lo), hi);
}

// The nearest integer a REAL stands for, held to what an integer column can keep.
int64_t NearestInteger(double d) {
    if (std::isnan(d)) return 0;
    if (d >= 9223372036854775807.0) return std::numeric_limits<int64_t>::max();
    if (d <= -9223372036854775808.0) return std::numeric_limits<int64_t>::min();
    return static_cast<int64_t>(std::llround(d));
}

double SteadySeconds() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

} // namespace

PersistentStore::PersistentStore() = default;

PersistentStore::PersistentStore(const std::filesystem::path& file) : path_(file) {
    Open(true);
}

PersistentStore::~PersistentStore() {
    SaveNow();
    Close();
}

bool PersistentStore::SaveNow() {
    if (path_.empty()) return true;
    if (!pending_.empty()) Flush(kBusyWaitMs, SteadySeconds());
    return pending_.empty();
}

std::string PersistentStore::FileUri(const std::filesystem::path& file) {
    static const char* kHex = "0123456789ABCDEF";
    std::string out = "file:";
    for (unsigned char c : file.string()) {
        const bool plain = std::isalnum(c) || c == '/' || c == '-' || c == '.' || c == '_' || c == '~';
        if (plain) {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += kHex[c >> 4];
            out += kHex[c & 15];
        }
    }
    return out;
}

void PersistentStore::Open(bool mayMoveAside) {
    const OpenResult first = OpenFile();
    if (first == OpenResult::Ok) return;
    Close();
    std::error_code ec;
    const bool existed = std::filesystem::exists(path_, ec) || std::filesystem::is_symlink(path_, ec);
    if (first == OpenResult::Unreachable && existed) {
        // A save we cannot reach is still a save: leave it alone, and try it again later.
        Failed(lastCode_, lastError_);
        return;
    }
    if (first == OpenResult::NotAStore && existed) {
        if (!mayMoveAside) {
            Failed(Problem::Other, "the file is not a valid store");
            return;
        }
        // Not a store: keep the file for whoever wants to look at it, start afresh.
        const auto aside = AsideName(path_);
        std::filesystem::rename(path_, aside, ec);
        if (ec) {
            failureLogged_ = true;
            problem_ = Problem::Other;
            Log::Errorf("Save file {} is not a valid store and could not be moved aside ({}); "
                        "playing without saving.",
                        path_.string(), ec.message());
            path_.clear(); // never write into another program's file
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
        Log::Errorf("Save file {} is not a valid store; moved it to {} and started with an empty store ({}).",
                    path_.string(), aside.string(), lastError_);
    }
    if (OpenFile() != OpenResult::Ok) {
        Close();
        Failed(lastCode_, "cannot create it (" + lastError_ + ")");
    }
}

void PersistentStore::Close() {
    if (db_) sqlite3_close_v2(db_);
    db_ = nullptr;
    readOnly_ = false;
}

bool PersistentStore::Exec(const char* sql) {
    char* err = nullptr;
    int rc = sqlite3_exec(db_, sql, nullptr, nullptr, &err);
    if (err) sqlite3_free(err);
    return rc == SQLITE_OK;
}

bool PersistentStore::ReadTable(Table& out) {
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db_, "SELECT key, value FROM store", -1, &st, nullptr) != SQLITE_OK) {
        if (st) sqlite3_finalize(st);
        return false;
    }
    out.clear();
    int rc;
    while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
        const unsigned char* k = sqlite3_column_text(st, 0);
        if (!k) continue;
        std::string key = reinterpret_cast<const char*>(k);
        switch (sqlite3_column_type(st, 1)) {
        case SQLITE_INTEGER:
            out[key] = sqlite3_column_int64(st, 1);
            break;
        case SQLITE_FLOAT: {
            const double d = sqlite3_column_double(st, 1);
            out[key] = NearestInteger(d);
            if (oddValuesLogged_.insert(key).second)
                Log::Warningf("Save file {}: \"{}\" holds {}, not an integer; it reads as {}", path_.string(),
                              key, d, out[key]);
            break;
        }
        default:
            // Text, a blob or nothing: not a number the game wrote. Reads as absent.
            if (oddValuesLogged_.insert(key).second)
                Log::Warningf("Save file {}: \"{}\" does not hold a number; it reads as 0", path_.string(),
                              key);
            break;
        }
    }
    sqlite3_finalize(st);
    return rc == SQLITE_DONE;
}

void PersistentStore::Refresh() {
    if (!db_) return;
    sqlite3_stmt* st = nullptr;
    int64_t version = -1;
    if (sqlite3_prepare_v2(db_, "PRAGMA data_version", -1, &st, nullptr) == SQLITE_OK &&
        sqlite3_step(st) == SQLITE_ROW)
        version = sqlite3_column_int64(st, 0);
    if (st) sqlite3_finalize(st);
    if (version < 0 || version == dataVersion_) return;
    Table fresh;
    if (ReadTable(fresh)) {
        disk_ = std::move(fresh);
        dataVersion_ = version;
    }
}

bool PersistentStore::OpenReadOnly() {
    // A WAL store can only be read where its side files exist or can be made; in a directory we
    // may not write to, "immutable" reads the main file as it was last checkpointed.
    if (!BoundedFile::NotRegular(path_).empty()) return false;
    const std::string uri = FileUri(path_);
    for (const std::string& name : {uri + "?mode=ro", uri + "?mode=ro&immutable=1"}) {
        Close();
        if (sqlite3_open_v2(name.c_str(), &db_, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr) != SQLITE_OK)
            continue;
        Harden(db_);
        if (IsForeign().empty() && ReadTable(disk_)) {
            readOnly_ = true;
            return true;
        }
    }
    Close();
    return false;
}

std::string PersistentStore::IsForeign() {
    sqlite3_stmt* st = nullptr;
    bool haveStore = false, otherTables = false;
    std::string storeType, storeSql;
    if (sqlite3_prepare_v2(db_,
                           "SELECT type, name, sql FROM sqlite_master WHERE type IN ('table', 'view') AND "
                           "name NOT LIKE 'sqlite\\_%' ESCAPE '\\'",
                           -1, &st, nullptr) == SQLITE_OK) {
        while (sqlite3_step(st) == SQLITE_ROW) {
            if (sqlite3_stricmp(ColumnText(st, 1).c_str(), "store") != 0) {
                otherTables = true;
                continue;
            }
            haveStore = true;
            storeType = ColumnText(st, 0);
            storeSql = ColumnText(st, 2);
        }
    }
    if (st) sqlite3_finalize(st);
    // Tables beside ours are a later build's and are left alone; without ours they are another
    // program's database, which is not ours to write into.
    if (!haveStore) return otherTables ? "it holds tables that are not the game's" : "";
    if (storeType != "table" || sqlite3_strnicmp(storeSql.c_str(), "CREATE VIRTUAL", 14) == 0)
        return "its \"store\" is a " + (storeType == "table" ? std::string("virtual table") : storeType);

    // Ours has a text key and integer values: any other shape reads back as nothing or takes no
    // write (a text value column, a key that is not unique, a column our writes cannot fill).
    bool key = false, value = false, fillable = true;
    if (sqlite3_prepare_v2(db_, "PRAGMA table_info(store)", -1, &st, nullptr) == SQLITE_OK) {
        while (sqlite3_step(st) == SQLITE_ROW) {
            const std::string name = ColumnText(st, 1), type = ColumnText(st, 2);
            if (sqlite3_stricmp(name.c_str(), "key") == 0)
                key = TextAffinity(type);
            else if (sqlite3_stricmp(name.c_str(), "value") == 0)
                value = IntegerAffinity(type);
            else if (sqlite3_column_int(st, 3) != 0 && sqlite3_column_type(st, 4) == SQLITE_NULL)
                fillable = false;
        }
    }
    if (st) sqlite3_finalize(st);
    if (!key || !value || !fillable)
        return "its \"store\" table is not the game's (a text key and integer values)";

    std::vector<std::string> uniqueIndexes;
    if (sqlite3_prepare_v2(db_, "PRAGMA index_list(store)", -1, &st, nullptr) == SQLITE_OK) {
        while (sqlite3_step(st) == SQLITE_ROW)
            if (sqlite3_column_int(st, 2) != 0 && sqlite3_column_int(st, 4) == 0)
                uniqueIndexes.push_back(ColumnText(st, 1));
    }
    if (st) sqlite3_finalize(st);
    bool uniqueKey = false;
    for (const std::string& index : uniqueIndexes) {
        if (sqlite3_prepare_v2(db_, "SELECT name FROM pragma_index_info(?1)", -1, &st, nullptr) !=
            SQLITE_OK) {
            if (st) sqlite3_finalize(st);
            break;
        }
        sqlite3_bind_text(st, 1, index.c_str(), static_cast<int>(index.size()), SQLITE_TRANSIENT);
        int columns = 0;
        bool onKey = false;
        while (sqlite3_step(st) == SQLITE_ROW) {
            ++columns;
            onKey = sqlite3_stricmp(ColumnText(st, 0).c_str(), "key") == 0;
        }
        sqlite3_finalize(st);
        uniqueKey |= columns == 1 && onKey;
    }
    return uniqueKey ? "" : "its \"store\" table has no unique key";
}

PersistentStore::OpenResult PersistentStore::OpenFile() {
    std::error_code ec;
    if (path_.has_parent_path()) std::filesystem::create_directories(path_.parent_path(), ec);
    for (const char* suffix : kSideSuffixes) {
        auto p = path_;
        p += suffix;
        if (std::string why = BoundedFile::NotRegular(p); !why.empty()) {
            lastError_ = p.filename().string() + " " + why;
            lastCode_ = SQLITE_CANTOPEN;
            return OpenResult::Unreachable;
        }
    }
    const bool existed = std::filesystem::exists(path_, ec);
    const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX;
    if (sqlite3_open_v2(path_.c_str(), &db_, flags, nullptr) != SQLITE_OK) {
        lastError_ = db_ ? ErrorText(db_) : "out of memory";
        lastCode_ = db_ ? ErrorCode(db_) : SQLITE_NOMEM;
        // A read-only file still lets us read what was saved.
        if (existed && OpenReadOnly()) {
            Failed(Problem::ReadOnly, "the save file is read-only");
            return OpenResult::Ok;
        }
        Close();
        return OpenResult::Unreachable;
    }
    Harden(db_);
    sqlite3_busy_timeout(db_, kBusyWaitMs);
    // quick_check reads every page: a damaged or foreign file fails here rather than mid-game.
    sqlite3_stmt* st = nullptr;
    int rc = sqlite3_prepare_v2(db_, "PRAGMA quick_check", -1, &st, nullptr);
    if (rc == SQLITE_OK) rc = sqlite3_step(st);
    const bool checked = rc == SQLITE_ROW;
    const bool ok = checked && std::string(reinterpret_cast<const char*>(sqlite3_column_text(st, 0))) == "ok";
    const int code = ErrorCode(db_);
    lastError_ = checked ? "damaged: " + ColumnText(st, 0) : ErrorText(db_);
    lastCode_ = code;
    if (st) sqlite3_finalize(st);
    if (!ok) {
        // quick_check answered with a list of problems, or the file is not a database at all.
        if (checked || MeansNotAStore(code)) return OpenResult::NotAStore;
        // Could not even be read this way (a WAL store in a directory we may not write to, a
        // lock): read it without writing if we can, and never call it corrupt.
        if (existed && OpenReadOnly()) {
            Failed(code, lastError_);
            return OpenResult::Ok;
        }
        return OpenResult::Unreachable;
    }
    // Another program's database, or a table of our name that is not ours, is not ours to write into.
    if (std::string why = IsForeign(); !why.empty()) {
        lastError_ = why;
        return OpenResult::NotAStore;
    }
#ifdef __EMSCRIPTEN__
    // A page is the only user of its files, and its in-memory file system has no shared memory
    // mapping to put WAL's index in: exclusive locking keeps that index in the heap.
    Exec("PRAGMA locking_mode=EXCLUSIVE");
#endif
    // WAL keeps the last committed write intact if the process dies in the middle of the next one.
    Exec("PRAGMA journal_mode=WAL");
    Exec("PRAGMA synchronous=FULL");
    if (!Exec("CREATE TABLE IF NOT EXISTS store (key TEXT PRIMARY KEY NOT NULL, value INTEGER NOT NULL)")) {
        const int createCode = ErrorCode(db_);
        lastError_ = ErrorText(db_);
        lastCode_ = createCode;
        // A valid database we may not write to (read-only directory): read what is there.
        if (ReadTable(disk_)) {
            Failed(createCode, lastError_);
            readOnly_ = true;
            return OpenResult::Ok;
        }
        // Readable database without our table, and no way to add it.
        return MeansNotAStore(createCode) ? OpenResult::NotAStore : OpenResult::Unreachable;
    }
    if (!ReadTable(disk_)) {
        const int readCode = ErrorCode(db_);
        lastError_ = ErrorText(db_);
        lastCode_ = readCode;
        return MeansNotAStore(readCode) ? OpenResult::NotAStore : OpenResult::Unreachable;
    }
    dataVersion_ = -1;
    Refresh();
    NoteIdentity();
    return OpenResult::Ok;
}

void PersistentStore::FailedWrite(int code, const std::string& what, double now) {
    const int primary = code & 0xff;
    if ((primary == SQLITE_BUSY || primary == SQLITE_LOCKED) && problem_ == Problem::None) {
        // Held elsewhere for a moment, most likely: tried again on the next frame, unsaid.
        if (lockedSince_ < 0) lockedSince_ = now;
        if (now - lockedSince_ < kQuietLockSeconds) {
            nextRetry_ = 0;
            return;
        }
    }
    Failed(code, what);
}

void PersistentStore::Failed(int code, const std::string& what) {
    Problem p = Problem::Other;
    switch (code & 0xff) {
    case SQLITE_FULL:
        p = Problem::DiskFull;
        break;
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        p = Problem::Locked;
        break;
    case SQLITE_READONLY:
    case SQLITE_PERM:
    case SQLITE_AUTH:
        p = Problem::ReadOnly;
        break;
    case SQLITE_CANTOPEN:
        if (::access(path_.parent_path().c_str(), W_OK) != 0) p = Problem::ReadOnly;
        break;
    default:
        break;
    }
    Failed(p, what);
}

void PersistentStore::Failed(Problem problem, const std::string& what) {
    problem_ = problem;
    backoff_ = backoff_ <= 0 ? kFirstBackoff : std::min(backoff_ * 2, kMaxBackoff);
    nextRetry_ = SteadySeconds() + backoff_;
    if (failureLogged_) return;
    failureLogged_ = true;
    Log::Errorf(
        "Cannot use save file {}: {}; progress is kept in memory and saved as soon as the file can be "
        "written.",
        path_.string(), what);
}

void PersistentStore::Recovered() {
    if (problem_ != Problem::None) Log::Infof("Progress is being kept again in {}", path_.string());
    problem_ = Problem::None;
    lockedSince_ = -1;
    failureLogged_ = false;
    backoff_ = 0;
}

std::optional<int64_t> PersistentStore::Apply(const Op& op, std::optional<int64_t> value) {
    switch (op.kind) {
    case Op::Kind::Set:
        return op.value;
    case Op::Kind::Delete:
        return std::nullopt;
    case Op::Kind::Add: {
        int64_t sum;
        const int64_t base = Clamp(value.value_or(0), op.lo, op.hi);
        if (__builtin_add_overflow(base, op.value, &sum))
            sum = op.value > 0 ? std::numeric_limits<int64_t>::max() : std::numeric_limits<int64_t>::min();
        return Clamp(sum, op.lo, op.hi);
    }
    case Op::Kind::Max:
        return value ? std::max(*value, op.value) : op.value;
    }
    return value;
}

std::optional<int64_t> PersistentStore::View(const std::string& key) const {
    std::optional<int64_t> v;
    if (auto it = disk_.find(key); it != disk_.end()) v = it->second;
    if (auto it = pending_.find(key); it != pending_.end())
        for (const Op& op : it->second)
            v = Apply(op, v);
    return v;
}

int64_t PersistentStore::GetInt(const std::string& key, int64_t defaultValue) {
    Refresh();
    return View(key).value_or(defaultValue);
}

int64_t PersistentStore::GetInRange(const std::string& key, int64_t lo, int64_t hi) {
    const int64_t v = GetInt(key);
    const int64_t held = Clamp(v, lo, hi);
    if (held != v && rangeLogged_.insert(key).second)
        Log::Warningf("Stored \"{}\" is {}, outside what the game counts ({} to {}); it reads as {}", key, v,
                      lo, hi, held);
    return held;
}

bool PersistentStore::HasKey(const std::string& key) {
    Refresh();
    return View(key).has_value();
}

void PersistentStore::SetInt(const std::string& key, int64_t value) {
    Record(key, {Op::Kind::Set, value});
}

int64_t PersistentStore::AddInt(const std::string& key, int64_t delta, int64_t lo, int64_t hi) {
    return Record(key, {Op::Kind::Add, delta, lo, hi});
}

int64_t PersistentStore::MaxInt(const std::string& key, int64_t value) {
    return Record(key, {Op::Kind::Max, value});
}

void PersistentStore::DeleteKey(const std::string& key) {
    Record(key, {Op::Kind::Delete});
}

int64_t PersistentStore::Record(const std::string& key, Op op) {
    Refresh();
    auto& ops = pending_[key];
    // Writes held through a long failure fold into one per key, so the list stays short.
    const bool absolute = op.kind == Op::Kind::Set || op.kind == Op::Kind::Delete;
    if (absolute) {
        ops.assign(1, op);
    } else if (!ops.empty() && (ops.front().kind == Op::Kind::Set || ops.front().kind == Op::Kind::Delete)) {
        std::optional<int64_t> v;
        for (const Op& o : ops)
            v = Apply(o, v);
        v = Apply(op, v);
        ops.assign(1, v ? Op{Op::Kind::Set, *v} : Op{Op::Kind::Delete});
    } else if (!ops.empty() && ops.back().kind == Op::Kind::Max && op.kind == Op::Kind::Max) {
        ops.back().value = std::max(ops.back().value, op.value);
    } else if (!ops.empty() && ops.back().kind == Op::Kind::Add && op.kind == Op::Kind::Add &&
               ops.back().lo == op.lo && ops.back().hi == op.hi &&
               (ops.back().value >= 0) == (op.value >= 0)) {
        int64_t sum;
        if (__builtin_add_overflow(ops.back().value, op.value, &sum))
            sum = op.value >= 0 ? std::numeric_limits<int64_t>::max() : std::numeric_limits<int64_t>::min();
        ops.back().value = sum;
    } else {
        ops.push_back(op);
    }
    const std::optional<int64_t> value = View(key);
    if (path_.empty()) {
        // Memory only: nothing further to wait for.
        disk_.erase(key);
        if (value) disk_[key] = *value;
        pending_.erase(key);
        if (value && Trace::Enabled()) Trace::Emit("store", {{"key", key}, {"value", *value}});
        return value.value_or(0);
    }
    Flush(kFrameBusyWaitMs, SteadySeconds());
    return View(key).value_or(0);
}

void PersistentStore::Poll() {
    Poll(SteadySeconds());
}

void PersistentStore::Poll(double now) {
    if (path_.empty()) return;
    if (now >= nextIdentityCheck_) {
        nextIdentityCheck_ = now + kIdentityCheckInterval;
        if (FileWasLost()) LoseFile();
    }
    if (pending_.empty() && problem_ == Problem::None) return;
    if (now < nextRetry_) return;
    Flush(kFrameBusyWaitMs, now);
}

std::optional<PersistentStore::FileId> PersistentStore::IdentityOf(const std::filesystem::path& file) {
    struct stat st {};
    if (::stat(file.c_str(), &st) != 0) return std::nullopt;
    return FileId{st.st_dev, st.st_ino};
}

void PersistentStore::NoteIdentity() {
#ifndef __EMSCRIPTEN__ // a page's files live in its own memory; nobody else can take them away
    for (size_t i = 0; i < kSideSuffixes.size(); ++i) {
        auto p = path_;
        p += kSideSuffixes[i];
        identity_[i] = IdentityOf(p);
    }
#endif
}

bool PersistentStore::FileWasLost() const {
    if (!identity_[0] || !db_ || readOnly_) return false;
    struct stat st {};
    if (::stat(path_.c_str(), &st) != 0) return errno == ENOENT || errno == ENOTDIR;
    return FileId{st.st_dev, st.st_ino} != *identity_[0];
}

void PersistentStore::LoseFile() {
    // The connection would go on writing to a file nobody can open again. What it held is the
    // player's progress: carried into the file that is there now, or into a new one.
    for (const auto& [key, value] : disk_)
        carried_.emplace(key, value);
    Close();
    // SQLite leaves the lost file's write-ahead log behind when its file was renamed or removed;
    // read with the file that is there now, its pages would be laid over that file's own.
    for (size_t i = 1; i < kSideSuffixes.size(); ++i) {
        auto p = path_;
        p += kSideSuffixes[i];
        std::error_code ec;
        if (identity_[i] && IdentityOf(p) == identity_[i]) std::filesystem::remove(p, ec);
    }
    identity_ = {};
    Failed(Problem::Other, "it was deleted or replaced while the game ran");
}

void PersistentStore::CarryOver() {
    for (const auto& [key, value] : carried_) {
        if (disk_.count(key)) continue; // the file there now has its own value: ours go on top
        auto& ops = pending_[key];
        ops.insert(ops.begin(), Op{Op::Kind::Set, value});
    }
    carried_.clear();
}

bool PersistentStore::Flush(int busyWaitMs, double now) {
    if (path_.empty()) return true;
    if (FileWasLost()) LoseFile();
    if (!db_ || readOnly_) {
        // Opened for reading, or not at all: the file may have become writable.
        Close();
        if (OpenFile() != OpenResult::Ok || readOnly_) {
            Close();
            if (!db_) OpenReadOnly(); // keep reading what was saved
            FailedWrite(lastCode_, lastError_, now);
            return false;
        }
        CarryOver();
    }
    if (pending_.empty()) {
        Recovered();
        return true;
    }
    sqlite3_busy_timeout(db_, busyWaitMs);
    Table fresh;
    bool ok = Exec("BEGIN IMMEDIATE") && ReadTable(fresh);
    std::vector<std::pair<std::string, int64_t>> written;
    for (auto it = pending_.begin(); ok && it != pending_.end(); ++it) {
        std::optional<int64_t> v;
        if (auto f = fresh.find(it->first); f != fresh.end()) v = f->second;
        for (const Op& op : it->second)
            v = Apply(op, v);
        sqlite3_stmt* st = nullptr;
        const char* sql = v ? "INSERT INTO store(key, value) VALUES(?1, ?2) "
                              "ON CONFLICT(key) DO UPDATE SET value = excluded.value"
                            : "DELETE FROM store WHERE key = ?1";
        int rc = sqlite3_prepare_v2(db_, sql, -1, &st, nullptr);
        if (rc == SQLITE_OK) {
            sqlite3_bind_text(st, 1, it->first.c_str(), static_cast<int>(it->first.size()), SQLITE_TRANSIENT);
            if (v) sqlite3_bind_int64(st, 2, *v);
            rc = sqlite3_step(st);
        }
        if (st) sqlite3_finalize(st);
        ok = rc == SQLITE_DONE;
        if (v) {
            fresh[it->first] = *v;
            written.emplace_back(it->first, *v);
        } else {
            fresh.erase(it->first);
        }
    }
    ok = ok && Exec("COMMIT");
    if (!ok) {
        const int code = ErrorCode(db_);
        const std::string what = ErrorText(db_);
        if (!sqlite3_get_autocommit(db_)) Exec("ROLLBACK");
        sqlite3_busy_timeout(db_, kBusyWaitMs);
        FailedWrite(code, what, now);
        return false;
    }
    sqlite3_busy_timeout(db_, kBusyWaitMs);
    disk_ = std::move(fresh);
    pending_.clear();
    dataVersion_ = -1;
    Refresh();
    Recovered();
    if (onCommitted) onCommitted();
    // The trace record comes after the commit: a record in the trace is a write the store has
    // acknowledged, which is what the save-durability check holds a killed run to.
    if (Trace::Enabled())
        for (const auto& [key, value] : written)
            Trace::Emit("store", {{"key", key}, {"value", value}});
    return true;
}

bool PersistentStore::WriteValue(const std::string& key, int64_t value) {
    sqlite3_stmt* st = nullptr;
    int rc = sqlite3_prepare_v2(db_,
                                "INSERT INTO store(key, value) VALUES(?1, ?2) "
                                "ON CONFLICT(key) DO UPDATE SET value = excluded.value",
                                -1, &st, nullptr);
    if (rc == SQLITE_OK) {
        sqlite3_bind_text(st, 1, key.c_str(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
        sqlite3_bind_int64(st, 2, value);
        rc = sqlite3_step(st);
    }
    if (st) sqlite3_finalize(st);
    return rc == SQLITE_DONE;
}

PersistentStore::Purchase PersistentStore::Buy(const std::string& coinsKey, int64_t price,
                                               const std::string& itemKey) {
    if (price < 0) {
        // A price that would pay the player is a fault of the caller, never a sale.
        Log::Errorf("Refused a purchase of \"{}\" at a negative price ({})", itemKey, price);
        return Purchase::NotEnough;
    }
    if (path_.empty()) {
        const std::optional<int64_t> owned = View(itemKey);
        if (owned && *owned != 0) return Purchase::AlreadyOwned;
        const int64_t coins = View(coinsKey).value_or(0);
        if (coins < price) return Purchase::NotEnough;
        SetInt(coinsKey, coins - price);
        SetInt(itemKey, 1);
        return Purchase::Bought;
    }
    // Coins earned while the disk was out of reach must be on it before they are spent; this also
    // opens the file again when it was read-only.
    Refresh();
    if (!Flush(kPurchaseBusyWaitMs, SteadySeconds())) return Purchase::NotSaved;

    Table fresh;
    sqlite3_busy_timeout(db_, kPurchaseBusyWaitMs);
    bool ok = Exec("BEGIN IMMEDIATE") && ReadTable(fresh);
    Purchase result = Purchase::Bought;
    int64_t left = 0;
    if (ok) {
        const auto owned = fresh.find(itemKey);
        const auto coins = fresh.find(coinsKey);
        const int64_t have = coins == fresh.end() ? 0 : coins->second;
        if (owned != fresh.end() && owned->second != 0) {
            result = Purchase::AlreadyOwned;
        } else if (have < price) {
            result = Purchase::NotEnough;
        } else {
            left = have - price;
            // Both rows or neither: a failure between them rolls the coins back too.
            ok = WriteValue(coinsKey, left) && WriteValue(itemKey, 1) && Exec("COMMIT");
        }
    }
    sqlite3_busy_timeout(db_, kBusyWaitMs);
    if (!ok) {
        const int code = sqlite3_extended_errcode(db_);
        const std::string what = sqlite3_errmsg(db_);
        if (!sqlite3_get_autocommit(db_)) Exec("ROLLBACK");
        FailedWrite(code, what, SteadySeconds());
        return Purchase::NotSaved;
    }
    if (result != Purchase::Bought) {
        Exec("ROLLBACK");
    } else {
        fresh[coinsKey] = left;
        fresh[itemKey] = 1;
    }
    disk_ = std::move(fresh);
    dataVersion_ = -1;
    Refresh();
    if (result != Purchase::Bought) return result;
    Recovered();
    if (onCommitted) onCommitted();
    if (Trace::Enabled()) {
        Trace::Emit("store", {{"key", coinsKey}, {"value", left}});
        Trace::Emit("store", {{"key", itemKey}, {"value", int64_t{1}}});
    }
    return result;
}

} // namespace engine
