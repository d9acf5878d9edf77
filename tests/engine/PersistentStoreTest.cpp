// The save store: reads, reopening, surviving a killed process, corrupt files moved aside, and a
// directory that cannot be written.
#include "engine/PersistentStore.h"
#include "engine/Log.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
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
#include <random>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

std::string ReadAll(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteAll(const fs::path& p, const std::string& bytes) {
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out << bytes;
}

class Store : public testing::Test {
protected:
    fs::path dir;
    fs::path file;

    void SetUp() override {
        std::string tmpl = (fs::temp_directory_path() / "rumbo-store-XXXXXX").string();
        ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
        dir = tmpl;
        file = dir / "save.db";
    }
    void TearDown() override {
        std::error_code ec;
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
        EXPECT_EQ(s.GetInt("Level", 5), 5);
        EXPECT_FALSE(s.HasKey("Level"));
        s.SetInt("Level", 3);
        s.SetInt("Currency", -250);
        s.SetInt("Level", 4);
        s.SetInt("Gone", 1);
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
    close(fds[1]);
    char got = 0;
    ASSERT_EQ(read(fds[0], &got, 1), 1);
    close(fds[0]);
    kill(child, SIGKILL);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status));

    engine::LogCapture log;
    engine::PersistentStore s(file);
    EXPECT_TRUE(s.persistent());
    EXPECT_EQ(s.GetInt("Level"), 7);
    EXPECT_EQ(s.GetInt("Currency"), 1200);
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
    ASSERT_GT(whole.size(), 8192u);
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
        for (auto& p : MovedAside())
            fs::remove(p);
        WriteAll(file, bytes);
        engine::LogCapture log;
        {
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
        engine::PersistentStore fresh(file);
        EXPECT_EQ(fresh.GetInt("Level"), 1);
    }
}

TEST_F(Store, RepeatedCorruptionNeverOverwritesAnEarlierCopy) {
    for (int i = 0; i < 3; ++i) {
        WriteAll(file, "not a database, take " + std::to_string(i) + std::string(600, 'x'));
        engine::LogCapture log;
        engine::PersistentStore s(file);
        EXPECT_TRUE(log.Contains("is not a valid store"));
    }
    auto aside = MovedAside();
    ASSERT_EQ(aside.size(), 3u);
    std::vector<std::string> contents;
    for (auto& p : aside)
        contents.push_back(ReadAll(p).substr(0, 27));
    std::sort(contents.begin(), contents.end());
    EXPECT_EQ(contents,
              (std::vector<std::string>{"not a database, take 0xxxxx", "not a database, take 1xxxxx",
                                        "not a database, take 2xxxxx"}));
}

namespace {

constexpr const char* kNotEnforced = "permissions are not enforced here";

// Root ignores permission bits, so when the tests run as root the read-only cases run in a child
// process that has given up root. The body returns its failures; it returns kNotEnforced alone
// when writing is still allowed. Returns false (and why) when the case cannot be checked here.
bool RunUnprivileged(const fs::path& dir, const std::function<std::vector<std::string>()>& body,
                     std::string& skip) {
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
    if (chown(dir.c_str(), nobody, nobody) != 0) {
        skip = "cannot hand the test directory to an unprivileged user";
        return false;
    }
    int fds[2];
    if (pipe(fds) != 0) return false;
    pid_t child = fork();
    if (child == 0) {
        close(fds[0]);
        if (setgid(nobody) != 0 || setuid(nobody) != 0) _exit(77);
        auto failures = body();
        if (failures.size() == 1 && failures[0] == kNotEnforced) _exit(77);
        std::string report;
        for (auto& f : failures)
            report += f + "\n";
        if (write(fds[1], report.data(), report.size()) < 0) _exit(3);
        _exit(report.empty() ? 0 : 1);
    }
    close(fds[1]);
    std::string report;
    char buf[512];
    for (ssize_t n; (n = read(fds[0], buf, sizeof buf)) > 0;)
        report.append(buf, static_cast<size_t>(n));
    close(fds[0]);
    int status = 0;
    waitpid(child, &status, 0);
    if (WIFEXITED(status) && WEXITSTATUS(status) == 77) {
        skip = "cannot check permissions as an unprivileged user here";
        return false;
    }
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << report;
    return true;
}

#define CHECK_IN_CHILD(failures, cond)                                                                       \
    if (!(cond)) failures.push_back(std::string(__FILE__) + ":" + std::to_string(__LINE__) + ": " #cond)

} // namespace

TEST_F(Store, ReadOnlyDirectoryLogsOnceAndKeepsValuesInMemory) {
    const fs::path emptyDir = dir / "empty";
    const fs::path savedDir = dir / "saved";
    std::string skip;
    bool ran = RunUnprivileged(
        dir,
        [&] {
            std::vector<std::string> failures;
            fs::create_directories(emptyDir);
            fs::create_directories(savedDir);
            {
                engine::PersistentStore s(savedDir / "save.db");
                s.SetInt("Level", 9);
            }
            chmod(emptyDir.c_str(), 0555);
            chmod(savedDir.c_str(), 0555);
            if (access(emptyDir.c_str(), W_OK) == 0) return std::vector<std::string>{kNotEnforced};
            {
                // Nothing saved yet, and nowhere to save.
                engine::LogCapture log;
                engine::PersistentStore s(emptyDir / "save.db");
                s.SetInt("Level", 2);
                s.SetInt("Level", 3);
                CHECK_IN_CHILD(failures, !s.persistent());
                CHECK_IN_CHILD(failures, s.GetInt("Level") == 3);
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
                CHECK_IN_CHILD(failures, s.GetInt("Level") == 10);
                CHECK_IN_CHILD(failures, s.GetInt("Currency") == 5);
                CHECK_IN_CHILD(failures, !s.persistent());
                CHECK_IN_CHILD(failures, log.Lines().size() == 1);
                CHECK_IN_CHILD(failures, log.Contains("kept in memory"));
                CHECK_IN_CHILD(failures, !log.Contains("not a valid store"));
            }
            CHECK_IN_CHILD(failures, fs::exists(savedDir / "save.db"));
            return failures;
        },
        skip);
    if (!ran) GTEST_SKIP() << skip;
}
