/*
 * Parses the JSON text and builds the asset map by map, then its control schemes, stopping at the
 * first fault with an InputActionError that names the source and the element. Within a map the
 * actions are loaded before the bindings, because each binding is tied to its action by a lookup.
 * One Impl serves a whole load, so the ids it has seen are checked across maps, actions and
 * bindings together. The list of all actions is filled last, and a load that throws destroys the
 * unfinished asset.
 */
#include "engine/input/InputActionAssetLoader.h"

#include "engine/JsonLimits.h"
#include "engine/Log.h"
#include "engine/input/InputActionAsset.h"
#include "engine/input/InputActionError.h"
#include "engine/input/InputControlPath.h"
#include "engine/input/PathText.h"

#include <nlohmann/json.hpp>

#include <map>

namespace engine {
namespace {

using json = nlohmann::json;

std::string Quote(std::string_view s) {
    return "\"" + std::string(s) + "\"";
}

// The spelling must match exactly, unlike action and map names: "button" gives nullopt and LoadMap
// reports it.
std::optional<InputActionType> TypeFromName(std::string_view s) {
    if (s == "Value") return InputActionType::Value;
    if (s == "Button") return InputActionType::Button;
    if (s == "PassThrough") return InputActionType::PassThrough;
    return std::nullopt;
}

// "Dpad", "2DVector" and "2DVector(mode=N)"; the mode, or -1 for an unknown kind.
int CompositeMode(std::string_view path) {
    // Without a parenthesis find gives npos and kind is the whole path, so "Dpad" yields 0. For
    // "2DVector(mode=2)" the rest is "(mode=2)", 8 characters with the digit at index 6, and the
    // result is 2; "(mode=3)" yields -1.
    std::string_view kind = path.substr(0, path.find('('));
    if (!PathText::EqualsNoCase(kind, "Dpad") && !PathText::EqualsNoCase(kind, "2DVector")) return -1;
    if (kind.size() == path.size()) return 0;
    std::string_view params = path.substr(kind.size());
    if (params.size() == 8 && params.substr(0, 6) == "(mode=" && params.back() == ')' && params[6] >= '0' &&
        params[6] <= '2')
        return params[6] - '0';
    return -1;
}

std::optional<ControlPart> Direction(std::string_view part) {
    if (PathText::EqualsNoCase(part, "up")) return ControlPart::Up;
    if (PathText::EqualsNoCase(part, "down")) return ControlPart::Down;
    if (PathText::EqualsNoCase(part, "left")) return ControlPart::Left;
    if (PathText::EqualsNoCase(part, "right")) return ControlPart::Right;
    return std::nullopt;
}

// Says whether a declared control type makes the action a vector. An empty type is false here, and
// LoadMap then decides from the bindings.
bool VectorType(std::string_view t) {
    for (std::string_view v : {"Vector2", "Vector3", "Quaternion", "Stick", "Dpad", "Delta"})
        if (PathText::EqualsNoCase(t, v)) return true;
    return false;
}

} // namespace

class InputActionAssetLoader::Impl {
public:
    explicit Impl(std::string_view source) : source_(source) {}

    // Being noreturn, it lets callers use their iterator right after a failed check without an
    // else branch. An empty `where` is left out of the message, as for malformed JSON, where no
    // element is known yet.
    [[noreturn]] void Fail(const std::string& where, const std::string& what) const {
        throw InputActionError(source_ + ": " + (where.empty() ? "" : where + ": ") + what);
    }

    const json& Member(const json& obj, const char* key, const std::string& where) const {
        auto it = obj.find(key);
        if (it == obj.end()) Fail(where, std::string("missing \"") + key + "\"");
        return *it;
    }
    // With `required` false an absent key gives an empty string, but a key that is present with
    // another type, null included, still fails.
    std::string String(const json& obj, const char* key, const std::string& where,
                       bool required = true) const {
        auto it = obj.find(key);
        if (it == obj.end()) {
            if (required) Fail(where, std::string("missing \"") + key + "\"");
            return {};
        }
        if (!it->is_string()) Fail(where, std::string("\"") + key + "\" must be a string");
        return it->get<std::string>();
    }
    // An absent flag counts as false; a number such as 1 is refused, not converted.
    bool Bool(const json& obj, const char* key, const std::string& where) const {
        auto it = obj.find(key);
        if (it == obj.end()) return false;
        if (!it->is_boolean()) Fail(where, std::string("\"") + key + "\" must be true or false");
        return it->get<bool>();
    }
    const json& Array(const json& obj, const char* key, const std::string& where,
                      bool required = true) const {
        // Static because the function returns a reference: an absent optional array needs an empty
        // one that outlives the call.
        static const json empty = json::array();
        auto it = obj.find(key);
        if (it == obj.end()) {
            if (required) Fail(where, std::string("missing \"") + key + "\"");
            return empty;
        }
        if (!it->is_array()) Fail(where, std::string("\"") + key + "\" must be an array");
        return *it;
    }
    // Called before any key of an element is read. On a JSON value that is not an object find()
    // gives end(), so the fault would otherwise be reported as a missing key.
    void Object(const json& j, const std::string& where) const {
        if (!j.is_object()) Fail(where, "must be a JSON object");
    }

