#include "engine/JsonLimits.h"

namespace engine {

std::optional<std::string> JsonLimits::Check(std::string_view text, int maxDepth) {
    int depth = 0;
    bool inString = false;
    size_t line = 1, column = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '\n') {
            ++line;
            column = 0;
        } else {
            ++column;
        }
        if (c == '\0')
            return "a NUL byte at line " + std::to_string(line) + ", column " + std::to_string(column);
        if (inString) {
            if (c == '\\') {
                // The escaped character never ends the string. A line break or NUL here is
                // malformed JSON anyway: looked at on the next turn, it is still counted.
                if (i + 1 < text.size() && text[i + 1] != '\n' && text[i + 1] != '\0') {
                    ++i;
                    ++column;
                }
            } else if (c == '"') {
                inString = false;
            }
            continue;
        }
        switch (c) {
        case '"':
            inString = true;
            break;
        case '[':
        case '{':
            if (++depth > maxDepth)
                return "nested deeper than " + std::to_string(maxDepth) + " levels at line " +
                       std::to_string(line) + ", column " + std::to_string(column);
            break;
        case ']':
        case '}':
            // Unbalanced closers are the parser's to report.
            if (depth > 0) --depth;
            break;
        default:
            break;
        }
    }
    return std::nullopt;
}

} // namespace engine
