/*
 * Turns the text of one JSON command into a ScriptCommand, or into a message saying why it can't.
 * Parse checks the text against the JSON limits, parses it, reads the time, then branches on the
 * verb and fills the fields that verb uses. Number and Named read single fields and write the
 * message themselves, so Parse simply returns nothing when they fail. No state is kept between
 * calls.
 */
#include "engine/input/ScriptCommand.h"

#include "engine/JsonLimits.h"

#include <nlohmann/json.hpp>

#include <cmath>

namespace engine {
namespace {

using json = nlohmann::json;

// An absent optional field counts as success and leaves `out` as it was, so the caller sets the
// default first: Parse starts `at` at 0, which stands for a pushed command without a time. A field
// that is present must be a finite number even when it is optional.
bool Number(const json& j, const char* key, bool required, double& out, std::string* error) {
    auto it = j.find(key);
    if (it == j.end()) {
        if (required && error) *error = std::string("missing \"") + key + "\"";
        return !required;
    }
    if (!it->is_number() || !std::isfinite(it->get<double>())) {
        if (error) *error = std::string("\"") + key + "\" must be a finite number";
        return false;
    }
    out = it->get<double>();
    return true;
}

// A string field that names one of a set ("key": "e", "button": "a"), looked up by `find`.
template <class T, class Find>
bool Named(const json& j, const char* field, const char* needs, const char* what, Find find, T& out,
           std::string* error) {
    auto it = j.find(field);
    if (it == j.end() || !it->is_string()) {
        *error = needs;
        return false;
    }
    auto found = find(it->get<std::string>());
    if (!found) {
        *error = std::string("unknown ") + what + " \"" + it->get<std::string>() + "\"";
        return false;
    }
    out = *found;
    return true;
}

} // namespace

std::optional<ScriptCommand> ScriptCommand::Parse(std::string_view text, bool requireTime,
                                                  std::string* error) {
    std::string scratch;
    // From here on `error` is never null, which Named and the assignments below rely on: they
    // write through it without a test.
    if (!error) error = &scratch;
    if (auto deep = JsonLimits::Check(text)) {
        *error = "malformed JSON: " + *deep;
        return std::nullopt;
    }
    json j;
    try {
        j = json::parse(text.begin(), text.end());
    } catch (const json::parse_error& e) {
        std::string what = e.what();
        size_t colon = what.find(": ", what.find("parse error"));
        *error = "malformed JSON: " + (colon == std::string::npos ? what : what.substr(colon + 2));
        return std::nullopt;
    } catch (const json::exception& e) {
        // A number too large for a double, and the like.
        std::string what = e.what();
        // These messages have no position part, so just the bracketed tag up to "] " is dropped.
        size_t close = what.find("] ");
        *error = "malformed JSON: " + (close == std::string::npos ? what : what.substr(close + 2));
        return std::nullopt;
    }
    // A bare number or array is valid JSON and gets this far, so it is turned down here with its
    // own message.
    if (!j.is_object()) {
        *error = "a command must be a JSON object";
        return std::nullopt;
    }
    ScriptCommand c;
    double at = 0;
    if (!Number(j, "at", requireTime, at, error)) return std::nullopt;
    if (at < 0) {
        *error = "\"at\" must not be negative";
        return std::nullopt;
    }
    c.at = at;
    auto what = j.find("do");
    // The type test must come before get, which throws on a non-string; that call is outside the
    // try block.
    if (what == j.end() || !what->is_string()) {
        *error = "missing \"do\" (tap, click, key, pad, stick, drag or quit)";
        return std::nullopt;
    }
    const std::string verb = what->get<std::string>();
    double x = 0, y = 0;
    if (verb == "tap") {
        c.kind = Kind::Tap;
        bool hx = j.contains("x"), hy = j.contains("y");
        // One coordinate alone is an error rather than half a default. With neither, hasPosition
        // stays false and the tap goes to the screen centre when it is executed.
        if (hx != hy) {
            *error = "a tap takes both \"x\" and \"y\" or neither";
            return std::nullopt;
        }
        if (hx) {
            if (!Number(j, "x", true, x, error) || !Number(j, "y", true, y, error)) return std::nullopt;
            c.hasPosition = true;
            c.value = {static_cast<float>(x), static_cast<float>(y)};
        }
    } else if (verb == "click") {
        c.kind = Kind::Click;
        auto t = j.find("target");
        if (t == j.end() || !t->is_string() || t->get<std::string>().empty()) {
            *error = "a click needs \"target\": the name of a button's object";
            return std::nullopt;
        }
        c.target = t->get<std::string>();
    } else if (verb == "key") {
        c.kind = Kind::Key;
        if (!Named(j, "key",
                   "a key command needs \"key\" (a key name such as \"e\", \"space\", \"leftArrow\")", "key",
                   KeyFromName, c.key, error))
            return std::nullopt;
    } else if (verb == "pad") {
        c.kind = Kind::Pad;
        if (!Named(j, "button",
                   "a pad command needs \"button\" (a gamepad button such as \"a\", \"y\", \"start\")",
                   "gamepad button", GamepadButtonFromPathName, c.button, error))
            return std::nullopt;
    } else if (verb == "stick") {
        c.kind = Kind::Stick;
        // The range is not checked here; ScriptedInput::Execute clamps each axis to -1..1.
        if (!Number(j, "x", true, x, error) || !Number(j, "y", true, y, error)) return std::nullopt;
        c.value = {static_cast<float>(x), static_cast<float>(y)};
    } else if (verb == "drag") {
        c.kind = Kind::Drag;
        if (!Number(j, "dx", true, x, error) || !Number(j, "dy", true, y, error)) return std::nullopt;
        c.value = {static_cast<float>(x), static_cast<float>(y)};
    } else if (verb == "quit") {
        c.kind = Kind::Quit;
    } else {
        *error = "unknown \"do\" \"" + verb + "\" (tap, click, key, pad, stick, drag or quit)";
        return std::nullopt;
    }
    // `line` is still 0, which marks a pushed command; LoadText sets it for commands from a
    // script.
    return c;
}

} // namespace engine
