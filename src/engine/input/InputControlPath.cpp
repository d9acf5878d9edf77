/*
 * Turns a textual control path into a list of InputControlRef, and later reads such a reference
 * from the device state. Resolve checks the syntax, cuts the path into segments and hands them to
 * the resolver of the named device, which appends references through a Builder. A path may yield
 * several references, since wildcards, <Pointer> and some usages name more than one control. Read
 * then needs no text: it switches on the stored source, interprets the index accordingly, and
 * finally narrows a vector to the requested part. The meaning of index and the choice of type must
 * therefore agree between the resolvers and Read.
 */
#include "engine/input/InputControlPath.h"

#include "engine/input/GamepadButton.h"
#include "engine/input/InputDevices.h"
#include "engine/input/Key.h"
#include "engine/input/PathText.h"

#include <array>

namespace engine {
namespace {

using Segs = std::vector<std::string_view>;
// Slots run from 0 to 9. The limit bounds both the expansion of "touch*" and the highest number
// accepted after "touch".
constexpr int kTouchSlots = 10;

bool Is(std::string_view a, std::string_view b) {
    return PathText::EqualsNoCase(a, b);
}

std::optional<ControlPart> PartFromName(std::string_view s) {
    if (Is(s, "x")) return ControlPart::X;
    if (Is(s, "y")) return ControlPart::Y;
    if (Is(s, "up")) return ControlPart::Up;
    if (Is(s, "down")) return ControlPart::Down;
    if (Is(s, "left")) return ControlPart::Left;
    if (Is(s, "right")) return ControlPart::Right;
    return std::nullopt;
}

// Carries the device kind into each reference so that the resolvers name only source, type, index
// and part. It holds a reference to the caller's vector, which must outlive it.
struct Builder {
    InputDeviceKind device;
    std::vector<InputControlRef>& out;

