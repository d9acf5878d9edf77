#pragma once
#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <limits>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <sys/types.h>
#include <utility>
#include <vector>

struct sqlite3;

namespace engine {

// Integers by key, kept in SQLite (WAL mode). Every write is its own committed transaction, so a
// value that a write returned from survives the process being killed. A file that is not a valid
// store (damaged, or another program's database) is moved aside (never deleted) and the game
// starts empty.
//
// Another game on the same file never loses this one's progress, nor this one the other's:
// additions and maxima are applied to the value on disk inside the write's transaction, and a
// read first takes in whatever the other game committed since.
//
// A write that fails (a lock held elsewhere, a full disk, a read-only directory) is logged once
// and kept in memory; it is tried again with the next write and on a short backoff in real time
// (Poll), so the latest values reach the disk as soon as it can take them. problem() says why
// progress is not being kept, for the player's notice. A write during play waits a few
// milliseconds at most for a lock: a lock is tried again every Poll, and said only once it has
// held for two seconds.
//
// The file is data, never code: the connection runs none of its triggers or views, and a
// `store` that is not a table of text keys and integer values is moved aside like a damaged
// file. Tables beside ours (a later build's) are left alone.
//
// A file deleted or replaced while the game runs (its directory removed) is noticed within a
// second, reported as a problem like a full disk, and written again with everything this game
// held.
class PersistentStore {
public:
    enum class Problem { None, DiskFull, Locked, ReadOnly, Other };

    // In memory only: tests, and the fallback when no data directory can be used.
    PersistentStore();
    explicit PersistentStore(const std::filesystem::path& file);
    ~PersistentStore();
    PersistentStore(const PersistentStore&) = delete;
    PersistentStore& operator=(const PersistentStore&) = delete;

    int64_t GetInt(const std::string& key, int64_t defaultValue = 0);
    // The value held to [lo, hi]; a value outside is logged once per key.
    int64_t GetInRange(const std::string& key, int64_t lo, int64_t hi);
    bool HasKey(const std::string& key);
    void SetInt(const std::string& key, int64_t value);
    // Adds to the stored value, both held to [lo, hi] (a sum stops at the bound instead of
    // wrapping). Returns the value now stored.
    int64_t AddInt(const std::string& key, int64_t delta, int64_t lo = std::numeric_limits<int64_t>::min(),
                   int64_t hi = std::numeric_limits<int64_t>::max());
    // Keeps the larger of the stored value and `value`; returns the value now stored.
    int64_t MaxInt(const std::string& key, int64_t value);
    void DeleteKey(const std::string& key);

    // A purchase: takes `price` from the integer at `coinsKey` and sets `itemKey` to 1, both in
    // one transaction that first reads the file, so two games sharing it can never spend the same
    // coins twice nor pay twice for one item. It is granted only once written: a write that fails
    // (a lock, a full disk) leaves coins and item as they were, and says so. Writes still waiting
    // for the disk go first, in their own transaction, so coins earned meanwhile count.
    enum class Purchase {
        Bought,       // coins taken, item recorded
        AlreadyOwned, // the item was held already (bought by this game or another): nothing taken
        NotEnough,    // fewer coins than the price: nothing taken
        NotSaved,     // the file could not take the write: nothing taken; problem() says why
    };
    Purchase Buy(const std::string& coinsKey, int64_t price, const std::string& itemKey);

    // Tries the unsaved writes again when their backoff has run out. Call once a frame; `now` is
    // in seconds of real time (steady clock when omitted).
    void Poll();
    void Poll(double now);
    // Tries the unsaved writes at once (before quitting); true when nothing is left unsaved.
    bool SaveNow();

    // True while every write has reached the disk.
    bool persistent() const { return !path_.empty() && problem_ == Problem::None && pending_.empty(); }
    Problem problem() const { return problem_; }
    // Writes held in memory, by key, waiting for the disk.
    size_t pendingWrites() const { return pending_.size(); }
    const std::filesystem::path& path() const { return path_; }

    // Runs after each commit of writes to the file. A front-end whose files live in memory until
    // copied out (the browser's, to IndexedDB) copies them then.
    std::function<void()> onCommitted;

    // Builds the SQLite URI of a file, escaping what a URI would read as query or fragment.
    static std::string FileUri(const std::filesystem::path& file);

private:
    struct Op {
        enum class Kind { Set, Delete, Add, Max } kind;
        int64_t value = 0;
        int64_t lo = 0, hi = 0; // Add's bounds
    };
    using Table = std::map<std::string, int64_t>;

    // Whether the file could be used, is not a store at all (moved aside), or could not be
    // reached (permissions, locks, I/O, not a regular file), in which case it is left where it is.
    enum class OpenResult { Ok, NotAStore, Unreachable };
    void Open(bool mayMoveAside);
    OpenResult OpenFile();
    bool OpenReadOnly(); // what was saved, when the file or its directory cannot be written
    // Why a sound database is not a store (another program's tables, a `store` of another shape),
    // or empty when it is one.
    std::string IsForeign();
    bool ReadTable(Table& out);
    void Refresh(); // takes in another game's commits
    void Close();
    bool Exec(const char* sql);

    static std::optional<int64_t> Apply(const Op& op, std::optional<int64_t> value);
    std::optional<int64_t> View(const std::string& key) const;
    int64_t Record(const std::string& key, Op op); // queues the write, tries it, returns the new value
    // Writes what is pending in one transaction, waiting at most `busyWaitMs` for a lock held
    // elsewhere; `now` is real seconds (steady clock, or what Poll was given).
    bool Flush(int busyWaitMs, double now);
    bool WriteValue(const std::string& key, int64_t value); // inside an open transaction
    void NoteIdentity();                                    // the opened file's device and inode
    bool FileWasLost() const;                               // the path no longer names the file that is open
    void LoseFile();  // closes it, keeping what it held for the next file
    void CarryOver(); // after reopening: what the lost file held, under the pending writes
    void Failed(int code, const std::string& what);
    // A write during play that failed: a young lock is only tried again.
    void FailedWrite(int code, const std::string& what, double now);
    void Failed(Problem problem, const std::string& what);
    void Recovered();

    std::filesystem::path path_;
    sqlite3* db_ = nullptr;
    bool readOnly_ = false; // opened for reading only: writes need the file opened again
    std::string lastError_;
    int lastCode_ = 0;
    Table disk_; // what the file held when last read or written
    std::map<std::string, std::vector<Op>> pending_;
    int64_t dataVersion_ = -1;
    struct FileId {
        dev_t dev;
        ino_t ino;
        bool operator==(const FileId&) const = default;
    };
    static std::optional<FileId> IdentityOf(const std::filesystem::path& file);
    // The save and its write-ahead log and index, as they were when opened.
    static constexpr std::array<const char*, 3> kSideSuffixes = {"", "-wal", "-shm"};
    std::array<std::optional<FileId>, 3> identity_;
    double nextIdentityCheck_ = 0;
    Table carried_; // what a lost file held, for the file that replaces it
    std::set<std::string> oddValuesLogged_;
    std::set<std::string> rangeLogged_;

    Problem problem_ = Problem::None;
    bool failureLogged_ = false;
    double nextRetry_ = 0;
    double backoff_ = 0;
    double lockedSince_ = -1; // when a lock first refused a write, until one goes through
};

} // namespace engine
