// The save store: reads, reopening, surviving a killed process, corrupt files moved aside, and a
// directory that cannot be written.
#include "engine/PersistentStore.h"
#include "engine/Log.h"

#include <sqlite3.h>

#include <gtest/gtest.h>

#include <chrono>

#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Binary mode, as the copies are compared byte for byte. A file that cannot be opened reads as an
// empty string.
std::string ReadAll(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteAll(const fs::path& p, const std::string& bytes) {
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out << bytes;
}

// Gives each test a fresh directory and a path in it where no file exists yet, so the first store
// opened there starts from nothing unless the test puts a file in place. Stores local to a test
// body are closed by the time TearDown removes the directory.
class Store : public testing::Test {
protected:
    fs::path dir;
    fs::path file;

    void SetUp() override {
        std::string tmpl = (fs::temp_directory_path() / "rumbo-store-XXXXXX").string();
        // mkdtemp fills in the X's in place, so it needs the string's own writable buffer, and the
        // same string then holds the name of the directory it made.
        ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
        dir = tmpl;
        file = dir / "save.db";
    }
    void TearDown() override {
        std::error_code ec;
        // Some tests take the write permission off directories, and entries cannot be removed from
        // those. Permissions are given back from the top down: a directory is opened up when it is
        // visited, before the iterator steps into it. Errors go to ec, so a failed cleanup does
        // not throw.
        fs::permissions(dir, fs::perms::owner_all, fs::perm_options::add, ec);
        for (auto it = fs::recursive_directory_iterator(dir, ec);
             !ec && it != fs::recursive_directory_iterator(); it.increment(ec))
            if (it->is_directory())
                fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, ec);
        fs::remove_all(dir, ec);
    }
    // Files that a corrupt store was moved to.
    std::vector<fs::path> MovedAside() const {
        std::vector<fs::path> out;
        for (auto& entry : fs::directory_iterator(dir)) {
            const std::string name = entry.path().filename().string();
            // SQLite's -wal and -shm companions are passed over, so one store moved aside counts
            // as one entry. The entries come in no particular order.
            if (name.rfind("save.db.corrupt-", 0) == 0 && name.find("-wal") == std::string::npos &&
                name.find("-shm") == std::string::npos)
                out.push_back(entry.path());
        }
        return out;
    }
};

} // namespace

TEST_F(Store, MissingKeysReadZeroAndValuesSurviveReopening) {
    {
        engine::PersistentStore s(file);
        EXPECT_TRUE(s.persistent());
        EXPECT_EQ(s.GetInt("Level"), 0);
        // The fallback is returned, not stored: the key is still missing on the next line.
        EXPECT_EQ(s.GetInt("Level", 5), 5);
        EXPECT_FALSE(s.HasKey("Level"));
        s.SetInt("Level", 3);
        s.SetInt("Currency", -250);
        s.SetInt("Level", 4);
        s.SetInt("Gone", 1);
        // Deleted in the same run that set it, so the reopened store shows that the removal
        // reached the file too and not just the memory.
        s.DeleteKey("Gone");
    }
    engine::PersistentStore again(file);
    EXPECT_EQ(again.GetInt("Level"), 4);
    EXPECT_EQ(again.GetInt("Currency"), -250);
    EXPECT_FALSE(again.HasKey("Gone"));
    EXPECT_EQ(again.GetInt("Gone"), 0);
}

TEST_F(Store, InMemoryStoreWorksWithoutAFile) {
    engine::PersistentStore s;
    EXPECT_FALSE(s.persistent());
    s.SetInt("Level", 2);
    EXPECT_EQ(s.GetInt("Level"), 2);
}

// The pipe orders the two processes: the child sends its byte after both writes have returned, and
// the parent kills it after reading that byte. The child's store is never closed, so what is found
// later was on the file before any cleanup could run.
TEST_F(Store, AWriteSurvivesTheProcessBeingKilled) {
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        close(fds[0]);
        engine::PersistentStore s(file);
        s.SetInt("Level", 7);
        s.SetInt("Currency", 1200);
        char done = 'w';
        if (write(fds[1], &done, 1) != 1) _exit(3);
        for (;;)
            pause(); // killed here, with the store still open
    }
    // The parent gives up its own write end. If the child died early, the read below would then
    // return 0 and fail the test instead of waiting for ever.
    close(fds[1]);
    char got = 0;
    ASSERT_EQ(read(fds[0], &got, 1), 1);
    close(fds[0]);
    kill(child, SIGKILL);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    // Makes sure the child died from the signal; a normal exit would mean that it never got as far
    // as waiting.
    ASSERT_TRUE(WIFSIGNALED(status));

    engine::LogCapture log;
    engine::PersistentStore s(file);
    EXPECT_TRUE(s.persistent());
    EXPECT_EQ(s.GetInt("Level"), 7);
    EXPECT_EQ(s.GetInt("Currency"), 1200);
    // Opening what a killed process left behind is routine: it must not be reported as a corrupt
    // or unusable file.
    EXPECT_TRUE(log.Lines().empty());
}

