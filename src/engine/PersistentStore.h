#pragma once
#include <filesystem>
#include <map>
#include <string>

struct sqlite3;

namespace engine {

// Integers by key, kept in SQLite (WAL mode). Every write is its own committed transaction, so a
// value that SetInt returned from survives the process being killed. A file that is not a valid
// store is moved aside (never deleted) and the game starts empty. If the store cannot be written
// (read-only directory, full disk) the error is logged once and values live on in memory, so the
// run goes on.
class PersistentStore {
public:
    // In memory only: tests, and the fallback when no data directory can be used.
    PersistentStore();
    explicit PersistentStore(const std::filesystem::path& file);
    ~PersistentStore();
    PersistentStore(const PersistentStore&) = delete;
    PersistentStore& operator=(const PersistentStore&) = delete;

    int GetInt(const std::string& key, int defaultValue = 0) const;
    void SetInt(const std::string& key, int value);
    bool HasKey(const std::string& key) const;
    void DeleteKey(const std::string& key);

    // True while writes reach the disk.
    bool persistent() const { return db_ != nullptr && !writeFailed_; }
    const std::filesystem::path& path() const { return path_; }

private:
    // Whether the file could be used, is not a store at all (moved aside), or could not be
    // reached (permissions, locks, I/O), in which case it is left exactly where it is.
    enum class OpenResult { Ok, NotAStore, Unreachable };
    OpenResult OpenFile();
    bool OpenReadOnly(); // what was saved, when the file or its directory cannot be written
    bool ReadAll();
    void Close();
    bool Exec(const char* sql);
    void WriteValue(const std::string& key, int value); // one committed transaction
    void ReportWriteFailure(const std::string& what);
    std::string lastError_;

    std::filesystem::path path_;
    sqlite3* db_ = nullptr;
    std::map<std::string, int> values_; // mirror of the table, also the in-memory fallback
    bool writeFailed_ = false;
};

} // namespace engine
