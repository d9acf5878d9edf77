/*
 * Passes each event record to the installed sinks, in the order they were added.
 */
#include "engine/Trace.h"

#include <algorithm>

namespace engine {

std::vector<Trace::Entry>& Trace::Sinks() {
    static std::vector<Entry> sinks;
    return sinks;
}

void Trace::Emit(std::string_view ev, const nlohmann::json& fields) {
    for (auto& e : Sinks())
        e.sink(ev, fields);
}

int Trace::AddSink(Sink sink) {
    // Ids count up from 1 and are not reused, so a stale id removes nothing.
    static int next = 1;
    Sinks().push_back({next, std::move(sink)});
    return next++;
}

void Trace::RemoveSink(int id) {
    auto& s = Sinks();
    s.erase(std::remove_if(s.begin(), s.end(), [id](const Entry& e) { return e.id == id; }), s.end());
}

} // namespace engine
