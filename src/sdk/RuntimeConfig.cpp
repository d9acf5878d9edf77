#include "sdk/RuntimeConfig.h"

#include "engine/Log.h"

namespace sdk {

bool RuntimeConfig::GetBool(const std::string& key, bool defaultValue) const {
    std::lock_guard lock(mutex_);
    auto it = settings_.find(key);
    if (it == settings_.end()) return defaultValue;
    if (!it->is_boolean()) {
        // A document may hold megabytes under one key: the line shows its start only.
        constexpr size_t kShown = 80;
        std::string shown = it->dump(-1, ' ', true); // ASCII, so a cut never splits a character
        if (shown.size() > kShown) shown = shown.substr(0, kShown) + "...";
        engine::Log::Warningf("Remote config key \"{}\" is of type {} ({}), not a boolean; using {}", key,
                              it->type_name(), shown, defaultValue ? "true" : "false");
        return defaultValue;
    }
    return it->get<bool>();
}

bool RuntimeConfig::HasKey(const std::string& key) const {
    std::lock_guard lock(mutex_);
    return settings_.contains(key);
}

std::vector<std::string> RuntimeConfig::GetKeys() const {
    std::lock_guard lock(mutex_);
    std::vector<std::string> keys;
    for (auto& [k, v] : settings_.items())
        keys.push_back(k);
    return keys;
}

void RuntimeConfig::Replace(const nlohmann::json& settings) {
    std::lock_guard lock(mutex_);
    settings_ = settings;
}

} // namespace sdk
