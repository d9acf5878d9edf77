#pragma once
// The shared JSON test suite (JSONTestSuite's test_parsing), for the loaders' corpus tests: every
// file is a case whose name says what a conforming parser does with it: y_ accept, n_ reject,
// i_ either (but never crash).
#include <gtest/gtest.h>

#include <algorithm>
#include <exception>
#include <filesystem>
#include <fstream>
#include <functional>
#include <initializer_list>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace jsoncorpus {

#ifdef RUMBO_JSON_CORPUS
inline const std::filesystem::path kDir = RUMBO_JSON_CORPUS;
#else
inline const std::filesystem::path kDir;
#endif

struct Case {
    std::string name; // file name, e.g. "n_array_extra_comma.json"
    std::string text;
    char verdict; // 'y', 'n' or 'i'
};

// Every case, sorted by name; empty when the suite is not beside the checkout.
inline const std::vector<Case>& Cases() {
    static const std::vector<Case> cases = [] {
        std::vector<Case> out;
        std::error_code ec;
        if (kDir.empty() || !std::filesystem::is_directory(kDir, ec)) return out;
        for (const auto& entry : std::filesystem::directory_iterator(kDir)) {
            std::string name = entry.path().filename().string();
            if (name.size() < 2 || name[1] != '_' ||
                std::string_view("yni").find(name[0]) == std::string_view::npos)
                continue;
            std::ifstream in(entry.path(), std::ios::binary);
            std::ostringstream text;
            text << in.rdbuf();
            out.push_back({name, text.str(), name[0]});
        }
        std::sort(out.begin(), out.end(), [](const Case& a, const Case& b) { return a.name < b.name; });
        return out;
    }();
    return cases;
}

// What a loader made of a text: accepted, or rejected with its error line.
struct Outcome {
    bool accepted = false;
    std::string error;
};

// Runs `load` on every case and checks the verdict at the JSON layer: a y_ text may be refused
// only as not being the loader's format (no error with any of `jsonFaults` in it), an n_ text
// must be refused as bad JSON, and every refusal names `source`. An exception escaping the loader
// is a failure: in the game it would end the program. Cases `judged` turns down are only run, for
// crashes. Returns the number of cases judged.
inline int CheckAll(const std::function<Outcome(const Case&)>& load, std::string_view source,
                    std::initializer_list<std::string_view> jsonFaults,
                    const std::function<bool(const Case&)>& judged = nullptr) {
    int run = 0;
    for (const Case& c : Cases()) {
        Outcome o;
        try {
            o = load(c);
        } catch (const std::exception& e) {
            ADD_FAILURE() << c.name << ": the loader let an exception out: " << e.what();
            continue;
        }
        if (judged && !judged(c)) continue;
        ++run;
        auto saysBadJson = [&] {
            return std::any_of(jsonFaults.begin(), jsonFaults.end(),
                               [&](std::string_view f) { return o.error.find(f) != std::string::npos; });
        };
        if (!o.accepted) {
            EXPECT_NE(o.error.find(source), std::string::npos)
                << c.name << ": the error does not name " << source << ": " << o.error;
        }
        if (c.verdict == 'y' && !o.accepted) {
            EXPECT_FALSE(saysBadJson())
                << c.name << " is valid JSON but was refused as bad JSON: " << o.error;
        }
        if (c.verdict == 'n') {
            EXPECT_FALSE(o.accepted) << c.name << " is not JSON but was accepted";
            EXPECT_TRUE(saysBadJson()) << c.name << " was refused, but not as bad JSON: " << o.error;
        }
    }
    return run;
}

// A document of arrays nested `depth` deep, the classic stack exhauster.
inline std::string DeepArrays(size_t depth) {
    return std::string(depth, '[') + std::string(depth, ']');
}

} // namespace jsoncorpus

#define RUMBO_REQUIRE_JSON_CORPUS()                                                                          \
    do {                                                                                                     \
        if (::jsoncorpus::Cases().empty()) GTEST_SKIP() << "no JSON test suite at " << ::jsoncorpus::kDir;   \
    } while (0)