TEST_F(Store, ACorruptFileIsMovedAsideIntactAndTheStoreStartsEmpty) {
    // A real store cut short, and a file of noise.
    {
        engine::PersistentStore s(file);
        for (int i = 0; i < 400; ++i)
            s.SetInt("key" + std::to_string(i), i);
    }
    const std::string whole = ReadAll(file);
    // Large enough that half of it still has a valid header but lacks much of the content, which
    // is a different case from the 60 bytes below, cut inside SQLite's 100-byte header.
    ASSERT_GT(whole.size(), 8192u);
    // A fixed seed gives the same noise in each run, so a failure can be repeated.
    std::mt19937 rng(5);
    std::string noise(3000, '\0');
    for (char& c : noise)
        c = static_cast<char>(rng());
    const std::pair<const char*, std::string> cases[] = {
        {"truncated", whole.substr(0, whole.size() / 2)},
        {"header only", whole.substr(0, 60)},
        {"random bytes", noise},
    };
    for (const auto& [what, bytes] : cases) {
        SCOPED_TRACE(what);
        // Copies from the case before are cleared, as the test expects exactly one new copy per
        // case.
        for (auto& p : MovedAside())
            fs::remove(p);
        WriteAll(file, bytes);
        engine::LogCapture log;
        {
            // The store lives in its own scope, so it is closed and its write is on the file
            // before the copy is examined and the path opened again.
            engine::PersistentStore s(file);
            EXPECT_TRUE(s.persistent());
            EXPECT_EQ(s.GetInt("key10"), 0);
            s.SetInt("Level", 1);
        }
        auto aside = MovedAside();
        ASSERT_EQ(aside.size(), 1u);
        EXPECT_EQ(ReadAll(aside[0]), bytes); // never deleted, never changed
        ASSERT_EQ(log.Count("is not a valid store; moved it to"), 1);
        EXPECT_TRUE(log.Contains(aside[0].string()));
        // Reads the value through a second store: the replacement for the corrupt file is a
        // working save on the disk, not just values held in memory.
        engine::PersistentStore fresh(file);
        EXPECT_EQ(fresh.GetInt("Level"), 1);
    }
}

TEST_F(Store, RepeatedCorruptionNeverOverwritesAnEarlierCopy) {
    for (int i = 0; i < 3; ++i) {
        // Each round writes over the store made in the round before, so the same path turns
        // corrupt three times within moments and the copies need three different names.
        WriteAll(file, "not a database, take " + std::to_string(i) + std::string(600, 'x'));
        engine::LogCapture log;
        engine::PersistentStore s(file);
        EXPECT_TRUE(log.Contains("is not a valid store"));
    }
    auto aside = MovedAside();
    ASSERT_EQ(aside.size(), 3u);
    std::vector<std::string> contents;
    // 27 characters are the 22 up to and including the number, plus five x's. That is enough to
    // tell the copies apart, and they are sorted because a directory lists its entries in no fixed
    // order.
    for (auto& p : aside)
        contents.push_back(ReadAll(p).substr(0, 27));
    std::sort(contents.begin(), contents.end());
    EXPECT_EQ(contents,
              (std::vector<std::string>{"not a database, take 0xxxxx", "not a database, take 1xxxxx",
                                        "not a database, take 2xxxxx"}));
}

