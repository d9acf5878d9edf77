/*
 * Splits semicolon-separated group lists and tests a binding against a mask, where an empty mask
 * field places no condition and a mask with no fields set matches any binding.
 */
#include "engine/input/InputBinding.h"

#include "engine/input/PathText.h"

namespace engine {
namespace {

std::vector<std::string_view> Split(std::string_view s) {
    std::vector<std::string_view> out;
    while (!s.empty()) {
        // Empty entries are dropped but spaces are kept: "A;; B" gives "A" and " B". The views
        // point into the caller's text, which must outlive them.
        size_t semi = s.find(';');
        std::string_view part = s.substr(0, semi);
        if (!part.empty()) out.push_back(part);
        if (semi == std::string_view::npos) break;
        s = s.substr(semi + 1);
    }
    return out;
}

} // namespace

InputBinding InputBinding::MaskByGroup(std::string_view group) {
    InputBinding mask;
    mask.groups = std::string(group);
    return mask;
}

std::vector<std::string_view> InputBinding::GroupList() const {
    return Split(groups);
}

bool InputBinding::Matches(const InputBinding& mask) const {
    if (!mask.name.empty() && !PathText::EqualsNoCase(mask.name, name)) return false;
    if (!mask.id.empty() && !PathText::EqualsNoCase(mask.id, id)) return false;
    if (!mask.path.empty() && !PathText::EqualsNoCase(mask.path, path)) return false;
    if (!mask.action.empty() && !PathText::EqualsNoCase(mask.action, action)) return false;
    // One shared group is enough, so mask "Touch;Gamepad" passes binding groups "PC;gamepad".
    if (!mask.groups.empty()) {
        bool any = false;
        for (auto want : Split(mask.groups))
            for (auto have : GroupList())
                if (PathText::EqualsNoCase(want, have)) any = true;
        if (!any) return false;
    }
    return true;
}

} // namespace engine
