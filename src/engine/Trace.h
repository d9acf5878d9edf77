#pragma once
#include <nlohmann/json.hpp>

#include <functional>
#include <string_view>
#include <vector>

namespace engine {

// Event records for automation: every subsystem reports what a tester would want to see
// (scene loads, time scale, store writes, texts...). With no sink installed, Emit costs a branch,
// so call sites check Enabled() before building a record.
class Trace {
public:
    using Sink = std::function<void(std::string_view ev, const nlohmann::json& fields)>;

    static bool Enabled() { return !Sinks().empty(); }
    static void Emit(std::string_view ev, const nlohmann::json& fields);
    // Returns an id for RemoveSink.
    static int AddSink(Sink sink);
    static void RemoveSink(int id);

private:
    struct Entry {
        int id;
        Sink sink;
    };
    static std::vector<Entry>& Sinks();
};

} // namespace engine
