#pragma once
#include <nlohmann/json.hpp>

#include <mutex>
#include <string>
#include <vector>

namespace sdk {

// The settings of the last completed fetch. Any thread.
class RuntimeConfig {
public:
    // The key's value, or `defaultValue` when the key is missing or is not a boolean (logged).
    bool GetBool(const std::string& key, bool defaultValue = false) const;
    bool HasKey(const std::string& key) const;
    std::vector<std::string> GetKeys() const;
    // The fetch's result replaces everything held.
    void Replace(const nlohmann::json& settings);

private:
    mutable std::mutex mutex_;
    nlohmann::json settings_ = nlohmann::json::object();
};

} // namespace sdk