    // Walks the five groups with a hyphen before each but the first, checking the length before
    // each character. The closing comparison turns away trailing text, so exactly 36 characters
    // pass: 32 digits and 4 hyphens. A GUID in braces fails at its first character.
    static bool IsGuid(std::string_view s) {
        static constexpr int kGroups[] = {8, 4, 4, 4, 12};
        size_t pos = 0;
        for (int g = 0; g < 5; ++g) {
            if (g > 0) {
                if (pos >= s.size() || s[pos] != '-') return false;
                ++pos;
            }
            for (int i = 0; i < kGroups[g]; ++i, ++pos) {
                if (pos >= s.size()) return false;
                char c = PathText::Lower(s[pos]);
                if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
            }
        }
        return pos == s.size();
    }
    std::string Id(const json& obj, const std::string& where) {
        std::string id = String(obj, "id", where);
        if (!IsGuid(id)) Fail(where, "id " + Quote(id) + " is not a GUID (8-4-4-4-12 hexadecimal digits)");
        // Uniqueness is judged on the lower-case form, since lookups by id ignore case as well;
        // the id is returned in its original spelling. When emplace finds the key taken,
        // it->second still names the first holder for the message.
        std::string key;
        for (char c : id)
            key += PathText::Lower(c);
        auto [it, fresh] = ids_.emplace(key, where);
        if (!fresh) Fail(where, "id " + Quote(id) + " is already the id of " + it->second);
        return id;
    }
    void Unsupported(const std::string& value, const char* what, const std::string& where) const {
        if (!value.empty())
            Log::Warningf("{}: {}: {} {} are not supported and are ignored", source_, where, what,
                          Quote(value));
    }