    void Add(ControlSource s, ControlType t, int index = 0, ControlPart part = ControlPart::Whole) {
        // The braces fill InputControlRef by position (device, source, part, index, type), so part
        // precedes index here although the parameters come in another order. Changing the member
        // order in the struct means changing this line.
        out.push_back({device, s, part, index, t});
    }
    // A 2-component control, whole or one part of it. False when the part is not one.
    bool AddVector(ControlSource s, const Segs& rest, int index = 0) {
        if (rest.empty()) {
            Add(s, ControlType::Vector2, index);
            return true;
        }
        // Exactly one segment may follow a vector control. With "leftStick/up" rest holds "up" and
        // the result is an Axis with part Up; "leftStick/up/x" is refused.
        if (rest.size() != 1) return false;
        auto p = PartFromName(rest[0]);
        if (!p) return false;
        Add(s, ControlType::Axis, index, *p);
        return true;
    }
};

// Clamping the start to the size gives an empty list when there is nothing left, instead of an
// iterator past the end.
Segs Rest(const Segs& s, size_t from) {
    return Segs(s.begin() + static_cast<std::ptrdiff_t>(std::min(from, s.size())), s.end());
}

bool ResolveKeyboard(Builder& b, const Segs& s) {
    if (s.size() != 1) return false;
    // Add returns nothing, so the comma operator is used to append the control and return true in
    // one statement. The other resolvers use the same form.
    if (Is(s[0], "anyKey")) return b.Add(ControlSource::AnyKey, ControlType::Button), true;
    // Submit appends two references, so either Enter key can drive a binding with this usage. The
    // key code travels in index and Read casts it back to Key.
    if (Is(s[0], "{Submit}")) {
        b.Add(ControlSource::Key, ControlType::Button, static_cast<int>(Key::Enter));
        b.Add(ControlSource::Key, ControlType::Button, static_cast<int>(Key::NumpadEnter));
        return true;
    }
    if (Is(s[0], "{Cancel}") || Is(s[0], "{Back}"))
        return b.Add(ControlSource::Key, ControlType::Button, static_cast<int>(Key::Escape)), true;
    if (auto k = KeyFromPathName(s[0]))
        return b.Add(ControlSource::Key, ControlType::Button, static_cast<int>(*k)), true;
    return false;
}

// Vector controls are tried first because they may carry a part segment. The size check after them
// rejects paths such as "leftButton/x", since buttons have no parts.
bool ResolveMouse(Builder& b, const Segs& s) {
    if (s.empty()) return false;
    const auto rest = Rest(s, 1);
    if (Is(s[0], "position") || Is(s[0], "{Point}")) return b.AddVector(ControlSource::MousePosition, rest);
    if (Is(s[0], "delta")) return b.AddVector(ControlSource::MouseDelta, rest);
    if (Is(s[0], "scroll") || Is(s[0], "{ScrollWheel}")) return b.AddVector(ControlSource::MouseScroll, rest);
    if (s.size() != 1) return false;
    static constexpr std::pair<std::string_view, MouseButton> kButtons[] = {
        {"leftButton", MouseButton::Left},         {"press", MouseButton::Left},
        {"{PrimaryAction}", MouseButton::Left},    {"rightButton", MouseButton::Right},
        {"{SecondaryAction}", MouseButton::Right}, {"middleButton", MouseButton::Middle},
        {"forwardButton", MouseButton::Forward},   {"backButton", MouseButton::Back},
    };
    for (auto& [name, button] : kButtons)
        if (Is(s[0], name))
            return b.Add(ControlSource::MouseButton, ControlType::Button, static_cast<int>(button)), true;
    return false;
}

// One touch's controls; slot is kPrimaryTouch or 0..9.
bool ResolveTouch(Builder& b, const Segs& s, int slot) {
    // A touch named without a control, as in "primaryTouch" alone, arrives here with no segments
    // and fails, so the path is reported as unknown.
    if (s.empty()) return false;
    const auto rest = Rest(s, 1);
    if (Is(s[0], "position")) return b.AddVector(ControlSource::TouchPosition, rest, slot);
    if (Is(s[0], "delta")) return b.AddVector(ControlSource::TouchDelta, rest, slot);
    if (Is(s[0], "startPosition")) return b.AddVector(ControlSource::TouchStartPosition, rest, slot);
    if (s.size() != 1) return false;
    if (Is(s[0], "press")) return b.Add(ControlSource::TouchPress, ControlType::Button, slot), true;
    if (Is(s[0], "tap")) return b.Add(ControlSource::TouchTap, ControlType::Button, slot), true;
    return false;
}

bool ResolveTouchscreen(Builder& b, const Segs& s) {
    if (s.empty()) return false;
    std::string_view first = s[0];
    if (Is(first, "primaryTouch")) return ResolveTouch(b, Rest(s, 1), InputControlRef::kPrimaryTouch);
    if (Is(first, "touch*")) {
        for (int slot = 0; slot < kTouchSlots; ++slot)
            if (!ResolveTouch(b, Rest(s, 1), slot)) return false;
        return true;
    }
    // Needs at least one character after "touch". "touch3/position/x" gives slot 3 and leaves
    // "position/x", which becomes an Axis with index 3 and part X; "touch12" parses to 12 and is
    // refused.
    if (first.size() >= 6 && Is(first.substr(0, 5), "touch")) {
        int slot = 0;
        for (char c : first.substr(5)) {
            if (c < '0' || c > '9') return false;
            slot = slot * 10 + (c - '0');
        }
        return slot < kTouchSlots && ResolveTouch(b, Rest(s, 1), slot);
    }
    // The touchscreen's own position, delta and press are those of its primary touch.
    return ResolveTouch(b, s, InputControlRef::kPrimaryTouch);
}

// A pointer path stands for the mouse and the primary touch together, so "position" and "delta"
// yield two references, one per device. Only these two and "press" are accepted; usages that the
// mouse resolver knows, such as "{Point}", are not.
bool ResolvePointer(std::vector<InputControlRef>& out, const Segs& s) {
    if (s.empty()) return false;
    Builder mouse{InputDeviceKind::Mouse, out};
    Builder touch{InputDeviceKind::Touchscreen, out};
    if (Is(s[0], "position") || Is(s[0], "delta")) {
        return ResolveMouse(mouse, s) && ResolveTouch(touch, s, InputControlRef::kPrimaryTouch);
    }
    if (s.size() == 1 && Is(s[0], "press")) {
        mouse.Add(ControlSource::MouseButton, ControlType::Button, static_cast<int>(MouseButton::Left));
        touch.Add(ControlSource::TouchPress, ControlType::Button, InputControlRef::kPrimaryTouch);
        return true;
    }
    return false;
}

// Index 0 means left and 1 means right for sticks and triggers, which is how Read tells them
// apart. For single buttons it holds the GamepadButton value instead.
bool ResolveGamepad(Builder& b, const Segs& s) {
    if (s.empty()) return false;
    const auto rest = Rest(s, 1);
    if (Is(s[0], "leftStick") || Is(s[0], "{Primary2DMotion}"))
        return b.AddVector(ControlSource::GamepadStick, rest, 0);
    if (Is(s[0], "rightStick") || Is(s[0], "{Secondary2DMotion}"))
        return b.AddVector(ControlSource::GamepadStick, rest, 1);
    // The d-pad is treated as a vector built from its four buttons, so "dpad" reads both
    // components and "dpad/up" is an Axis rather than a Button.
    if (Is(s[0], "dpad")) return b.AddVector(ControlSource::GamepadDpad, rest);
    if (s.size() != 1) return false;
    if (Is(s[0], "leftTrigger")) return b.Add(ControlSource::GamepadTrigger, ControlType::Axis, 0), true;
    if (Is(s[0], "rightTrigger")) return b.Add(ControlSource::GamepadTrigger, ControlType::Axis, 1), true;
    static constexpr std::pair<std::string_view, GamepadButton> kUsages[] = {
        {"{Submit}", GamepadButton::South},         {"{PrimaryAction}", GamepadButton::South},
        {"{Cancel}", GamepadButton::East},          {"{Back}", GamepadButton::East},
        {"{SecondaryAction}", GamepadButton::West}, {"{Menu}", GamepadButton::Start},
    };
    for (auto& [usage, button] : kUsages)
        if (Is(s[0], usage))
            return b.Add(ControlSource::GamepadButton, ControlType::Button, static_cast<int>(button)), true;
    if (auto button = GamepadButtonFromPathName(s[0]))
        return b.Add(ControlSource::GamepadButton, ControlType::Button, static_cast<int>(*button)), true;
    return false;
}

bool ResolveJoystick(Builder& b, const Segs& s) {
    if (s.empty()) return false;
    const auto rest = Rest(s, 1);
    if (Is(s[0], "stick") || Is(s[0], "{Primary2DAxis}"))
        return b.AddVector(ControlSource::JoystickStick, rest);
    if (Is(s[0], "hat") || Is(s[0], "{Hatswitch}")) return b.AddVector(ControlSource::JoystickHat, rest);
    // Unlike the gamepad triggers, this one is a Button: Read reports it as 0 or 1, with no values
    // between.
    if (s.size() == 1 && (Is(s[0], "trigger") || Is(s[0], "{PrimaryTrigger}") || Is(s[0], "{PrimaryAction}")))
        return b.Add(ControlSource::JoystickTrigger, ControlType::Button), true;
    return false;
}

// Devices this engine has no driver for: the controls are known, so assets that name them load,
// and they read zero.
bool ResolveAbsent(Builder& b, const Segs& s,
                   std::initializer_list<std::pair<std::string_view, ControlType>> controls) {
    if (s.empty()) return false;
    // The first matching name decides. Vector2 entries accept a part such as "position/x", while
    // the other types, Vector3 and Quaternion included, must end at the name. A name outside the
    // table still fails, so a misspelled control is reported even for an absent device.
    for (auto& [name, type] : controls) {
        if (!Is(s[0], name)) continue;
        if (type == ControlType::Vector2) return b.AddVector(ControlSource::None, Rest(s, 1));
        if (s.size() != 1) return false;
        b.Add(ControlSource::None, type);
        return true;
    }
    return false;
}

bool ResolvePen(Builder& b, const Segs& s) {
    using T = ControlType;
    return ResolveAbsent(b, s,
                         {{"position", T::Vector2},
                          {"delta", T::Vector2},
                          {"tilt", T::Vector2},
                          {"tip", T::Button},
                          {"eraser", T::Button},
                          {"press", T::Button},
                          {"pressure", T::Axis},
                          {"inRange", T::Button},
                          {"twist", T::Axis},
                          {"barrel1", T::Button},
                          {"barrel2", T::Button}});
}

bool ResolveXR(Builder& b, const Segs& s) {
    using T = ControlType;
    return ResolveAbsent(b, s,
                         {{"devicePosition", T::Vector3},
                          {"deviceRotation", T::Quaternion},
                          {"pointerPosition", T::Vector3},
                          {"pointerRotation", T::Quaternion},
                          {"{DevicePosition}", T::Vector3},
                          {"{DeviceRotation}", T::Quaternion},
                          {"trigger", T::Axis},
                          {"grip", T::Axis},
                          {"{Trigger}", T::Axis},
                          {"{Grip}", T::Axis},
                          {"triggerPressed", T::Button},
                          {"gripPressed", T::Button},
                          {"primaryButton", T::Button},
                          {"secondaryButton", T::Button},
                          {"menu", T::Button},
                          {"{PrimaryAction}", T::Button},
                          {"{SecondaryAction}", T::Button},
                          {"{PrimaryButton}", T::Button},
                          {"{SecondaryButton}", T::Button},
                          {"{TriggerButton}", T::Button},
                          {"{GripButton}", T::Button},
                          {"{MenuButton}", T::Button},
                          {"primary2DAxis", T::Vector2},
                          {"secondary2DAxis", T::Vector2},
                          {"thumbstick", T::Vector2},
                          {"touchpad", T::Vector2},
                          {"{Primary2DAxis}", T::Vector2},
                          {"{Secondary2DAxis}", T::Vector2}});
}

// The switch covers each InputDeviceKind; a new kind needs a case here, a name in
// InputDeviceKindName and an entry in kAllDevices before paths can reach it.
bool ResolveOn(InputDeviceKind d, std::vector<InputControlRef>& out, const Segs& s) {
    Builder b{d, out};
    switch (d) {
    case InputDeviceKind::Keyboard:
        return ResolveKeyboard(b, s);
    case InputDeviceKind::Mouse:
        return ResolveMouse(b, s);
    case InputDeviceKind::Pen:
        return ResolvePen(b, s);
    case InputDeviceKind::Touchscreen:
        return ResolveTouchscreen(b, s);
    case InputDeviceKind::Gamepad:
        return ResolveGamepad(b, s);
    case InputDeviceKind::Joystick:
        return ResolveJoystick(b, s);
    case InputDeviceKind::XRController:
        return ResolveXR(b, s);
    }
    return false;
}

// The order here is the order in which a "*" path collects its references: keyboard first, pen and
// XR controller last. DeviceFromLayout also searches this list, so a kind left out could not be
// named in a path.
constexpr std::array<InputDeviceKind, 7> kAllDevices = {
    InputDeviceKind::Keyboard, InputDeviceKind::Mouse, InputDeviceKind::Touchscreen, InputDeviceKind::Gamepad,
    InputDeviceKind::Joystick, InputDeviceKind::Pen,   InputDeviceKind::XRController};

} // namespace

// These names serve for parsing as well as display, because DeviceFromLayout compares layouts with
// them. Changing one changes which paths are accepted.
std::string_view InputDeviceKindName(InputDeviceKind d) {
    switch (d) {
    case InputDeviceKind::Keyboard:
        return "Keyboard";
    case InputDeviceKind::Mouse:
        return "Mouse";
    case InputDeviceKind::Pen:
        return "Pen";
    case InputDeviceKind::Touchscreen:
        return "Touchscreen";
    case InputDeviceKind::Gamepad:
        return "Gamepad";
    case InputDeviceKind::Joystick:
        return "Joystick";
    case InputDeviceKind::XRController:
        return "XRController";
    }
    return "?";
}

std::optional<InputDeviceKind> InputControlPath::DeviceFromLayout(std::string_view layout) {
    // "Pointer" is not a device kind and gives nothing here, which is why Resolve handles that
    // layout before calling this.
    for (auto d : kAllDevices)
        if (Is(InputDeviceKindName(d), layout)) return d;
    return std::nullopt;
}

// Returns the text between '<' and the first '>', so "<Gamepad>/dpad" gives "Gamepad". Paths
// starting with "*" and unclosed ones give an empty view. The name is not checked against the
// known devices, and the view points into the caller's path.
std::string_view InputControlPath::LayoutOf(std::string_view path) {
    if (path.size() < 2 || path[0] != '<') return {};
    size_t close = path.find('>');
    return close == std::string_view::npos ? std::string_view{} : path.substr(1, close - 1);
}

// Returns the error text on failure and nullopt on success, so a result that holds a value means
// the path was rejected. On success the references are appended and what out already held is kept.
std::optional<std::string> InputControlPath::Resolve(std::string_view path,
                                                     std::vector<InputControlRef>& out) {
    const std::string quoted = "\"" + std::string(path) + "\"";
    if (path.empty()) return "empty control path";
    // Device part: "<Layout>" (optionally followed by device usages "{LeftHand}") or "*".
    size_t pos = 0;
    std::string_view layout;
    bool any = false;
    if (path[0] == '<') {
        size_t close = path.find('>');
        if (close == std::string_view::npos) return "malformed control path " + quoted + " (no closing '>')";
        layout = path.substr(1, close - 1);
        pos = close + 1;
        // Device usages are checked for a closing brace and then skipped without being stored, so
        // "<XRController>{LeftHand}/trigger" and "<XRController>{RightHand}/trigger" resolve to
        // the same reference.
        while (pos < path.size() && path[pos] == '{') {
            size_t end = path.find('}', pos);
            if (end == std::string_view::npos)
                return "malformed control path " + quoted + " (no closing '}')";
            pos = end + 1;
        }
    } else if (path[0] == '*') {
        any = true;
        pos = 1;
    } else {
        return "malformed control path " + quoted + " (must start with <Layout> or *)";
    }
    // The device part must be followed directly by '/'. This refuses "<Gamepad>" alone as well as
    // text stuck to the wildcard, such as "*abc/press".
    if (pos >= path.size() || path[pos] != '/') return "control path " + quoted + " names no control";
    Segs segs;
    std::string_view rest = path.substr(pos + 1);
    // The loop ends only after a segment without a following slash, so a trailing slash leads to
    // one more pass with an empty segment and is reported. For "<Gamepad>/leftStick/up", pos is 9
    // and the segments are "leftStick" and "up".
    while (true) {
        size_t slash = rest.find('/');
        std::string_view seg = rest.substr(0, slash);
        if (seg.empty()) return "malformed control path " + quoted + " (empty part)";
        segs.push_back(seg);
        if (slash == std::string_view::npos) break;
        rest = rest.substr(slash + 1);
    }

    // Results are gathered here first and copied to out only at the end, so a path that fails
    // leaves the caller's list unchanged.
    std::vector<InputControlRef> found;
    if (any) {
        for (auto d : kAllDevices) {
            std::vector<InputControlRef> one;
            if (ResolveOn(d, one, segs)) found.insert(found.end(), one.begin(), one.end());
        }
        if (found.empty()) return "no device has the control of path " + quoted;
    } else if (Is(layout, "Pointer")) {
        if (!ResolvePointer(found, segs))
            return "unknown control path " + quoted + " (no such control on <Pointer>)";
    } else {
        auto d = DeviceFromLayout(layout);
        if (!d) return "unknown device layout <" + std::string(layout) + "> in control path " + quoted;
        if (!ResolveOn(*d, found, segs))
            return "unknown control path " + quoted + " (no such control on <" + std::string(layout) + ">)";
    }
    out.insert(out.end(), found.begin(), found.end());
    return std::nullopt;
}

// ---- reading ----

namespace {

// Looks the touch up by its slot number, not by its position in the list. The result is null when
// no current touch has that slot, so callers must check it before use.
const Touch* TouchInSlot(const InputDevices& d, int slot) {
    if (slot == InputControlRef::kPrimaryTouch) return d.primaryTouch();
    for (const auto& t : d.touches())
        if (t.slot == slot) return &t;
    return nullptr;
}

Vector2 Dpad(bool up, bool down, bool left, bool right) {
    // Opposite directions cancel: left with right gives 0 on x. Up is positive y.
    Vector2 v{(right ? 1.0f : 0.0f) - (left ? 1.0f : 0.0f), (up ? 1.0f : 0.0f) - (down ? 1.0f : 0.0f)};
    // A diagonal is scaled to length 1, so up with right gives about (0.71, 0.71) instead of (1,
    // 1), and a diagonal is no stronger than a single direction. When normalizing yields zero, as
    // with nothing pressed, the raw vector is returned.
    return v.normalized() == Vector2{} ? v : v.normalized();
}

} // namespace

// Works in two steps: the first switch reads the whole control, the second cuts out the part. The
// button helper leaves isVector false, and vec sets it, which decides whether the second step
// applies.
ControlValue InputControlRef::Read(const InputDevices& d) const {
    ControlValue out;
    auto button = [&](bool on) { out.v.x = on ? 1.0f : 0.0f; };
    auto vec = [&](Vector2 v) {
        out.v = v;
        out.isVector = true;
    };
    switch (source) {
    case ControlSource::None:
        // The value stays zero, but vector types are still marked as vectors so the result has the
        // expected shape. A part such as the pen's "position/x" has type Axis, so it remains a
        // scalar zero and returns before the part switch.
        if (type == ControlType::Vector2 || type == ControlType::Vector3 || type == ControlType::Quaternion)
            out.isVector = true;
        break;
    case ControlSource::Key:
        button(d.GetKey(static_cast<Key>(index)));
        break;
    case ControlSource::AnyKey:
        button(d.anyKey());
        break;
    case ControlSource::MouseButton:
        button(d.GetMouseButton(static_cast<MouseButton>(index)));
        break;
    case ControlSource::MousePosition:
        vec(d.mousePosition());
        break;
    case ControlSource::MouseDelta:
        vec(d.mouseDelta());
        break;
    case ControlSource::MouseScroll:
        vec(d.mouseScroll());
        break;
    case ControlSource::TouchPosition:
    case ControlSource::TouchDelta:
    case ControlSource::TouchStartPosition: {
        const Touch* t = TouchInSlot(d, index);
        // The zero start value is what a slot without a touch reads, for position as well as for
        // delta.
        Vector2 v{};
        if (t)
            v = source == ControlSource::TouchPosition ? t->position
                : source == ControlSource::TouchDelta  ? t->deltaPosition
                                                       : t->startPosition;
        vec(v);
        break;
    }
    case ControlSource::TouchPress: {
        const Touch* t = TouchInSlot(d, index);
        button(t && t->onScreen());
        break;
    }
    case ControlSource::TouchTap: {
        const Touch* t = TouchInSlot(d, index);
        button(t && t->tap);
        break;
    }
    case ControlSource::GamepadButton:
        button(d.GetGamepadButton(static_cast<GamepadButton>(index)));
        break;
    case ControlSource::GamepadStick:
        vec(index == 0 ? d.leftStick() : d.rightStick());
        break;
    case ControlSource::GamepadTrigger:
        // Written directly rather than through the button helper, which would reduce the analogue
        // value to 0 or 1.
        out.v.x = index == 0 ? d.leftTrigger() : d.rightTrigger();
        break;
    case ControlSource::GamepadDpad:
        // Parts are cut from the normalized vector, so "dpad/up" reads 1 with up alone but about
        // 0.71 while right is also held.
        vec(Dpad(d.GetGamepadButton(GamepadButton::DpadUp), d.GetGamepadButton(GamepadButton::DpadDown),
                 d.GetGamepadButton(GamepadButton::DpadLeft), d.GetGamepadButton(GamepadButton::DpadRight)));
        break;
    case ControlSource::JoystickStick:
        vec(d.joystickStick());
        break;
    case ControlSource::JoystickTrigger:
        button(d.joystickTrigger());
        break;
    case ControlSource::JoystickHat: {
        Vector2 h = d.joystickHat();
        // Only the sign of each hat component counts, so a hat at (0.2, 0) reads as (1, 0).
        vec(Dpad(h.y > 0, h.y < 0, h.x<0, h.x> 0));
        break;
    }
    }
    // Scalars return here too, so a part has no effect on a control that did not produce a vector.
    if (part == ControlPart::Whole || !out.isVector) return out;
    Vector2 v = out.v;
    // A part is returned as a new scalar in x with isVector false. X and Y keep their sign, while
    // the four directions give a non-negative amount and 0 on the opposite side: a stick at (0.3,
    // -0.8) reads -0.8 for Y, 0.8 for Down, 0 for Up and 0.3 for Right.
    ControlValue p;
    switch (part) {
    case ControlPart::X:
        p.v.x = v.x;
        break;
    case ControlPart::Y:
        p.v.x = v.y;
        break;
    case ControlPart::Up:
        p.v.x = v.y > 0 ? v.y : 0;
        break;
    case ControlPart::Down:
        p.v.x = v.y < 0 ? -v.y : 0;
        break;
    case ControlPart::Left:
        p.v.x = v.x < 0 ? -v.x : 0;
        break;
    case ControlPart::Right:
        p.v.x = v.x > 0 ? v.x : 0;
        break;
    case ControlPart::Whole:
        break;
    }
    return p;
}

} // namespace engine