namespace {

constexpr const char* kNotEnforced = "permissions are not enforced here";

// Runs `body` in a child process (for what may not be done to the test process itself: giving up
// root, a file-size limit). Returns the child's wait status and the failures it reported.
std::pair<int, std::string> RunInChild(const std::function<std::vector<std::string>()>& body) {
    int fds[2];
    if (pipe(fds) != 0) return {-1, "no pipe"};
    pid_t child = fork();
    if (child == 0) {
        close(fds[0]);
        // The body reports failures as text, because a gtest failure recorded in the child would
        // be lost with the child's memory.
        auto failures = body();
        std::string report;
        for (auto& f : failures)
            report += f + "\n";
        if (write(fds[1], report.data(), report.size()) < 0) _exit(3);
        // _exit keeps the child from going on into the rest of the test program or running its
        // cleanup. The status is 0 for an empty report and 1 otherwise.
        _exit(report.empty() ? 0 : 1);
    }
    // While the parent held a write end open, the reading loop would never see the end of the
    // pipe.
    close(fds[1]);
    std::string report;
    char buf[512];
    // The report is read to its end before waiting for the child. The other way round, a report
    // larger than the pipe's buffer would leave the child stuck writing and the parent stuck
    // waiting.
    for (ssize_t n; (n = read(fds[0], buf, sizeof buf)) > 0;)
        report.append(buf, static_cast<size_t>(n));
    close(fds[0]);
    int status = 0;
    waitpid(child, &status, 0);
    return {status, report};
}

// Root ignores permission bits, so when the tests run as root the read-only cases run in a child
// process that has given up root. The body returns its failures; it returns kNotEnforced alone
// when writing is still allowed. Returns false (and why) when the case cannot be checked here.
bool RunUnprivileged(const fs::path& dir, const std::function<std::vector<std::string>()>& body,
                     std::string& skip) {
    // Without root the permission bits already apply, so the body runs in this process and its
    // failures can be added to the test directly.
    if (geteuid() != 0) {
        auto failures = body();
        if (failures.size() == 1 && failures[0] == kNotEnforced) {
            skip = kNotEnforced;
            return false;
        }
        for (auto& f : failures)
            ADD_FAILURE() << f;
        return true;
    }
    const uid_t nobody = 65534;
    // The directory was made by root. The body creates its own subdirectories after giving root
    // up, so the unprivileged user has to own it first.
    if (chown(dir.c_str(), nobody, nobody) != 0) {
        skip = "cannot hand the test directory to an unprivileged user";
        return false;
    }
    const auto [status, report] = RunInChild([&]() -> std::vector<std::string> {
        // The group goes first: once the user id is given up, the process may no longer change its
        // group. Status 77 stands for "cannot be checked here" and stays apart from the 0 and 1
        // that RunInChild uses for its result.
        if (setgid(nobody) != 0 || setuid(nobody) != 0) _exit(77);
        auto failures = body();
        if (failures.size() == 1 && failures[0] == kNotEnforced) _exit(77);
        return failures;
    });
    if (WIFEXITED(status) && WEXITSTATUS(status) == 77) {
        skip = "cannot check permissions as an unprivileged user here";
        return false;
    }
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << report;
    return true;
}

// Records a failed condition with its place and its text and carries on, so one run reports each
// failed check. It is used where the code may be running in a child, out of reach of gtest's own
// macros.
#define CHECK_IN_CHILD(failures, cond)                                                                       \
    if (!(cond)) failures.push_back(std::string(__FILE__) + ":" + std::to_string(__LINE__) + ": " #cond)

} // namespace

TEST_F(Store, ReadOnlyDirectoryLogsOnceAndKeepsValuesInMemory) {
    const fs::path emptyDir = dir / "empty";
    // '?', '#' and '%' mean something in an SQLite URI: the read-only fallback must escape them.
    const fs::path savedDir = dir / "saved?#%41";
    std::string skip;
    bool ran = RunUnprivileged(
        dir,
        [&] {
            std::vector<std::string> failures;
            // Created inside the body, so the directories belong to the user that runs it and that
            // user may change their mode below.
            fs::create_directories(emptyDir);
            fs::create_directories(savedDir);
            {
                // The save is made while its directory can still be written, and closed before the
                // permissions change.
                engine::PersistentStore s(savedDir / "save.db");
                s.SetInt("Level", 9);
            }
            chmod(emptyDir.c_str(), 0555);
            // The directory loses its write bit; the file in it keeps its own. SQLite needs to
            // create files beside the database in order to write, so the store still cannot save
            // here.
            chmod(savedDir.c_str(), 0555);
            // Where the user may write in spite of the mode, the checks below would prove nothing,
            // so the body returns the marker that makes the test skip.
            if (access(emptyDir.c_str(), W_OK) == 0) return std::vector<std::string>{kNotEnforced};
            {
                // Nothing saved yet, and nowhere to save.
                engine::LogCapture log;
                engine::PersistentStore s(emptyDir / "save.db");
                s.SetInt("Level", 2);
                s.SetInt("Level", 3);
                CHECK_IN_CHILD(failures, !s.persistent());
                CHECK_IN_CHILD(failures, s.GetInt("Level") == 3);
                // One line for the failed open and the two writes together: the state is reported,
                // not each write that meets it.
                CHECK_IN_CHILD(failures, log.Lines().size() == 1);
                CHECK_IN_CHILD(failures, log.Contains("progress is kept in memory"));
            }
            {
                // A save from before: it is read, later writes stay in memory.
                engine::LogCapture log;
                engine::PersistentStore s(savedDir / "save.db");
                CHECK_IN_CHILD(failures, s.GetInt("Level") == 9);
                s.SetInt("Level", 10);
                s.SetInt("Currency", 5);
                // The new value hides the saved 9 for as long as this store lives, though the file
                // cannot take it.
                CHECK_IN_CHILD(failures, s.GetInt("Level") == 10);
                CHECK_IN_CHILD(failures, s.GetInt("Currency") == 5);
                CHECK_IN_CHILD(failures, !s.persistent());
                CHECK_IN_CHILD(failures, log.Lines().size() == 1);
                CHECK_IN_CHILD(failures, log.Contains("kept in memory"));
                CHECK_IN_CHILD(failures, !log.Contains("not a valid store"));
            }
            // A save that is merely read-only stays where it is; only its directory refused the
            // writes.
            CHECK_IN_CHILD(failures, fs::exists(savedDir / "save.db"));
            return failures;
        },
        skip);
    if (!ran) GTEST_SKIP() << skip;
}

namespace {

// Runs SQL on a file with a connection of its own, as another program would.
void Sql(const fs::path& file, const std::string& sql) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    char* err = nullptr;
    EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &err), SQLITE_OK) << (err ? err : "");
    // The message is allocated by SQLite and must be freed by it. On success it is null, which
    // sqlite3_free accepts.
    sqlite3_free(err);
    sqlite3_close(db);
}

// 2147483647, held in 64 bits so that it can be passed as a bound to the store's 64-bit calls.
constexpr int64_t kMax32 = std::numeric_limits<int32_t>::max();

} // namespace