    void LoadMap(InputActionAsset& asset, InputActionMap& map, const json& j, size_t index);
    void LoadScheme(InputControlScheme& scheme, const json& j, size_t index);

private:
    std::string source_;
    std::map<std::string, std::string> ids_; // lower-case id -> what has it
};

// Fills a map that is not yet in the asset, so the duplicate check sees only the maps before it.
// Messages call an element by its position until its name is known, then by name.
void InputActionAssetLoader::Impl::LoadMap(InputActionAsset& asset, InputActionMap& map, const json& j,
                                           size_t index) {
    std::string where = "map " + std::to_string(index + 1);
    Object(j, where);
    map.name_ = String(j, "name", where);
    if (map.name_.empty()) Fail(where, "empty map name");
    where = "map " + Quote(map.name_);
    // FindActionMap compares ids too, so a name equal to the id of an earlier map is refused as
    // well.
    if (asset.FindActionMap(map.name_)) Fail(where, "there is already a map of that name");
    map.id_ = Id(j, where);

    const json& actions = Array(j, "actions", where);
    for (size_t i = 0; i < actions.size(); ++i) {
        const json& a = actions[i];
        std::string at = "action " + std::to_string(i + 1) + " of " + where;
        Object(a, at);
        auto action = std::unique_ptr<InputAction>(new InputAction());
        action->map_ = &map;
        action->name_ = String(a, "name", at);
        if (action->name_.empty()) Fail(at, "empty action name");
        at = "action " + Quote(action->name_) + " of " + where;
        if (map.FindAction(action->name_)) Fail(at, "there is already an action of that name in the map");
        std::string type = String(a, "type", at);
        auto t = TypeFromName(type);
        if (!t) Fail(at, "unknown action type " + Quote(type) + " (Value, Button or PassThrough)");
        action->type_ = *t;
        action->id_ = Id(a, at);
        action->expectedControlType_ = String(a, "expectedControlType", at, false);
        action->processors_ = String(a, "processors", at, false);
        action->interactions_ = String(a, "interactions", at, false);
        Unsupported(action->processors_, "processors", at);
        Unsupported(action->interactions_, "interactions", at);
        action->initialStateCheck_ = Bool(a, "initialStateCheck", at);
        // Added only after its checks, so the duplicate test above never meets the action itself.
        // The unique_ptr keeps the action's address fixed while the vector grows.
        map.actions_.push_back(std::move(action));
    }

    const json& bindings = Array(j, "bindings", where);
    // Index of the composite that may still take parts, or -1. With a composite at 0, parts at 1
    // to 4 and a plain binding at 5, the parts of 0 become 1, 2, 3, 4; binding 5 closes it, and a
    // part at 6 would fail.
    int composite = -1;
    auto closeComposite = [&] {
        if (composite >= 0 && map.resolved_[static_cast<size_t>(composite)].parts.empty())
            Fail("binding " + std::to_string(composite + 1) + " of " + where,
                 "composite " + Quote(map.bindings_[static_cast<size_t>(composite)].name) + " has no parts");
    };
    for (size_t i = 0; i < bindings.size(); ++i) {
        const json& bj = bindings[i];
        const std::string at = "binding " + std::to_string(i + 1) + " of " + where;
        Object(bj, at);
        InputBinding b;
        b.name = String(bj, "name", at, false);
        b.id = Id(bj, at);
        b.path = String(bj, "path", at);
        b.interactions = String(bj, "interactions", at, false);
        b.processors = String(bj, "processors", at, false);
        Unsupported(b.processors, "processors", at);
        Unsupported(b.interactions, "interactions", at);
        b.groups = String(bj, "groups", at, false);
        b.action = String(bj, "action", at);
        b.isComposite = Bool(bj, "isComposite", at);
        b.isPartOfComposite = Bool(bj, "isPartOfComposite", at);
        if (b.isComposite && b.isPartOfComposite) Fail(at, "a binding cannot be both a composite and a part");

        InputActionMap::Resolved r;
        InputAction* action = map.FindAction(b.action);
        if (!action) Fail(at, "feeds unknown action " + Quote(b.action));
        r.action = static_cast<int>(std::find_if(map.actions_.begin(), map.actions_.end(),
                                                 [&](auto& p) { return p.get() == action; }) -
                                    map.actions_.begin());

        if (b.isPartOfComposite) {
            if (composite < 0) Fail(at, "part " + Quote(b.name) + " follows no composite");
            auto dir = Direction(b.name);
            if (!dir) Fail(at, "unknown composite part " + Quote(b.name) + " (up, down, left or right)");
            // This reference points into map.bindings_, so it may only be used before the
            // push_back at the end of the loop body, which can move the elements.
            const InputBinding& owner = map.bindings_[static_cast<size_t>(composite)];
            if (!PathText::EqualsNoCase(owner.action, b.action))
                Fail(at, "part feeds " + Quote(b.action) + " but its composite feeds " + Quote(owner.action));
            r.direction = *dir;
            map.resolved_[static_cast<size_t>(composite)].parts.push_back(static_cast<int>(i));
        } else {
            // A binding that is not a part ends the run of parts, so the composite before it must
            // have received at least one by now.
            closeComposite();
            composite = -1;
        }
        // The path of a composite names its kind, not a control, so it is never resolved and its
        // control list stays empty; its parts hold the controls.
        if (b.isComposite) {
            r.compositeMode = CompositeMode(b.path);
            if (r.compositeMode < 0)
                Fail(at, "unknown composite kind " + Quote(b.path) + " (Dpad or 2DVector)");
            composite = static_cast<int>(i);
        } else if (auto err = InputControlPath::Resolve(b.path, r.controls)) {
            Fail(at, *err);
        }
        // The index i is valid in both bindings_ and resolved_ only because each pass adds one
        // entry to each. Skipping a binding without failing would shift the later indices,
        // including those stored in the parts lists.
        action->bindingIndices_.push_back(static_cast<int>(i));
        map.bindings_.push_back(std::move(b));
        map.resolved_.push_back(std::move(r));
    }
    // The last composite has no following binding to close it, so it is checked here.
    closeComposite();

    // Decides whether each action yields a vector. A declared type settles it alone. With none, a
    // composite or a two-axis control bound directly is enough: an action bound to a key and to a
    // Dpad composite becomes a vector. Controls of parts don't count, since a composite uses only
    // their magnitude.
    for (auto& a : map.actions_) {
        a->vectorValued_ = VectorType(a->expectedControlType_);
        if (a->expectedControlType_.empty())
            for (int bi : a->bindingIndices_) {
                const auto& r = map.resolved_[static_cast<size_t>(bi)];
                if (map.bindings_[static_cast<size_t>(bi)].isComposite) a->vectorValued_ = true;
                for (const auto& c : r.controls)
                    if (c.type == ControlType::Vector2 &&
                        !map.bindings_[static_cast<size_t>(bi)].isPartOfComposite)
                        a->vectorValued_ = true;
            }
        a->value_.isVector = a->vectorValued_;
    }
}

void InputActionAssetLoader::Impl::LoadScheme(InputControlScheme& scheme, const json& j, size_t index) {
    std::string where = "control scheme " + std::to_string(index + 1);
    Object(j, where);
    scheme.name = String(j, "name", where);
    if (scheme.name.empty()) Fail(where, "empty control scheme name");
    where = "control scheme " + Quote(scheme.name);
    scheme.bindingGroup = String(j, "bindingGroup", where, false);
    // Schemes without a group use their own name as the group.
    if (scheme.bindingGroup.empty()) scheme.bindingGroup = scheme.name;
    const json& devices = Array(j, "devices", where, false);
    for (size_t i = 0; i < devices.size(); ++i) {
        const std::string at = "device " + std::to_string(i + 1) + " of " + where;
        Object(devices[i], at);
        InputControlScheme::DeviceRequirement req;
        req.controlPath = String(devices[i], "devicePath", at);
        std::string_view layout = InputControlPath::LayoutOf(req.controlPath);
        const bool known =
            InputControlPath::DeviceFromLayout(layout) || PathText::EqualsNoCase(layout, "Pointer");
        // The path must be exactly two characters longer than its layout, so one that goes on to a
        // control is refused. The layout may be a view into req.controlPath, so it has to be used
        // before req is moved.
        if (!known || req.controlPath.size() != layout.size() + 2)
            Fail(at, "unknown device path " + Quote(req.controlPath));
        req.isOptional = Bool(devices[i], "isOptional", at);
        req.isOR = Bool(devices[i], "isOR", at);
        scheme.deviceRequirements.push_back(std::move(req));
    }
}

namespace {

// Line and column (from 1) of a byte offset, for parse errors.
std::pair<size_t, size_t> LineColumn(std::string_view text, size_t offset) {
    size_t line = 1, col = 1;
    for (size_t i = 0; i < offset && i < text.size(); ++i) {
        if (text[i] == '\n') {
            ++line;
            col = 1;
        } else {
            ++col;
        }
    }
    return {line, col};
}

} // namespace

std::unique_ptr<InputActionAsset> InputActionAssetLoader::Load(std::string_view text,
                                                               std::string_view source) {
    Impl loader(source);
    // Has to come before the parse, so that a text it objects to never reaches the parser.
    if (auto deep = JsonLimits::Check(text)) loader.Fail("", "malformed JSON: " + *deep);
    json root;
    try {
        root = json::parse(text.begin(), text.end());
    } catch (const json::parse_error& e) {
        // The byte is one past the offending character.
        auto [line, col] = LineColumn(text, e.byte > 0 ? e.byte - 1 : 0);
        std::string detail = e.what();
        // Cuts the library's prefix, which ends in its own line and column, because the position
        // is already given here. If the expected wording is absent, the whole text is kept. This
        // handler must stand before the one for json::exception, the base class of parse_error.
        size_t colon = detail.find(": ", detail.find("parse error"));
        detail = colon == std::string::npos ? detail : detail.substr(colon + 2);
        loader.Fail("", "malformed JSON at line " + std::to_string(line) + ", column " + std::to_string(col) +
                            ": " + detail);
    } catch (const json::exception& e) {
        // A number too large for a double, and the like.
        std::string detail = e.what();
        size_t close = detail.find("] ");
        loader.Fail("",
                    "malformed JSON: " + (close == std::string::npos ? detail : detail.substr(close + 2)));
    }
    loader.Object(root, "the asset");
    // Plain new, because make_unique has no access to the private constructor.
    auto asset = std::unique_ptr<InputActionAsset>(new InputActionAsset());
    asset->name_ = loader.String(root, "name", "the asset");
    const json& maps = loader.Array(root, "maps", "asset " + Quote(asset->name_));
    for (size_t i = 0; i < maps.size(); ++i) {
        auto map = std::unique_ptr<InputActionMap>(new InputActionMap());
        // A raw pointer back to the owner; it stays valid because returning the unique_ptr does
        // not move the asset itself.
        map->asset_ = asset.get();
        loader.LoadMap(*asset, *map, maps[i], i);
        asset->maps_.push_back(std::move(map));
    }
    const json& schemes = loader.Array(root, "controlSchemes", "asset " + Quote(asset->name_), false);
    for (size_t i = 0; i < schemes.size(); ++i) {
        InputControlScheme s;
        loader.LoadScheme(s, schemes[i], i);
        if (asset->FindControlSchemeIndex(s.name) >= 0)
            loader.Fail("control scheme " + Quote(s.name), "there is already a control scheme of that name");
        asset->schemes_.push_back(std::move(s));
    }
    // The duplicate checks above went through the counted lookup, so the count is set back to
    // start at zero for users of the asset.
    asset->schemeLookups_ = 0;
    for (auto& m : asset->maps_)
        for (auto& a : m->actions_)
            asset->all_.push_back(a.get());
    return asset;
}

} // namespace engine
