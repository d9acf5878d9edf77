/*
 * Turns device readings into action values for one map. Enable builds the filter state, registers
 * the map and takes baselines; after that each Update gives a Value or Button action its single
 * strongest reading through Advance, and a pass-through action every changed reading. bindings_
 * and resolved_ run in parallel, so one index serves both. A call into an action may disable the
 * map, so enabled_ is tested again after such calls.
 */
#include "engine/input/InputActionMap.h"

#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/input/InputActionAsset.h"
#include "engine/input/InputActionError.h"
#include "engine/input/InputActionSystem.h"
#include "engine/input/InputDevices.h"
#include "engine/input/PathText.h"

#include <algorithm>

namespace engine {

InputActionMap::~InputActionMap() {
    // Quietly: the receivers may be gone already when an asset is torn down.
    if (enabled_) InputActionSystem::Unregister(registration_, this);
}

InputAction* InputActionMap::FindAction(std::string_view nameOrId, bool throwIfNotFound) const {
    std::string_view bare = nameOrId;
    if (bare.size() > 2 && bare.front() == '{' && bare.back() == '}') bare = bare.substr(1, bare.size() - 2);
    for (auto& a : actions_)
        if (PathText::EqualsNoCase(a->name(), nameOrId) || PathText::EqualsNoCase(a->id(), bare))
            return a.get();
    if (throwIfNotFound)
        throw InputActionError("No action \"" + std::string(nameOrId) + "\" in action map \"" + name_ + "\"");
    return nullptr;
}

// One bit per device kind: for a kind of value 2, bit 2 of the mask decides.
bool InputActionMap::DeviceAllowed(InputDeviceKind d) const {
    return (deviceMask_ >> static_cast<unsigned>(d)) & 1u;
}

void InputActionMap::RefreshFilter() {
    filterVersion_ = asset_->filterVersion();
    const auto& mask = asset_->bindingMask();
    const auto& devices = asset_->devices();
    // With no device list every bit is set, but a list that is present and has no entries leaves
    // zero, which lets no device through.
    deviceMask_ = ~0u;
    if (devices) {
        deviceMask_ = 0;
        for (InputDeviceKind d : *devices)
            deviceMask_ |= 1u << static_cast<unsigned>(d);
    }
    // Two passes, because a composite passes when one of its parts does, and parts are stored
    // after their composite: a single pass would read their old flags. The composite's own fields
    // are not matched against the mask.
    for (size_t i = 0; i < bindings_.size(); ++i)
        if (!bindings_[i].isComposite) resolved_[i].passesFilter = !mask || bindings_[i].Matches(*mask);
    for (size_t i = 0; i < bindings_.size(); ++i)
        if (bindings_[i].isComposite) resolved_[i].passesFilter = AnyPartPasses(static_cast<int>(i));
}

bool InputActionMap::AnyPartPasses(int compositeIndex) const {
    for (int p : resolved_[static_cast<size_t>(compositeIndex)].parts)
        if (resolved_[static_cast<size_t>(p)].passesFilter) return true;
    return false;
}

// Takes the strongest reading for each direction, not the sum, and lets opposite directions
// cancel. Up and right both pressed give (1, 1); mode 0 scales that to length one, about (0.71,
// 0.71), mode 1 leaves it, and mode 2 keeps the analog strengths of the parts.
ControlValue InputActionMap::Composite(int index, const InputDevices& d) const {
    const Resolved& c = resolved_[static_cast<size_t>(index)];
    float up = 0, down = 0, left = 0, right = 0;
    for (int p : c.parts) {
        const Resolved& part = resolved_[static_cast<size_t>(p)];
        if (!part.passesFilter) continue;
        float strength = 0;
        for (const auto& ctl : part.controls) {
            if (!DeviceAllowed(ctl.device)) continue;
            float m = ctl.Read(d).magnitude();
            // Digital modes see each part as a button: pressed past the press point or not.
            if (c.compositeMode != 2) m = m >= kButtonPressPoint ? 1.0f : 0.0f;
            strength = std::max(strength, m);
        }
        switch (part.direction) {
        case ControlPart::Up:
            up = std::max(up, strength);
            break;
        case ControlPart::Down:
            down = std::max(down, strength);
            break;
        case ControlPart::Left:
            left = std::max(left, strength);
            break;
        case ControlPart::Right:
            right = std::max(right, strength);
            break;
        default:
            break;
        }
    }
    ControlValue out;
    out.isVector = true;
    out.v = {right - left, up - down};
    if (c.compositeMode == 0) out.v = out.v.normalized();
    return out;
}

// Picks the strongest reading over the action's bindings. The comparison is strict, so on a tie
// the earlier binding wins, and when nothing reads above zero `from` stays null and the value
// zero. Parts are skipped, as their composite has already read them.
ControlValue InputActionMap::Evaluate(const InputAction& a, const InputDevices& d,
                                      const InputBinding*& from) const {
    ControlValue best;
    best.isVector = a.vectorValued_;
    float bestStrength = 0;
    from = nullptr;
    for (int bi : a.bindingIndices_) {
        const size_t i = static_cast<size_t>(bi);
        const InputBinding& b = bindings_[i];
        const Resolved& r = resolved_[i];
        if (b.isPartOfComposite || !r.passesFilter) continue;
        if (b.isComposite) {
            ControlValue v = Composite(bi, d);
            if (v.magnitude() > bestStrength) best = v, bestStrength = v.magnitude(), from = &b;
            continue;
        }
        for (const auto& ctl : r.controls) {
            if (!DeviceAllowed(ctl.device)) continue;
            ControlValue v = ctl.Read(d);
            if (v.magnitude() > bestStrength) best = v, bestStrength = v.magnitude(), from = &b;
        }
    }
    return best;
}

// Sets the starting state of every action; without devices the values start at zero. With
// initialStateCheck_ the stored readings stay zero, so a control already held differs from them in
// the next Update and is reported.
void InputActionMap::CaptureBaselines(const InputDevices* d) {
    for (auto& ap : actions_) {
        InputAction& a = *ap;
        const InputBinding* from = nullptr;
        a.OnEnabled(d ? Evaluate(a, *d, from) : ControlValue{});
        if (a.type_ != InputActionType::PassThrough) continue;
        // A pass-through action reports changes from what the controls read now, unless it asks
        // for the current state to be reported too.
        for (int bi : a.bindingIndices_) {
            Resolved& r = resolved_[static_cast<size_t>(bi)];
            if (bindings_[static_cast<size_t>(bi)].isComposite) {
                r.last.assign(1, ControlValue{});
                if (d && !a.initialStateCheck_) r.last[0] = Composite(bi, *d);
                continue;
            }
            r.last.assign(r.controls.size(), ControlValue{});
            if (d && !a.initialStateCheck_)
                for (size_t k = 0; k < r.controls.size(); ++k)
                    r.last[k] = r.controls[k].Read(*d);
        }
    }
}

void InputActionMap::Enable() {
    if (enabled_) return;
    enabled_ = true;
    // Must precede CaptureBaselines, which evaluates bindings using the flags and device mask set
    // here.
    RefreshFilter();
    const InputDevices* devices = nullptr;
    if (Engine::HasCurrent()) {
        Engine& e = Engine::Current();
        registration_ = e.GetService<InputActionSystem>().Register(this);
        devices = &e.GetService<InputDevices>();
    } else {
        Log::Warningf("Action map \"{}\" enabled with no engine running: it will not see any device", name_);
    }
    CaptureBaselines(devices);
}

// Acts only on a change of state. Holding ends the actions as disabling does, but the map stays
// enabled and registered. Release takes new baselines, so a pass-through action without
// initialStateCheck_ doesn't report what changed during the hold.
bool InputActionMap::SetHeld(bool held, const InputDevices& devices, double now) {
    if (held == held_) return held_;
    held_ = held;
    if (held) {
        for (auto& a : actions_)
            a->OnDisabled(now);
    } else {
        CaptureBaselines(&devices);
    }
    return held_;
}

void InputActionMap::Disable() {
    if (!enabled_) return;
    // Cleared before the actions are told, so a second Disable made from within those calls
    // returns at once, and an Update in progress stops at its next check.
    enabled_ = false;
    InputActionSystem::Unregister(registration_, this);
    registration_.reset();
    const double now = Engine::HasCurrent() ? Engine::Current().time.unscaledTime : 0.0;
    for (auto& a : actions_)
        a->OnDisabled(now);
}

void InputActionMap::UpdatePassThrough(InputAction& a, const InputDevices& d, double now, uint64_t frame) {
    for (int bi : a.bindingIndices_) {
        const size_t i = static_cast<size_t>(bi);
        const InputBinding& b = bindings_[i];
        Resolved& r = resolved_[i];
        if (b.isPartOfComposite || !r.passesFilter) continue;
        if (b.isComposite) {
            ControlValue v = Composite(bi, d);
            if (r.last.empty()) r.last.resize(1);
            if (v == r.last[0]) continue;
            // Stored before the call, so the change counts as reported even if the call disables
            // the map and the loop ends here.
            r.last[0] = v;
            a.PassThrough(v, &b, now, frame);
            if (!enabled_) return;
            continue;
        }
        if (r.last.size() != r.controls.size()) r.last.resize(r.controls.size());
        for (size_t k = 0; k < r.controls.size(); ++k) {
            if (!DeviceAllowed(r.controls[k].device)) continue;
            ControlValue v = r.controls[k].Read(d);
            if (v == r.last[k]) continue;
            r.last[k] = v;
            a.PassThrough(v, &b, now, frame);
            if (!enabled_) return;
        }
    }
}

void InputActionMap::Update(const InputDevices& devices, double now, uint64_t frame) {
    if (!enabled_) return;
    // Filter changes are picked up here, so setting several filters between two updates costs one
    // rebuild.
    if (filterVersion_ != asset_->filterVersion()) RefreshFilter();
    for (size_t i = 0; i < actions_.size(); ++i) {
        InputAction& a = *actions_[i];
        if (a.type_ == InputActionType::PassThrough) {
            UpdatePassThrough(a, devices, now, frame);
        } else {
            const InputBinding* from = nullptr;
            ControlValue v = Evaluate(a, devices, from);
            a.Advance(v, from, now, frame);
        }
        if (!enabled_) return;
    }
}

} // namespace engine