TEST_F(Store, ASaveWrittenByTheEarlierBuildReadsBackAndTakesNewWrites) {
    // The test works on a copy, as it writes to the save and the sample has to stay as it is for
    // the next run.
    fs::copy_file(fs::path(RUMBO_SAVES_DIR) / "two-levels.db", file);
    engine::LogCapture log;
    {
        engine::PersistentStore s(file);
        EXPECT_TRUE(s.persistent());
        EXPECT_EQ(s.GetInt("Level"), 2);
        EXPECT_EQ(s.GetInt("Currency"), 380);
        EXPECT_EQ(s.AddInt("Currency", 40, 0, kMax32), 420);
        // MaxInt keeps the greater of the stored and the given value and returns it: 2 was stored,
        // so 3 replaces it.
        EXPECT_EQ(s.MaxInt("Level", 3), 3);
    }
    // Neither a log line nor a copy set aside: the older save is taken as it is, with no repair or
    // conversion to report.
    EXPECT_TRUE(log.Lines().empty());
    EXPECT_TRUE(MovedAside().empty());
    engine::PersistentStore again(file);
    EXPECT_EQ(again.GetInt("Currency"), 420);
    EXPECT_EQ(again.GetInt("Level"), 3);
}

TEST_F(Store, TwoGamesOnOneFileKeepEachOthersProgress) {
    // Both stores stay open for the whole test, so each has values of its own that the other can
    // make out of date.
    engine::PersistentStore a(file), b(file);
    // Both read their start, then finish levels in turn.
    EXPECT_EQ(a.GetInt("Currency"), 0);
    EXPECT_EQ(b.GetInt("Currency"), 0);
    EXPECT_EQ(a.AddInt("Currency", 100), 100);
    // b read 0 before a added its 100. Adding to that old value would give 70 and wipe out a's
    // coins; adding to the file's value gives 170.
    EXPECT_EQ(b.AddInt("Currency", 70), 170) << "added to what is on disk, not to b's old copy";
    EXPECT_EQ(a.MaxInt("Level", 1), 1);
    EXPECT_EQ(b.MaxInt("Level", 4), 4);
    EXPECT_EQ(a.MaxInt("Level", 2), 4) << "a level reached is never lowered by the other game";
    // What the other committed is read back at the next read (the menu's coin label).
    EXPECT_EQ(a.GetInt("Currency"), 170);
    b.SetInt("MusicVolume", 40);
    EXPECT_EQ(a.GetInt("MusicVolume"), 40);
    EXPECT_TRUE(a.HasKey("MusicVolume"));
    b.DeleteKey("MusicVolume");
    EXPECT_FALSE(a.HasKey("MusicVolume"));
    // A third store has seen none of this and so shows what the file itself holds.
    engine::PersistentStore c(file);
    EXPECT_EQ(c.GetInt("Currency"), 170);
    EXPECT_EQ(c.GetInt("Level"), 4);
}

TEST_F(Store, AFailedWriteIsKeptAndReachesTheDiskOnceTheLockIsGone) {
    engine::PersistentStore s(file);
    s.SetInt("Currency", 100);
    // Another program holds the write lock.
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &other), SQLITE_OK);
    // BEGIN IMMEDIATE takes SQLite's write lock at once, without changing anything, and keeps it
    // until the COMMIT further down.
    ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
    engine::LogCapture log;
    const auto before = std::chrono::steady_clock::now();
    // The file still says 100. The 140 is the sum the store holds in memory until it can write
    // again.
    EXPECT_EQ(s.AddInt("Currency", 40), 140);
    // Not a measure of speed: the write used to wait out the lock for two seconds, in the frame.
    EXPECT_LT(std::chrono::steady_clock::now() - before, std::chrono::milliseconds(500))
        << "the write waited for the lock";
    EXPECT_EQ(s.problem(), engine::PersistentStore::Problem::None) << "a lock of a moment is not said";
    EXPECT_FALSE(s.persistent());
    EXPECT_EQ(s.GetInt("Currency"), 140) << "the game goes on with its own progress";
    s.MaxInt("Level", 3); // later writes are held too, never dropped
    EXPECT_EQ(log.Count("Cannot use save file"), 0);
    // The argument stands in for the current time, so the test can claim that the lock has been
    // held for long without waiting for it.
    s.Poll(1e18); // a retry while the lock is still held, long after it began
    EXPECT_EQ(s.problem(), engine::PersistentStore::Problem::Locked);
    // Far enough past the last poll for another attempt to be due. It fails as well, and the log
    // count below must stay at one.
    s.Poll(2e18);
    EXPECT_EQ(s.problem(), engine::PersistentStore::Problem::Locked);
    EXPECT_EQ(log.Count("Cannot use save file"), 1) << "said once, however many writes fail";

    ASSERT_EQ(sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(other);
    s.Poll(1e18);
    EXPECT_EQ(s.problem(), engine::PersistentStore::Problem::None);
    EXPECT_TRUE(s.persistent());
    // A separate store reads the file, so both the coins and the level held back under the lock
    // must have been written, not just the latest of them.
    engine::PersistentStore reader(file);
    EXPECT_EQ(reader.GetInt("Currency"), 140);
    EXPECT_EQ(reader.GetInt("Level"), 3);
}

