#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// One binding of an action map, as stored in the asset. Also used as a mask: every field a mask
// sets must match (see Matches).
struct InputBinding {
    std::string name; // the composite's or the part's name, else empty
    std::string id;   // GUID
    std::string path; // control path, or the composite's kind
    std::string interactions;
    std::string processors;
    std::string groups; // binding groups of the control schemes, separated by ';', kept as written
    std::string action; // name of the action it feeds
    bool isComposite = false;
    bool isPartOfComposite = false;

    // A mask that keeps the bindings of one control scheme's binding group.
    static InputBinding MaskByGroup(std::string_view group);

    // Whether this binding passes `mask`: each non-empty field of the mask must match (names and
    // paths without regard to case); for groups, one of the mask's groups must be among this
    // binding's groups.
    bool Matches(const InputBinding& mask) const;
    // The non-empty entries of `groups`.
    std::vector<std::string_view> GroupList() const;
};

} // namespace engine
