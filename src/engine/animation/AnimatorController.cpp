/*
 * Builds the tables of an animation state machine: parameters, states with their clips, and
 * transitions, tied together by vector indices. Each name is looked up when it is used, so
 * whatever a call refers to must have been added before it. Adding a state also gives its clips
 * bone slots and key hint ranges, numbered across the whole controller. The transition calls
 * return a builder that edits the stored transition by index. Mistakes are logged; a faulty
 * transition is still stored, marked invalid, so that a chain of builder calls has something to
 * act on.
 */
#include "engine/animation/AnimatorController.h"

#include "engine/Log.h"

#include <algorithm>
#include <cmath>

namespace engine {

const char* TypeName(AnimatorParameterType t) {
    switch (t) {
    case AnimatorParameterType::Float:
        return "float";
    case AnimatorParameterType::Bool:
        return "bool";
    case AnimatorParameterType::Trigger:
        return "trigger";
    }
    return "?";
}

// Refuses a name that is empty or taken, and also a new name whose hash equals that of an existing
// one, since a lookup by id could not tell the two apart.
void AnimatorController::AddParameter(std::string_view n, AnimatorParameterType type, float f, bool b) {
    if (n.empty() || FindParameter(n) >= 0) {
        Log::Errorf("Animator controller '{}': parameter '{}' is empty or declared twice; ignored", name_, n);
        return;
    }
    const int id = StringToHash(n);
    if (FindParameter(id) >= 0) {
        Log::Errorf("Animator controller '{}': parameter '{}' has the id of '{}'; ignored", name_, n,
                    parameters_[static_cast<size_t>(FindParameter(id))].name);
        return;
    }
    // The two vectors grow together: entry i of parameterIds_ belongs to entry i of parameters_,
    // and FindParameter(int) relies on it.
    parameters_.push_back({std::string(n), type, f, b});
    parameterIds_.push_back(id);
}

int AnimatorController::FindParameter(int id) const {
    for (size_t i = 0; i < parameterIds_.size(); ++i)
        if (parameterIds_[i] == id) return static_cast<int>(i);
    return -1;
}

void AnimatorController::AddFloat(std::string_view n, float v) {
    AddParameter(n, AnimatorParameterType::Float, v, false);
}
void AnimatorController::AddBool(std::string_view n, bool v) {
    AddParameter(n, AnimatorParameterType::Bool, 0, v);
}
void AnimatorController::AddTrigger(std::string_view n) {
    AddParameter(n, AnimatorParameterType::Trigger, 0, false);
}

int AnimatorController::FindParameter(std::string_view n) const {
    for (size_t i = 0; i < parameters_.size(); ++i)
        if (parameters_[i].name == n) return static_cast<int>(i);
    return -1;
}

int AnimatorController::FindState(std::string_view n) const {
    for (size_t i = 0; i < states_.size(); ++i)
        if (states_[i].name == n) return static_cast<int>(i);
    return -1;
}

// Returns the slot of a bone, adding it on first sight. Clips that animate the same bone share one
// slot, and since bones are only appended, slots already stored in curveSlots stay correct.
int AnimatorController::BoneSlot(const std::string& bone) {
    auto it = std::find(bones_.begin(), bones_.end(), bone);
    if (it != bones_.end()) return static_cast<int>(it - bones_.begin());
    bones_.push_back(bone);
    return static_cast<int>(bones_.size()) - 1;
}

bool AnimatorController::PrepareMotion(AnimatorMotion& m, std::string_view state) {
    if (!m.clip) {
        Log::Errorf("Animator controller '{}': state '{}' has a motion without a clip", name_, state);
        return false;
    }
    m.curveSlots.clear();
    for (auto& c : m.clip->curves())
        m.curveSlots.push_back(BoneSlot(c.bone));
    // Reserves two hint entries per curve. If the first motion has 3 curves it gets base 0 and
    // keyHints_ becomes 6, so the next motion starts at 6 and no ranges overlap.
    m.hintBase = keyHints_;
    keyHints_ += 2 * static_cast<int>(m.curveSlots.size());
    return true;
}

// A plain state is a blend tree with one child and no parameter name, so it goes through the same
// checks; a null clip is turned down in PrepareMotion and gives -1.
int AnimatorController::AddState(std::string_view n, std::shared_ptr<const AnimationClip> clip, float speed) {
    return AddBlendTree(n, {}, {{std::move(clip), 0}}, speed);
}

int AnimatorController::AddBlendTree(std::string_view n, std::string_view floatParameter,
                                     std::vector<BlendChild> children, float speed) {
    if (n.empty() || FindState(n) >= 0) {
        Log::Errorf("Animator controller '{}': state '{}' is empty or declared twice; ignored", name_, n);
        return -1;
    }
    if (children.empty()) {
        Log::Errorf("Animator controller '{}': state '{}' has no clip; ignored", name_, n);
        return -1;
    }
    AnimatorState s;
    s.name = std::string(n);
    // Zero is accepted and holds the state still. The isfinite test is needed for NaN, which would
    // pass the comparison with 0.
    if (!std::isfinite(speed) || speed < 0) {
        Log::Errorf("Animator controller '{}': state '{}' has speed {}; using 1", name_, n, speed);
        speed = 1;
    }
    s.speed = speed;
    if (!floatParameter.empty()) {
        int p = FindParameter(floatParameter);
        if (p < 0 || parameters_[p].type != AnimatorParameterType::Float) {
            Log::Errorf(
                "Animator controller '{}': blend tree '{}' needs a float parameter '{}'; it plays its first "
                "clip only",
                name_, n, floatParameter);
            // Cut before the sort, so the clip kept is the one the caller listed first: children
            // with thresholds 5 and 0 leave the one at 5.
            children.resize(1);
        } else {
            s.blendParameter = p;
        }
    }
    // Stable, so children with equal thresholds stay in the order given.
    std::stable_sort(children.begin(), children.end(),
                     [](const BlendChild& a, const BlendChild& b) { return a.threshold < b.threshold; });
    for (auto& c : children) {
        AnimatorMotion m{std::move(c.clip), c.threshold, {}};
        // A child without a clip is dropped and the others still form the state; only when none is
        // left is the state refused.
        if (PrepareMotion(m, n)) s.motions.push_back(std::move(m));
    }
    if (s.motions.empty()) return -1;
    states_.push_back(std::move(s));
    if (defaultState_ < 0) defaultState_ = static_cast<int>(states_.size()) - 1;
    return static_cast<int>(states_.size()) - 1;
}

void AnimatorController::SetDefaultState(std::string_view n) {
    int s = FindState(n);
    if (s < 0) {
        Log::Errorf("Animator controller '{}': default state '{}' does not exist", name_, n);
        return;
    }
    defaultState_ = s;
}

// Shared by both kinds of transition; a from of -1 means any state. The index goes into the list
// of the source state or into anyState_, so the order of the calls is the order of testing.
TransitionBuilder AnimatorController::NewTransition(int from, std::string_view fromName,
                                                    std::string_view to) {
    AnimatorTransition t;
    t.from = from;
    t.to = FindState(to);
    if (t.to < 0) {
        Log::Errorf("Animator controller '{}': transition from '{}' to unknown state '{}'; it never fires",
                    name_, fromName, to);
        t.valid = false;
    }
    transitions_.push_back(std::move(t));
    int index = static_cast<int>(transitions_.size()) - 1;
    if (from >= 0)
        states_[from].transitions.push_back(index);
    else
        anyState_.push_back(index);
    return TransitionBuilder(this, index);
}

TransitionBuilder AnimatorController::AddTransition(std::string_view from, std::string_view to) {
    int f = FindState(from);
    if (f < 0) {
        Log::Errorf("Animator controller '{}': transition from unknown state '{}'; it never fires", name_,
                    from);
        // This placeholder has a from of -1 but is entered in neither anyState_ nor a state's
        // list; it only gives the returned builder a valid index.
        transitions_.push_back(AnimatorTransition{});
        transitions_.back().valid = false;
        return TransitionBuilder(this, static_cast<int>(transitions_.size()) - 1);
    }
    return NewTransition(f, from, to);
}

TransitionBuilder AnimatorController::AddAnyStateTransition(std::string_view to) {
    return NewTransition(-1, "Any State", to);
}

// Greater and Less need a float, If takes a bool or a trigger, and IfNot takes a bool only.
TransitionBuilder& TransitionBuilder::Add(AnimatorConditionMode mode, std::string_view parameter,
                                          float threshold) {
    // Looked up by index on each call, because a builder may outlive a reallocation of
    // transitions_ when more are added.
    AnimatorTransition& t = c_->transitions_[index_];
    int p = c_->FindParameter(parameter);
    bool ok = p >= 0;
    if (ok) {
        auto type = c_->parameters_[p].type;
        bool numeric = mode == AnimatorConditionMode::Greater || mode == AnimatorConditionMode::Less;
        ok = numeric ? type == AnimatorParameterType::Float
                     : (type == AnimatorParameterType::Bool ||
                        (type == AnimatorParameterType::Trigger && mode == AnimatorConditionMode::If));
        if (!ok)
            Log::Errorf("Animator controller '{}': a condition cannot use {} parameter '{}'; the transition "
                        "never fires",
                        c_->name_, TypeName(type), parameter);
    } else {
        Log::Errorf(
            "Animator controller '{}': a condition uses unknown parameter '{}'; the transition never fires",
            c_->name_, parameter);
    }
    // Only ever cleared here, so a later correct condition does not revive the transition. The
    // condition below is stored even with parameter -1, so check valid before using it as an
    // index.
    if (!ok) t.valid = false;
    t.conditions.push_back({mode, p, threshold});
    return *this;
}

TransitionBuilder& TransitionBuilder::If(std::string_view p) {
    return Add(AnimatorConditionMode::If, p, 0);
}
TransitionBuilder& TransitionBuilder::IfNot(std::string_view p) {
    return Add(AnimatorConditionMode::IfNot, p, 0);
}
TransitionBuilder& TransitionBuilder::Greater(std::string_view p, float v) {
    return Add(AnimatorConditionMode::Greater, p, v);
}
TransitionBuilder& TransitionBuilder::Less(std::string_view p, float v) {
    return Add(AnimatorConditionMode::Less, p, v);
}

// Values above 1 are accepted. A negative or non-finite one also cancels an exit time set earlier
// and puts exitTime back to 1.
TransitionBuilder& TransitionBuilder::ExitTime(float t) {
    auto& tr = c_->transitions_[index_];
    tr.hasExitTime = std::isfinite(t) && t >= 0;
    if (!tr.hasExitTime) Log::Errorf("Animator controller '{}': exit time {} ignored", c_->name_, t);
    tr.exitTime = tr.hasExitTime ? t : 1;
    return *this;
}

TransitionBuilder& TransitionBuilder::Duration(float s) {
    c_->transitions_[index_].duration = std::isfinite(s) && s > 0 ? s : 0;
    return *this;
}

// Clamped without a log, so 1.5 becomes 1; a non-finite offset becomes 0.
TransitionBuilder& TransitionBuilder::Offset(float t) {
    c_->transitions_[index_].offset = std::isfinite(t) ? std::clamp(t, 0.0f, 1.0f) : 0;
    return *this;
}

TransitionBuilder& TransitionBuilder::CanTransitionToSelf(bool on) {
    c_->transitions_[index_].canTransitionToSelf = on;
    return *this;
}

} // namespace engine
