/*
 * Answers lookups over the maps and control schemes that the loader filled in, and passes enabling
 * and disabling on to each map. Filters are not pushed to the maps: a setter stores the filter and
 * raises filterVersion_, and an enabled map that finds its own copy of that number out of date
 * rebuilds its filter state in its next Update. Pointers returned by the lookups belong to the
 * asset's maps and live no longer than they do.
 */
#include "engine/input/InputActionAsset.h"

#include "engine/input/InputActionAssetLoader.h"
#include "engine/input/InputActionError.h"
#include "engine/input/PathText.h"

#include <algorithm>

namespace engine {

std::unique_ptr<InputActionAsset> InputActionAsset::FromJson(std::string_view json, std::string_view source) {
    return InputActionAssetLoader::Load(json, source);
}

InputActionAsset::~InputActionAsset() = default;

InputActionMap* InputActionAsset::FindActionMap(std::string_view nameOrId, bool throwIfNotFound) const {
    // Braces are taken off for the id comparison only; the name is compared with the text as
    // given.
    std::string_view bare = nameOrId;
    if (bare.size() > 2 && bare.front() == '{' && bare.back() == '}') bare = bare.substr(1, bare.size() - 2);
    for (auto& m : maps_)
        if (PathText::EqualsNoCase(m->name(), nameOrId) || PathText::EqualsNoCase(m->id(), bare))
            return m.get();
    if (throwIfNotFound)
        throw InputActionError("No action map \"" + std::string(nameOrId) + "\" in asset \"" + name_ + "\"");
    return nullptr;
}

InputAction* InputActionAsset::FindAction(std::string_view nameOrId, bool throwIfNotFound) const {
    InputAction* found = nullptr;
    // Splits at the first slash, so "Player/Move" looks for "Move" in map "Player" alone. A
    // missing map does not throw here but is reported below as a missing action, with the full
    // text.
    if (size_t slash = nameOrId.find('/'); slash != std::string_view::npos) {
        if (InputActionMap* m = FindActionMap(nameOrId.substr(0, slash)))
            found = m->FindAction(nameOrId.substr(slash + 1));
    } else {
        for (auto& m : maps_)
            if ((found = m->FindAction(nameOrId))) break;
    }
    if (!found && throwIfNotFound)
        throw InputActionError("No action \"" + std::string(nameOrId) + "\" in asset \"" + name_ + "\"");
    return found;
}

int InputActionAsset::FindControlSchemeIndex(std::string_view name) const {
    // Counts FindControlScheme calls too, since they come through here.
    ++schemeLookups_;
    for (size_t i = 0; i < schemes_.size(); ++i)
        if (PathText::EqualsNoCase(schemes_[i].name, name)) return static_cast<int>(i);
    return -1;
}

std::optional<InputControlScheme> InputActionAsset::FindControlScheme(std::string_view name) const {
    int i = FindControlSchemeIndex(name);
    if (i < 0) return std::nullopt;
    return schemes_[static_cast<size_t>(i)];
}

void InputActionAsset::Enable() {
    for (auto& m : maps_)
        m->Enable();
}

void InputActionAsset::Disable() {
    for (auto& m : maps_)
        m->Disable();
}

bool InputActionAsset::enabled() const {
    return std::any_of(maps_.begin(), maps_.end(), [](auto& m) { return m->enabled(); });
}

void InputActionAsset::SetBindingMask(std::optional<InputBinding> mask) {
    bindingMask_ = std::move(mask);
    ++filterVersion_;
}

void InputActionAsset::SetDevices(std::optional<std::vector<InputDeviceKind>> devices) {
    devices_ = std::move(devices);
    ++filterVersion_;
}

std::vector<InputBinding> InputActionAsset::bindings() const {
    std::vector<InputBinding> out;
    for (auto& m : maps_)
        out.insert(out.end(), m->bindings().begin(), m->bindings().end());
    return out;
}

int InputActionAsset::FindBinding(const InputBinding& mask, InputAction*& action) const {
    action = nullptr;
    for (auto& m : maps_)
        for (auto& b : m->bindings()) {
            if (!b.Matches(mask)) continue;
            InputAction* a = m->FindAction(b.action);
            if (!a) continue;
            // The result counts within the action's own list: if the sixth binding of the map is
            // the second of its action, 1 is returned. Comparing addresses keeps bindings with
            // equal contents apart.
            auto list = a->bindings();
            auto it = std::find(list.begin(), list.end(), &b);
            action = a;
            return static_cast<int>(it - list.begin());
        }
    return -1;
}

bool InputActionAsset::Contains(const InputAction* action) const {
    return action && std::find(all_.begin(), all_.end(), action) != all_.end();
}

} // namespace engine
