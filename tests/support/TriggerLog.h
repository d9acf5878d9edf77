#pragma once
// Animator triggers (and played states) in the order they were fired, per object, read from the
// trace while the log lives.
#include "engine/Engine.h"
#include "engine/Trace.h"

#include <string>
#include <vector>

namespace testsupport {

class TriggerLog {
public:
    struct Entry {
        std::string object, name;
        uint64_t frame;
    };

    TriggerLog() {
        sink_ = engine::Trace::AddSink([this](std::string_view ev, const nlohmann::json& f) {
            if (ev == "trigger")
                entries.push_back({f.value("object", ""), f.value("name", ""), engine::Time::frameCount()});
        });
    }
    ~TriggerLog() { engine::Trace::RemoveSink(sink_); }
    TriggerLog(const TriggerLog&) = delete;
    TriggerLog& operator=(const TriggerLog&) = delete;

    std::vector<Entry> entries;

    // The names fired on `object`, in order.
    std::vector<std::string> Of(const std::string& object) const {
        std::vector<std::string> out;
        for (auto& e : entries)
            if (e.object == object) out.push_back(e.name);
        return out;
    }
    int Count(const std::string& object, const std::string& name) const {
        int n = 0;
        for (auto& e : entries)
            if (e.object == object && e.name == name) ++n;
        return n;
    }
    void Clear() { entries.clear(); }

private:
    int sink_ = 0;
};

} // namespace testsupport
