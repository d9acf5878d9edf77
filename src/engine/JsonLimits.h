#pragma once
#include <optional>
#include <string>
#include <string_view>

namespace engine {

// Limits every JSON loader applies before it parses. nlohmann::json builds and copies documents
// recursively, so a file of a hundred thousand '[' would exhaust the stack of whoever touches it;
// no asset, script or settings file of ours comes near this depth.
class JsonLimits {
public:
    static constexpr int kMaxDepth = 128;

    // Nothing when `text` nests arrays and objects no deeper than `maxDepth` and holds no NUL
    // byte; otherwise one line saying which, with the line and column (from 1). Only brackets
    // outside strings count; the text need not be valid JSON (the parser judges that after).
    // A NUL is never valid JSON, but nlohmann::json takes it for the end of the text and would
    // accept "{...}" followed by a NUL and anything at all.
    static std::optional<std::string> Check(std::string_view text, int maxDepth = kMaxDepth);
};

} // namespace engine
