#pragma once
// A component that writes every life point it receives into a shared journal, so a test can
// compare the exact sequence of calls with the documented contract.
#include "engine/Component.h"
#include "engine/Engine.h"

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

namespace enginetest {

struct Journal {
    std::vector<std::string> calls; // "label:Point", in call order

    void Add(const std::string& label, const char* point) { calls.push_back(label + ":" + point); }
    void Add(const std::string& entry) { calls.push_back(entry); }
    int Count(const std::string& entry) const {
        return static_cast<int>(std::count(calls.begin(), calls.end(), entry));
    }
    bool Has(const std::string& entry) const { return Count(entry) > 0; }
    // Position of the first such entry, or -1.
    int IndexOf(const std::string& entry) const {
        auto it = std::find(calls.begin(), calls.end(), entry);
        return it == calls.end() ? -1 : static_cast<int>(it - calls.begin());
    }
    // The points of one recorder, without its label.
    std::vector<std::string> Of(const std::string& label) const {
        std::vector<std::string> out;
        const std::string prefix = label + ":";
        for (auto& c : calls)
            if (c.rfind(prefix, 0) == 0) out.push_back(c.substr(prefix.size()));
        return out;
    }
    void Clear() { calls.clear(); }
};

class Recorder : public engine::Component {
    RUMBO_COMPONENT(Recorder, engine::Component)
public:
    Recorder(Journal* j, std::string l) : journal(j), label(std::move(l)) {}

    Journal* journal;
    std::string label;
    // A field a scene builder sets after AddComponent; Awake notes what it saw.
    int setting = 0;
    int settingSeenInAwake = -1;
    // Optional extra work inside a life point (adding components, destroying, toggling...).
    std::function<void(Recorder&)> onAwake, onStart, onUpdate, onLateUpdate, onDestroy;

    void Awake() override {
        settingSeenInAwake = setting;
        Note("Awake");
        if (onAwake) onAwake(*this);
    }
    void OnEnable() override { Note("OnEnable"); }
    void Start() override {
        Note("Start");
        if (onStart) onStart(*this);
    }
    void Update() override {
        Note("Update");
        if (onUpdate) onUpdate(*this);
    }
    void LateUpdate() override {
        Note("LateUpdate");
        if (onLateUpdate) onLateUpdate(*this);
    }
    void OnDisable() override { Note("OnDisable"); }
    void OnDestroy() override {
        Note("OnDestroy");
        if (onDestroy) onDestroy(*this);
    }

private:
    void Note(const char* point) {
        if (journal) journal->Add(label, point);
    }
};

inline constexpr double kStep = 1.0 / 60.0;

} // namespace enginetest