// Another game on the same save holds the lock for a moment at each of its writes: the write is
// tried again at the next poll and reaches the disk, nothing said.
TEST_F(Store, ALockOfAMomentIsRetriedAtTheNextPollAndNeverSaid) {
    engine::PersistentStore s(file);
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &other), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
    engine::LogCapture log;
    s.SetInt("Level", 2);
    // The failed write is counted as waiting, which is what the poll after the COMMIT has to
    // deliver.
    EXPECT_EQ(s.pendingWrites(), 1u);
    ASSERT_EQ(sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(other);
    s.Poll();
    EXPECT_TRUE(s.persistent());
    EXPECT_EQ(s.problem(), engine::PersistentStore::Problem::None);
    EXPECT_EQ(log.Count("save file"), 0);
    EXPECT_EQ(engine::PersistentStore(file).GetInt("Level"), 2);
}

TEST_F(Store, ValuesBeyond32BitsAndOddTypesReadAsTheNearestValueWithOneLine) {
    { engine::PersistentStore create(file); }
    // The column is declared INTEGER, but SQLite keeps a value it cannot turn into an integer
    // without loss. So 12.7 and 1e300 stay real numbers and 'abc' stays text, and the store has to
    // deal with each of them on reading.
    Sql(file, "INSERT INTO store VALUES('Currency', 9000000000000000000), ('Level', 12.7), ('Odd', 'abc'), "
              "('Big', 1e300), ('Edge', 2147483647)");
    engine::LogCapture log;
    engine::PersistentStore s(file);
    EXPECT_EQ(s.GetInt("Currency"), 9000000000000000000);
    // Rounded to the nearest integer, not cut off, which would give 12.
    EXPECT_EQ(s.GetInt("Level"), 13);
    EXPECT_EQ(s.GetInt("Big"), std::numeric_limits<int64_t>::max());
    EXPECT_EQ(s.GetInt("Odd"), 0);
    // The two are Level and Big. Currency is large but still a 64-bit integer, so it is read as it
    // is without a line.
    EXPECT_EQ(log.Count("not an integer"), 2);
    EXPECT_EQ(log.Count("does not hold a number"), 1);
    // The game's own range: held to it, said once per key.
    EXPECT_EQ(s.GetInRange("Currency", 0, kMax32), kMax32);
    EXPECT_EQ(s.GetInRange("Currency", 0, kMax32), kMax32);
    EXPECT_EQ(log.Count("outside what the game counts"), 1);
    // Sums stop at the bound instead of wrapping.
    EXPECT_EQ(s.AddInt("Edge", 10, 0, kMax32), kMax32);
    EXPECT_EQ(s.AddInt("Big", 1), std::numeric_limits<int64_t>::max());
    // The key is missing and counts as 0; 0 - 5 lies below the lower bound and is held at 0.
    EXPECT_EQ(s.AddInt("Neg", -5, 0, kMax32), 0);
    // Still the single line from GetInRange: a sum that stops at a bound is not reported.
    EXPECT_EQ(log.Count("outside what the game counts"), 1);
}

TEST_F(Store, AnotherProgramsDatabaseIsMovedAsideNotWrittenInto) {
    // A sound SQLite database, but with no store table. Being readable is not enough for the store
    // to add its own table to it.
    Sql(file, "CREATE TABLE contacts(name TEXT, phone TEXT); INSERT INTO contacts VALUES('Ana', '555')");
    const std::string before = ReadAll(file);
    engine::LogCapture log;
    {
        engine::PersistentStore s(file);
        s.SetInt("Level", 1);
        EXPECT_TRUE(s.persistent());
    }
    auto aside = MovedAside();
    ASSERT_EQ(aside.size(), 1u);
    // Compared with the bytes read before the store opened it, so even a table added before the
    // move would show.
    EXPECT_EQ(ReadAll(aside[0]), before);
    EXPECT_EQ(log.Count("is not a valid store; moved it to"), 1);
    engine::PersistentStore again(file);
    EXPECT_EQ(again.GetInt("Level"), 1);
}

TEST_F(Store, ASaveThatIsAFifoOrADirectoryIsNeverOpened) {
    // open() of a FIFO without a writer would block for ever.
    ASSERT_EQ(mkfifo(file.c_str(), 0600), 0);
    const fs::path asDir = dir / "dir.db";
    fs::create_directories(asDir);
    const std::pair<fs::path, const char*> cases[] = {{file, "is not a regular file"},
                                                      {asDir, "is a directory"}};
    for (const auto& [path, says] : cases) {
        engine::LogCapture log;
        engine::PersistentStore s(path);
        s.SetInt("Level", 2);
        EXPECT_EQ(s.GetInt("Level"), 2);
        EXPECT_FALSE(s.persistent());
        // This cannot pass by itself as a short lock can, so the problem is shown from the start.
        EXPECT_NE(s.problem(), engine::PersistentStore::Problem::None);
        EXPECT_EQ(log.Count(says), 1) << path;
        // A path that holds no regular file is left in place: it is not a corrupt save, and the
        // store goes on in memory.
        EXPECT_TRUE(MovedAside().empty());
    }
    EXPECT_TRUE(fs::is_fifo(file));
}

