#pragma once
#include <string>
#include <string_view>

namespace engine {

// Small text helpers shared by the control-path parser and the asset loader. Paths and names
// in action assets compare without regard to ASCII case.
struct PathText {
    static bool EqualsNoCase(std::string_view a, std::string_view b) {
        if (a.size() != b.size()) return false;
        for (size_t i = 0; i < a.size(); ++i)
            if (Lower(a[i]) != Lower(b[i])) return false;
        return true;
    }
    static char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }
};

} // namespace engine
