/*
 * Turns the JSON text of a settings file into an SdkSettings, or into a one-line error. Load reads
 * the file and passes its text to Parse, which applies the engine's JSON limits, parses, and then
 * checks the keys through a Reader that writes the first problem into the caller's error string.
 * Values are read into a fresh SdkSettings that already holds the defaults, so an absent key keeps
 * its default. A failure at any step discards that object, so callers never see a half-read
 * result.
 */
#include "sdk/SdkSettings.h"

#include "sdk/AdMobTypes.h"
#include "sdk/VelaAdsTypes.h"

#include "engine/BoundedFile.h"
#include "engine/JsonLimits.h"

#include <nlohmann/json.hpp>

#include <set>
#include <sstream>

namespace sdk {
namespace {

using nlohmann::json;

// Collects the first error and the path of the key at fault.
struct Reader {
    // Both are references into Parse's arguments, so a Reader must not outlive that call.
    const std::string& origin;
    std::string& error;

    // Returns false in every case so that a check can end with `return Fail(...)`. With origin
    // "sdk.json", a bad fill rate reads "sdk.json: admob.fillRate must be a number".
    bool Fail(const std::string& key, const std::string& what) {
        if (error.empty()) error = origin + ": " + key + " " + what;
        return false;
    }
    // Has to run on an object before its values are read: contains() is false on anything but an
    // object, so without this check "admob": 5 would pass as a section with every key absent.
    bool Keys(const json& obj, const std::string& path, std::initializer_list<const char*> allowed) {
        if (!obj.is_object()) return Fail(path.empty() ? "the document" : path, "must be a JSON object");
        std::set<std::string> ok(allowed.begin(), allowed.end());
        // The JSON library keeps keys sorted, so of two unknown keys the first by name is
        // reported, not the first in the file.
        for (auto& [k, v] : obj.items())
            if (!ok.count(k)) return Fail(Join(path, k), "is not a known setting");
        return true;
    }
    // An empty path means the top level: "seed" stays "seed", while "admob" and "fillRate" give
    // "admob.fillRate".
    static std::string Join(const std::string& path, const std::string& key) {
        return path.empty() ? key : path + "." + key;
    }
    // Both bounds are inclusive, and `out` is written only once the value has passed, so an absent
    // or refused value leaves it as it was.
    bool Number(const json& obj, const std::string& path, const char* key, double& out, double min,
                double max) {
        if (!obj.contains(key)) return true;
        // The const operator[] requires the key to exist, which is why contains() is tested first.
        const json& v = obj[key];
        if (!v.is_number()) return Fail(Join(path, key), "must be a number");
        double d = v.get<double>();
        // Written as a negated range so that a NaN, which fails both comparisons, would be refused
        // too.
        if (!(d >= min && d <= max)) {
            // A stream prints the limits briefly, "0 and 3600", where std::to_string would give
            // "3600.000000".
            std::ostringstream range;
            range << "must be between " << min << " and " << max;
            return Fail(Join(path, key), range.str());
        }
        out = d;
        return true;
    }
    // Strict about the type: 0, 1 and "true" are refused, and an absent key leaves `out` alone.
    bool Bool(const json& obj, const std::string& path, const char* key, bool& out) {
        if (!obj.contains(key)) return true;
        if (!obj[key].is_boolean()) return Fail(Join(path, key), "must be true or false");
        out = obj[key].get<bool>();
        return true;
    }
};

constexpr double kLongest = 3600; // s; anything longer is a typo, not a simulation

// Overwrites `s` in place, so on failure it may be partly changed and the caller must drop it.
// `vela` only chooses which network's error names are accepted; the keys are the same for both.
bool ReadNetwork(Reader& r, const json& obj, const std::string& path, AdNetworkSettings& s, bool vela) {
    if (!r.Keys(obj, path,
                {"initLatency", "loadLatency", "fillRate", "loadErrors", "callbackThread", "adDuration",
                 "completionRate", "showFailRate", "clickRate", "initFails", "rewardAmount"}))
        return false;
    if (!r.Number(obj, path, "initLatency", s.initLatency, 0, kLongest)) return false;
    if (obj.contains("loadLatency")) {
        const json& v = obj["loadLatency"];
        if (v.is_number()) {
            if (!r.Number(obj, path, "loadLatency", s.loadLatencyMin, 0, kLongest)) return false;
            // A single number is a fixed delay, so both ends take it. Without this copy, a
            // loadLatency of 2 would leave the maximum at its default 0.5, below the minimum.
            s.loadLatencyMax = s.loadLatencyMin;
        } else if (v.is_array() && v.size() == 2 && v[0].is_number() && v[1].is_number()) {
            double a = v[0].get<double>(), b = v[1].get<double>();
            // Equal ends are allowed; [0.5, 0.2] is refused, so the minimum never exceeds the
            // maximum.
            if (!(a >= 0 && b >= a && b <= kLongest))
                return r.Fail(path + ".loadLatency",
                              "must be [min, max] seconds with 0 <= min <= max <= 3600");
            s.loadLatencyMin = a;
            s.loadLatencyMax = b;
        } else {
            // Reached by other types and by arrays of the wrong shape, such as [1] or ["a", 2].
            return r.Fail(path + ".loadLatency", "must be seconds or [min, max] seconds");
        }
    }
    if (!r.Number(obj, path, "fillRate", s.fillRate, 0, 1)) return false;
    if (obj.contains("loadErrors")) {
        const json& v = obj["loadErrors"];
        if (!v.is_array() || v.empty())
            return r.Fail(path + ".loadErrors", "must be a non-empty list of error names");
        // Gathered apart and assigned at the end, so the list replaces the default names instead
        // of adding to them: ["TIMEOUT"] for Vela leaves TIMEOUT as the only kind.
        std::vector<std::string> names;
        for (auto& e : v) {
            if (!e.is_string()) return r.Fail(path + ".loadErrors", "must hold error names as strings");
            std::string n = e.get<std::string>();
            bool known = vela ? ParseVelaAdsLoadError(n).has_value() : ParseAdErrorKind(n).has_value();
            if (!known) return r.Fail(path + ".loadErrors", "has an unknown error name \"" + n + "\"");
            names.push_back(n);
        }
        s.loadErrors = names;
    }
    if (obj.contains("callbackThread")) {
        const json& v = obj["callbackThread"];
        // A value that is not a string ends in the same error as an unknown name.
        std::string t = v.is_string() ? v.get<std::string>() : "";
        if (t == "main")
            s.callbackThread = CallbackThread::Main;
        else if (t == "worker")
            s.callbackThread = CallbackThread::Worker;
        else if (t == "caller")
            s.callbackThread = CallbackThread::Caller;
        else
            return r.Fail(path + ".callbackThread", "must be \"main\", \"worker\" or \"caller\"");
    }
    // The chain stops at the first failure, so with several bad values the earliest in this order
    // is the one reported.
    return r.Number(obj, path, "adDuration", s.adDuration, 0, kLongest) &&
           r.Number(obj, path, "completionRate", s.completionRate, 0, 1) &&
           r.Number(obj, path, "showFailRate", s.showFailRate, 0, 1) &&
           r.Number(obj, path, "clickRate", s.clickRate, 0, 1) &&
           r.Bool(obj, path, "initFails", s.initFails) &&
           r.Number(obj, path, "rewardAmount", s.rewardAmount, 0, 1e9);
}

// 1-based line and column of a byte offset, for syntax errors.
std::string Where(std::string_view text, size_t byte) {
    size_t line = 1, col = 1;
    // The parser counts bytes from 1, so this walks over the bytes before the faulty one. In "{\n
    // x" the x is byte 5; the four bytes before it give "2:3". Testing i + 1 < byte, not i < byte
    // - 1, keeps a byte of 0 from wrapping round. Columns count bytes, so a multi-byte character
    // advances them by more than one.
    for (size_t i = 0; i + 1 < byte && i < text.size(); ++i) {
        if (text[i] == '\n') {
            ++line;
            col = 1;
        } else {
            ++col;
        }
    }
    return std::to_string(line) + ":" + std::to_string(col);
}

} // namespace

const char* ToString(CallbackThread t) {
    switch (t) {
    case CallbackThread::Main:
        return "main";
    case CallbackThread::Worker:
        return "worker";
    case CallbackThread::Caller:
        return "caller";
    }
    // Reached only by a value outside the three enumerators.
    return "worker";
}

// These names do not pass through the check in ReadNetwork, so a change here must keep to names
// that ParseAdErrorKind knows.
AdNetworkSettings SdkSettings::DefaultAdMob() {
    AdNetworkSettings s;
    s.loadErrors = {"NoFill", "NetworkError"};
    return s;
}

AdNetworkSettings SdkSettings::DefaultVela() {
    AdNetworkSettings s;
    s.loadErrors = {"NO_FILL", "TIMEOUT"};
    return s;
}

std::optional<SdkSettings> SdkSettings::Parse(std::string_view text, const std::string& origin,
                                              std::string& error) {
    // Fail keeps a message that is already there, so a leftover from an earlier call would hide
    // the new one.
    error.clear();
    // Comes before the parse so that text over the limits never reaches the parser.
    if (auto deep = engine::JsonLimits::Check(text)) {
        error = origin + ": not valid JSON (" + *deep + ")";
        return std::nullopt;
    }
    json doc;
    // parse_error derives from json::exception, so it has to be caught first or the line and
    // column would be lost.
    try {
        doc = json::parse(text.begin(), text.end());
    } catch (const json::parse_error& e) {
        error = origin + ":" + Where(text, e.byte) + ": not valid JSON (" + e.what() + ")";
        return std::nullopt;
    } catch (const json::exception& e) {
        // A number too large for a double, and the like: no position comes with these.
        error = origin + ": not valid JSON (" + e.what() + ")";
        return std::nullopt;
    }
    Reader r{origin, error};
    SdkSettings s;
    if (!r.Keys(doc, "", {"admob", "vela", "remoteConfig", "lockstep", "autoCloseAds", "seed"}))
        return std::nullopt;
    if (doc.contains("admob") && !ReadNetwork(r, doc["admob"], "admob", s.admob, false)) return std::nullopt;
    if (doc.contains("vela") && !ReadNetwork(r, doc["vela"], "vela", s.vela, true)) return std::nullopt;
    if (doc.contains("remoteConfig")) {
        const json& rc = doc["remoteConfig"];
        if (!r.Keys(rc, "remoteConfig", {"latency", "document"})) return std::nullopt;
        if (!r.Number(rc, "remoteConfig", "latency", s.remoteConfig.latency, 0, kLongest))
            return std::nullopt;
        if (rc.contains("document")) {
            if (!rc["document"].is_string()) {
                r.Fail("remoteConfig.document", "must be a file name");
                return std::nullopt;
            }
            // Only the type is checked; the file is not opened here, so a missing one goes
            // unnoticed at this point.
            s.remoteConfig.document = rc["document"].get<std::string>();
        }
    }
    if (!r.Bool(doc, "", "lockstep", s.lockstep) || !r.Bool(doc, "", "autoCloseAds", s.autoCloseAds))
        return std::nullopt;
    if (doc.contains("seed")) {
        // The library stores whole numbers of zero or more as unsigned, so -1, 1.5 and 1.0 are all
        // refused. Large seeds stay exact because they never pass through a double.
        if (!doc["seed"].is_number_unsigned()) {
            r.Fail("seed", "must be a whole number of zero or more");
            return std::nullopt;
        }
        s.seed = doc["seed"].get<uint64_t>();
    }
    return s;
}

std::optional<SdkSettings> SdkSettings::Load(const std::filesystem::path& file, std::string& error) {
    std::string text, why;
    if (!engine::BoundedFile::Read(file, kMaxFileBytes, text, why)) {
        error = file.string() + ": cannot read the SDK settings file: " + why;
        return std::nullopt;
    }
    // The file's path serves as the origin, so every error from Parse starts with it.
    return Parse(text, file.string(), error);
}

} // namespace sdk