TEST_F(Store, TwoGamesOnOneFileNeverSpendTheSameCoinsTwice) {
    using P = engine::PersistentStore::Purchase;
    engine::PersistentStore a(file), b(file);
    a.SetInt("Currency", 100);
    EXPECT_EQ(b.GetInt("Currency"), 100);
    EXPECT_EQ(a.Buy("Currency", 80, "Owned.red"), P::Bought);
    EXPECT_EQ(a.GetInt("Currency"), 20);
    // b last saw 100 coins; the purchase reads what is on the file.
    EXPECT_EQ(b.Buy("Currency", 80, "Owned.gold"), P::NotEnough);
    // The price of 5 is within the 20 coins left, so the refusal can only come from the item being
    // owned.
    EXPECT_EQ(b.Buy("Currency", 5, "Owned.red"), P::AlreadyOwned) << "bought by the other game";
    EXPECT_EQ(b.GetInt("Currency"), 20);
    EXPECT_FALSE(b.HasKey("Owned.gold"));
    EXPECT_EQ(b.Buy("Currency", 20, "Owned.gold"), P::Bought) << "the exact price is enough";
    EXPECT_EQ(a.GetInt("Currency"), 0);
    EXPECT_EQ(a.GetInt("Owned.gold"), 1);
    // A price of 0 is covered even by an empty purse, which is all that a has at this point.
    EXPECT_EQ(a.Buy("Currency", 0, "Owned.free"), P::Bought);
    // Taking away -5 would add 5 coins, so a negative price is refused before the sum is made.
    EXPECT_EQ(a.Buy("Currency", -5, "Owned.paid"), P::NotEnough) << "a negative price pays nobody";
    EXPECT_EQ(a.GetInt("Currency"), 0);

    engine::PersistentStore memory;
    memory.SetInt("Currency", 30);
    EXPECT_EQ(memory.Buy("Currency", 40, "Owned.red"), P::NotEnough);
    EXPECT_EQ(memory.Buy("Currency", 30, "Owned.red"), P::Bought);
    // The purse is empty and the price is 0, so the answer again depends on ownership alone. A
    // store without a file follows the same rules.
    EXPECT_EQ(memory.Buy("Currency", 0, "Owned.red"), P::AlreadyOwned);
    EXPECT_EQ(memory.GetInt("Currency"), 0);
}

TEST_F(Store, APurchaseThatCannotBeWrittenTakesNothingAndLosesNoCoinsEarned) {
    using P = engine::PersistentStore::Purchase;
    engine::PersistentStore s(file);
    s.SetInt("Currency", 100);
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &other), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
    engine::LogCapture log;
    EXPECT_EQ(s.AddInt("Currency", 50), 150); // a level won while the lock is held: kept in memory
    // The 150 coins in memory would cover the price, but a purchase is not held back for later as
    // earned coins are. If the file cannot take it, it does not happen.
    EXPECT_EQ(s.Buy("Currency", 120, "Owned.red"), P::NotSaved);
    // (A lock is said only once it has held two seconds; the purchase says it did not go through.)
    EXPECT_EQ(s.GetInt("Currency"), 150);
    EXPECT_FALSE(s.HasKey("Owned.red"));
    ASSERT_EQ(sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(other);
    // The coins earned under the lock reach the file with the purchase that spends them.
    EXPECT_EQ(s.Buy("Currency", 120, "Owned.red"), P::Bought);
    EXPECT_TRUE(s.persistent());

    // A write refused halfway (the coins row written, the item's refused): neither is kept. The
    // store runs no triggers, so the refusal is a constraint of the table itself.
    auto rebuild = [&](const char* check) {
        // Copies the rows into a table built with the extra constraint and gives it the old name,
        // while s still has the file open, so s also has to cope with the table changing under it.
        Sql(file, std::string("CREATE TABLE next (key TEXT PRIMARY KEY NOT NULL, value INTEGER NOT NULL") +
                      check +
                      ");INSERT INTO next SELECT key, value FROM store;DROP TABLE store;"
                      "ALTER TABLE next RENAME TO store;");
    };
    // The check refuses this one key, so the coins can be written and the item cannot.
    rebuild(", CHECK (key <> 'Owned.gold')");
    EXPECT_EQ(s.Buy("Currency", 10, "Owned.gold"), P::NotSaved);
    // 30, not 20: the payment was undone along with the refused item, in memory as well as on the
    // file.
    EXPECT_EQ(s.GetInt("Currency"), 30);
    // Rebuilt without the check, so the same purchase can go through at the end: 30 - 10 = 20.
    rebuild("");
    {
        engine::PersistentStore reader(file);
        EXPECT_EQ(reader.GetInt("Currency"), 30);
        EXPECT_EQ(reader.GetInt("Owned.red"), 1);
        EXPECT_FALSE(reader.HasKey("Owned.gold"));
    }
    EXPECT_EQ(s.Buy("Currency", 10, "Owned.gold"), P::Bought);
    engine::PersistentStore again(file);
    EXPECT_EQ(again.GetInt("Currency"), 20);
    EXPECT_EQ(again.GetInt("Owned.gold"), 1);
}

