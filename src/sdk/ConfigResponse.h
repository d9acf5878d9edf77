#pragma once
#include <nlohmann/json.hpp>

namespace sdk {

// What the remote configuration's fetch-completed event carries.
struct ConfigResponse {
    enum class Origin { Default, Cached, Remote };
    enum class Status { None, Pending, Success, Failed };
    Origin requestOrigin = Origin::Remote;
    Status status = Status::Success;
    nlohmann::json body; // the fetched settings
};

} // namespace sdk
