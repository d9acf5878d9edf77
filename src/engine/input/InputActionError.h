#pragma once
#include <stdexcept>
#include <string>

namespace engine {

// A faulty action asset (malformed JSON, a missing key or name, an unknown control path) or a
// lookup made with fail-if-missing. Raised only while an asset is built or looked up, never in
// the frame's input step.
class InputActionError : public std::runtime_error {
public:
    explicit InputActionError(const std::string& what) : std::runtime_error(what) {}
};

} // namespace engine