TEST_F(Store, TwoProcessesBuyingAtOnceSpendTheCoinsOnce) {
    using P = engine::PersistentStore::Purchase;
    {
        // Closed before the forks, as an SQLite connection must not be carried into a child
        // process. Each child opens its own.
        engine::PersistentStore s(file);
        s.SetInt("Currency", 100);
    }
    // This pipe serves as a starting signal. No byte is ever sent; a read on it returns once the
    // last write end is closed.
    int go[2];
    ASSERT_EQ(pipe(go), 0);
    std::vector<pid_t> children;
    for (const char* item : {"Owned.red", "Owned.gold"}) {
        pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            // Each child inherits a write end, and while it kept that open its own read would
            // never return.
            close(go[1]);
            engine::PersistentStore s(file); // opened, then both wait for the same moment
            char c;
            if (read(go[0], &c, 1) != 0) _exit(9);
            // The result of the purchase travels as the exit status, apart from 9, which means
            // that the wait went wrong.
            _exit(static_cast<int>(s.Buy("Currency", 100, item)));
        }
        children.push_back(child);
    }
    close(go[0]);
    // A tenth of a second for both children to open the store and reach the read, so that the
    // purchases come as close together as possible. The expected result does not depend on it.
    usleep(100000);
    close(go[1]); // both children's reads return at once
    std::vector<int> results;
    for (pid_t child : children) {
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFEXITED(status));
        results.push_back(WEXITSTATUS(status));
    }
    std::sort(results.begin(), results.end());
    // Which child wins is open, so the results are sorted. This needs Bought to have a lower
    // number than NotEnough in the enum.
    EXPECT_EQ(results, (std::vector<int>{int(P::Bought), int(P::NotEnough)}));
    engine::PersistentStore after(file);
    EXPECT_EQ(after.GetInt("Currency"), 0);
    // A missing key reads 0 and an owned item 1, so a sum of 1 means that exactly one of the two
    // was sold.
    EXPECT_EQ(after.GetInt("Owned.red") + after.GetInt("Owned.gold"), 1);
}

TEST_F(Store, ASavesTriggersAndViewsNeverRun) {
    // Were they run, every write would fail, or the read would never end.
    Sql(file, "CREATE TABLE store (key TEXT PRIMARY KEY NOT NULL, value INTEGER NOT NULL);"
              "INSERT INTO store VALUES('Level', 4);"
              "CREATE TRIGGER stop_insert BEFORE INSERT ON store BEGIN SELECT RAISE(ABORT, 'ran'); END;"
              "CREATE TRIGGER stop_update AFTER UPDATE ON store BEGIN SELECT RAISE(ABORT, 'ran'); END;"
              "CREATE VIEW endless AS WITH RECURSIVE n(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM n) "
              "SELECT x FROM n");
    engine::LogCapture log;
    {
        engine::PersistentStore s(file);
        EXPECT_EQ(s.GetInt("Level"), 4);
        // Level exists and Currency does not, so these two calls cover both a change to a row and
        // a new row, the events the two triggers wait for.
        EXPECT_EQ(s.MaxInt("Level", 5), 5);
        EXPECT_EQ(s.AddInt("Currency", 30), 30);
        EXPECT_TRUE(s.persistent());
    }
    EXPECT_TRUE(log.Lines().empty());
    // Triggers and an extra view do not make a save invalid: it is used in place.
    EXPECT_TRUE(MovedAside().empty());
    engine::PersistentStore again(file);
    EXPECT_EQ(again.GetInt("Level"), 5);
    EXPECT_EQ(again.GetInt("Currency"), 30);
}

TEST_F(Store, AStoreOfAnotherShapeIsMovedAsideWithOneLine) {
    const std::pair<const char*, const char*> cases[] = {
        {"CREATE VIEW store AS WITH RECURSIVE n(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM n) "
         "SELECT 'Level' AS key, x AS value FROM n",
         "is a view"},
        {"CREATE TABLE store (key TEXT PRIMARY KEY, value TEXT); INSERT INTO store VALUES('Level', '9')",
         "text key and integer values"},
        {"CREATE TABLE store (key TEXT, value INTEGER); INSERT INTO store VALUES('Level', 9)",
         "no unique key"},
        {"CREATE TABLE store (key TEXT PRIMARY KEY, value INTEGER, owner TEXT NOT NULL)",
         "text key and integer values"},
    };
    // In turn: a view that would never finish if read, a value column of text, a key that could
    // occur twice, and a further column that must be filled but has no default, so that a row of
    // just key and value would be refused.
    for (const auto& [sql, why] : cases) {
        SCOPED_TRACE(sql);
        fs::remove(file);
        for (auto& f : MovedAside())
            fs::remove(f);
        Sql(file, sql);
        const std::string before = ReadAll(file);
        engine::LogCapture log;
        {
            engine::PersistentStore s(file);
            // The old table's Level, 9 in two of the cases, is not carried over: the new store
            // begins empty.
            EXPECT_EQ(s.GetInt("Level"), 0);
            s.SetInt("Level", 2);
            EXPECT_TRUE(s.persistent());
        }
        // One line in all, so the refusal is not followed by messages about reading or writing the
        // old table.
        EXPECT_EQ(log.Lines().size(), 1u);
        EXPECT_EQ(log.Count("is not a valid store; moved it to"), 1);
        EXPECT_TRUE(log.Contains(why)) << (log.Lines().empty() ? "" : log.Lines()[0]);
        auto aside = MovedAside();
        ASSERT_EQ(aside.size(), 1u);
        EXPECT_EQ(ReadAll(aside[0]), before);
        engine::PersistentStore again(file);
        EXPECT_EQ(again.GetInt("Level"), 2);
    }
}

