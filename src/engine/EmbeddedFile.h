#pragma once
#include <optional>
#include <string_view>

namespace engine {
// A data file compiled into the binary (from data/embed/), by file name.
std::optional<std::string_view> EmbeddedFile(std::string_view name);
} // namespace engine