TEST_F(Store, ALaterBuildsSaveKeepsItsProgressAndItsOwnTables) {
    // The extra column has a default, so rows that give just key and value can still be added.
    // That is what sets it apart from the owner column in the test above, which gets a store moved
    // aside.
    Sql(file, "CREATE TABLE store (key TEXT PRIMARY KEY NOT NULL, value INTEGER NOT NULL, "
              "changed INTEGER DEFAULT 0);"
              "INSERT INTO store(key, value) VALUES('Level', 7), ('Currency', 5000);"
              "CREATE TABLE outfits (name TEXT PRIMARY KEY, owned INTEGER);"
              "INSERT INTO outfits VALUES('cape', 1)");
    engine::LogCapture log;
    {
        engine::PersistentStore s(file);
        EXPECT_EQ(s.GetInt("Level"), 7);
        EXPECT_EQ(s.GetInt("Currency"), 5000);
        EXPECT_EQ(s.AddInt("Currency", 40, 0, kMax32), 5040);
        EXPECT_TRUE(s.persistent());
    }
    EXPECT_TRUE(log.Lines().empty());
    EXPECT_TRUE(MovedAside().empty());
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    sqlite3_stmt* st = nullptr;
    // Read through a connection of its own, as the store knows nothing of this table: it must
    // still be there after the store has written to the file.
    ASSERT_EQ(sqlite3_prepare_v2(db, "SELECT owned FROM outfits WHERE name = 'cape'", -1, &st, nullptr),
              SQLITE_OK);
    EXPECT_EQ(sqlite3_step(st), SQLITE_ROW);
    EXPECT_EQ(sqlite3_column_int(st, 0), 1);
    sqlite3_finalize(st);
    sqlite3_close(db);
    engine::PersistentStore again(file);
    EXPECT_EQ(again.GetInt("Currency"), 5040);
}

TEST_F(Store, ASaveDeletedOrReplacedMidRunIsWrittenAgainWithEverythingHeld) {
    const fs::path sub = dir / "data";
    // The data directory does not exist yet, so the store has to create it, here and again after
    // the removal below.
    engine::PersistentStore s(sub / "save.db");
    s.MaxInt("Level", 3);
    s.AddInt("Currency", 100);
    engine::LogCapture log;
    // The store still has the deleted file open, and on POSIX systems writes to it would go on
    // succeeding without reaching anything at the path.
    fs::remove_all(sub);
    s.Poll(0); // the check notices the file is gone; the retry waits for its backoff
    EXPECT_EQ(s.problem(), engine::PersistentStore::Problem::Other);
    EXPECT_FALSE(s.persistent());
    EXPECT_EQ(s.GetInt("Currency"), 100);
    s.Poll(1e18);
    EXPECT_TRUE(s.persistent());
    EXPECT_EQ(log.Count("deleted or replaced"), 1);
    {
        engine::PersistentStore reader(sub / "save.db");
        EXPECT_EQ(reader.GetInt("Level"), 3);
        EXPECT_EQ(reader.GetInt("Currency"), 100);
    }

    // Replaced by another save: its values stand, ours fill what it lacks, a write lands on it.
    const fs::path other = dir / "other.db";
    Sql(other, "CREATE TABLE store (key TEXT PRIMARY KEY NOT NULL, value INTEGER NOT NULL);"
               "INSERT INTO store VALUES('Currency', 50)");
    // The rename puts another file at the path while the store still has the earlier one open,
    // with no moment at which the path is empty.
    fs::rename(other, sub / "save.db");
    // The file's 50 counts, not the 100 in memory: 50 + 10 = 60. Level is missing from the new
    // file, so the 3 held in memory is written into it.
    EXPECT_EQ(s.AddInt("Currency", 10), 60);
    EXPECT_TRUE(s.persistent());
    engine::PersistentStore reader(sub / "save.db");
    EXPECT_EQ(reader.GetInt("Currency"), 60);
    EXPECT_EQ(reader.GetInt("Level"), 3);
}

TEST_F(Store, AFileSizeLimitIsAFullDiskNotAKill) {
    {
        engine::PersistentStore s(file);
        s.SetInt("Level", 4);
    }
    // Run in a child because the limit holds for the whole process and would stop the tests that
    // follow from writing files.
    const auto [status, report] = RunInChild([&] {
        std::vector<std::string> failures;
        // By default the signal ends the process. When it is ignored, the write fails with an
        // error that the store can handle.
        signal(SIGXFSZ, SIG_IGN); // as the game does
        // A soft limit of 0 lets no regular file grow at all. Pipes are not subject to it, so the
        // child's report still gets through.
        const rlimit limit{0, RLIM_INFINITY};
        if (setrlimit(RLIMIT_FSIZE, &limit) != 0) _exit(77);
        engine::LogCapture log;
        engine::PersistentStore s(file);
        CHECK_IN_CHILD(failures, s.GetInt("Level") == 4);
        s.SetInt("Level", 5);
        s.AddInt("Currency", 20);
        CHECK_IN_CHILD(failures, s.problem() == engine::PersistentStore::Problem::DiskFull);
        CHECK_IN_CHILD(failures, s.GetInt("Level") == 5);
        // Two writes failed, yet the log has one line for them.
        CHECK_IN_CHILD(failures, log.Count("Cannot use save file") == 1);
        return failures;
    });
    if (WIFEXITED(status) && WEXITSTATUS(status) == 77) GTEST_SKIP() << "cannot set a file-size limit";
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << report << " (status " << status << ")";
}
