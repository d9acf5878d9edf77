/*
 * Drives a rig of bones from a controller's state machine, one Tick per frame. Game code writes
 * parameters into arrays indexed like the controller's parameter list, and Tick reads them to
 * choose a transition, advance the playheads, blend clip samples into scratch buffers and write
 * the result to the bones. Events crossed on the way are gathered first and sent last, once the
 * state and pose of the frame are settled. A crossfade is the pair current_ and previous_ plus a
 * timer, and fadeDuration_ above zero means that previous_ holds a valid state.
 */
#include "engine/animation/Animator.h"

#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/SceneObject.h"
#include "engine/Trace.h"
#include "engine/animation/AnimationSystem.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {
// Half-width of the window in which an event counts as reached, in seconds: float playheads that
// should land exactly on an event's time land a few ulps to either side of it.
constexpr double kEventSlack = 1e-5;
// A clip of nearly no length still needs a finite rate.
constexpr float kMinLength = 1e-4f;
// Passes over a looping clip that one frame may report; a tiny clip at a huge frame time
// would otherwise flood the components with messages.
constexpr int kMaxLoopsPerFrame = 4;

// SetTrigger and Play both report here, so a direct Play shows up in the trace under the same
// "trigger" kind, with the state's name in place of a parameter's.
void TraceTrigger(const SceneObject* o, std::string_view name) {
    if (Trace::Enabled()) Trace::Emit("trigger", {{"object", o ? o->name : std::string()}, {"name", name}});
}
} // namespace

// Drops all run state, then refills it from the controller's defaults. Bones are merely marked
// unbound, because the constructor calls this too; the next Tick binds them.
void Animator::SetController(std::shared_ptr<const AnimatorController> c) {
    controller_ = std::move(c);
    floats_.clear();
    velocity_.clear();
    flags_.clear();
    current_ = {};
    previous_ = {};
    fadeElapsed_ = fadeDuration_ = 0;
    bound_ = false;
    if (!controller_) return;
    // The three arrays grow in step, whatever a parameter's type, so one index serves them all.
    // Triggers start unset: the type test lets a default through for bools alone.
    for (auto& p : controller_->parameters()) {
        floats_.push_back(p.defaultFloat);
        velocity_.push_back(0);
        flags_.push_back(p.type == AnimatorParameterType::Bool && p.defaultBool);
    }
    if (controller_->defaultState() >= 0) Enter(controller_->defaultState(), 0);
}

void Animator::OnEnable() {
    Engine::Current().GetService<AnimationSystem>().Add(this);
}

// Looks the service up with FindService and accepts null: without a service there is no list to
// leave.
void Animator::OnDisable() {
    if (auto* s = Engine::Current().FindService<AnimationSystem>()) s->Remove(this);
}

int Animator::Param(std::string_view name, AnimatorParameterType type) const {
    return Checked(controller_ ? controller_->FindParameter(name) : -1, name, type);
}

int Animator::Param(int id, AnimatorParameterType type) const {
    const int i = controller_ ? controller_->FindParameter(id) : -1;
    if (i >= 0) return Checked(i, controller_->parameters()[static_cast<size_t>(i)].name, type);
    // An id that matches nothing has no name to show, so the number itself, as "#123", stands in
    // for it in the message and as the key for warning once.
    return Checked(-1, fmt::format("#{}", id), type);
}

// Gate for parameter access by name or id: callers may index the arrays with any result that is
// not -1. The type test matters because every parameter has a slot in floats_ and flags_, so a
// wrong-typed access would otherwise go through silently.
int Animator::Checked(int i, std::string_view name, AnimatorParameterType type) const {
    if (i >= 0 && controller_->parameters()[static_cast<size_t>(i)].type == type) return i;
    // The key is the parameter name alone, so a second, different problem with the same name stays
    // quiet. The list is mutable because the const getters warn through here too.
    auto warnOnce = [&](std::string msg) {
        std::string key(name);
        if (std::find(warned_.begin(), warned_.end(), key) != warned_.end()) return;
        warned_.push_back(std::move(key));
        Log::Warning(msg);
    };
    const std::string& objName = sceneObject() ? sceneObject()->name : std::string();
    if (!controller_) {
        warnOnce(fmt::format("Animator on {} has no controller; parameter '{}' ignored", objName, name));
        return -1;
    }
    if (i < 0) {
        warnOnce(fmt::format("Animator on {}: parameter '{}' does not exist", objName, name));
        return -1;
    }
    auto actual = controller_->parameters()[static_cast<size_t>(i)].type;
    warnOnce(fmt::format("Animator on {}: parameter '{}' is a {}, not a {}", objName, name, TypeName(actual),
                         TypeName(type)));
    return -1;
}

bool Animator::HasParameter(std::string_view name) const {
    return controller_ && controller_->FindParameter(name) >= 0;
}
bool Animator::HasState(std::string_view name) const {
    return controller_ && controller_->FindState(name) >= 0;
}

void Animator::SetFloat(std::string_view name, float value) {
    SetFloatAt(Param(name, AnimatorParameterType::Float), name, value);
}

void Animator::SetFloat(int id, float value) {
    const int i = Param(id, AnimatorParameterType::Float);
    SetFloatAt(i, i >= 0 ? std::string_view(controller_->parameters()[static_cast<size_t>(i)].name) : "",
               value);
}

// Refuses infinities and NaN, which would otherwise stick in the blend weights and threshold
// tests. Clearing the velocity makes a later damped set start from rest instead of resuming an old
// motion.
void Animator::SetFloatAt(int i, std::string_view name, float value) {
    if (i < 0) return;
    if (!std::isfinite(value)) {
        Log::Warningf("Animator on {}: '{}' cannot be set to {}", this->name(), name, value);
        return;
    }
    floats_[i] = value;
    velocity_[i] = 0;
}

void Animator::SetFloat(std::string_view name, float target, float dampTime, float dt) {
    DampFloatAt(Param(name, AnimatorParameterType::Float), name, target, dampTime, dt);
}

void Animator::SetFloat(int id, float target, float dampTime, float dt) {
    const int i = Param(id, AnimatorParameterType::Float);
    DampFloatAt(i, i >= 0 ? std::string_view(controller_->parameters()[static_cast<size_t>(i)].name) : "",
                target, dampTime, dt);
}

void Animator::DampFloatAt(int i, std::string_view name, float target, float dampTime, float dt) {
    if (i < 0) return;
    if (!std::isfinite(target) || !std::isfinite(dampTime) || !std::isfinite(dt)) {
        Log::Warningf("Animator on {}: '{}' cannot be damped toward {} (damp {}, dt {})", this->name(), name,
                      target, dampTime, dt);
        return;
    }
    // Tested before dt, so a zero damp time sets the value even in a frame where no time passes.
    if (dampTime <= 0) {
        floats_[i] = target;
        velocity_[i] = 0;
        return;
    }
    if (dt <= 0) return;
    // Critically damped spring (the common SmoothDamp form): close to exact for any frame time.
    float current = floats_[i];
    float& vel = velocity_[i];
    // Example from rest at 0 toward 1 with dampTime 0.2 and dt 0.02: omega is 10, x is 0.2 and
    // decay about 0.819. change is -1 and temp -0.2, so the value becomes 1 - 1.2 * 0.819, about
    // 0.017, and the velocity about 1.64. The velocity is kept between calls, which gives the slow
    // start and smooth arrival.
    float omega = 2.0f / dampTime;
    float x = omega * dt;
    float decay = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
    float change = current - target;
    float temp = (vel + omega * change) * dt;
    vel = (vel - omega * temp) * decay;
    float out = target + (change + temp) * decay;
    // One comparison covers both directions. Rising from 0 to 1, an out of 1.02 makes both sides
    // true; falling from 1 to 0, an out of -0.02 makes both false. Either way the value snaps to
    // the target and stops.
    if ((target - current > 0) == (out > target)) { // never overshoot
        out = target;
        vel = 0;
    }
    floats_[i] = out;
}

float Animator::GetFloat(std::string_view name) const {
    int i = Param(name, AnimatorParameterType::Float);
    return i < 0 ? 0 : floats_[i];
}

void Animator::SetBool(std::string_view name, bool value) {
    int i = Param(name, AnimatorParameterType::Bool);
    if (i >= 0) flags_[i] = value;
}

bool Animator::GetBool(std::string_view name) const {
    int i = Param(name, AnimatorParameterType::Bool);
    return i >= 0 && flags_[i];
}

float Animator::GetFloat(int id) const {
    int i = Param(id, AnimatorParameterType::Float);
    return i < 0 ? 0 : floats_[i];
}

void Animator::SetBool(int id, bool value) {
    int i = Param(id, AnimatorParameterType::Bool);
    if (i >= 0) flags_[i] = value;
}

bool Animator::GetBool(int id) const {
    int i = Param(id, AnimatorParameterType::Bool);
    return i >= 0 && flags_[i];
}

void Animator::SetTrigger(std::string_view name) {
    TraceTrigger(sceneObject(), name);
    int i = Param(name, AnimatorParameterType::Trigger);
    if (i >= 0) flags_[i] = 1;
}

void Animator::ResetTrigger(std::string_view name) {
    int i = Param(name, AnimatorParameterType::Trigger);
    if (i >= 0) flags_[i] = 0;
}

bool Animator::IsTriggerSet(std::string_view name) const {
    int i = Param(name, AnimatorParameterType::Trigger);
    return i >= 0 && flags_[i];
}

void Animator::Play(std::string_view stateName, float normalizedTime) {
    TraceTrigger(sceneObject(), stateName);
    int s = controller_ ? controller_->FindState(stateName) : -1;
    if (s < 0) {
        Log::Errorf("Animator on {}: state '{}' could not be found", sceneObject() ? sceneObject()->name : "",
                    stateName);
        return;
    }
    // Ends any crossfade before entering, so the next pose comes wholly from the new state.
    // Triggers that are set stay set and can still cause a transition in the next Tick.
    fadeDuration_ = fadeElapsed_ = 0;
    previous_ = {};
    // A start time that is negative or not finite becomes 0; one above 1 is kept, and for a
    // looping clip means later passes.
    Enter(s, std::isfinite(normalizedTime) ? std::max(0.0f, normalizedTime) : 0.0f);
}

std::string_view Animator::currentStateName() const {
    if (!controller_ || current_.state < 0) return {};
    return controller_->states()[current_.state].name;
}

// Leaves the fade alone, so callers settle previous_ and the timer first; current_ is overwritten
// here. The fresh mark lets an event lying exactly at the start position fire on the first
// advance.
void Animator::Enter(int state, float normalizedTime) {
    current_.state = state;
    current_.normalized = normalizedTime;
    current_.fresh = true;
}

// Relies on bindings_ having the order of boneNames(). Before the first binding the list is empty
// and the result is null.
SceneObject* Animator::GetBone(std::string_view name) const {
    if (!controller_) return nullptr;
    auto& names = controller_->boneNames();
    for (size_t i = 0; i < names.size() && i < bindings_.size(); ++i)
        if (names[i] == name) return bindings_[i].bone.get();
    return nullptr;
}

// Compares names instead of bindings, so it can answer before the animator has bound its bones.
// The path is still empty when `o` itself is tested, so an animator sitting on `o` does not count
// as the one posing it.
Animator* Animator::PosingOf(const SceneObject* o) {
    // Walks up from `o`: the first ancestor with an animator whose bones include a node of the
    // path below it is the one that moves `o`.
    std::vector<const SceneObject*> path;
    for (const SceneObject* at = o; at; at = at->parent()) {
        if (auto* a = at->GetComponent<Animator>(); a && a->controller_) {
            const auto& bones = a->controller_->boneNames();
            for (const SceneObject* below : path)
                if (std::find(bones.begin(), bones.end(), below->name) != bones.end()) return a;
        }
        path.push_back(at);
    }
    return nullptr;
}

void Animator::Rebind() {
    bound_ = true;
    bindings_.clear();
    if (!controller_ || !sceneObject()) return;
    const auto& names = controller_->boneNames();
    // One slot per bone name, including bones that are not found: clip curves address bones by
    // this index, so a missing one must leave a gap with a null transform and not shift the rest.
    bindings_.resize(names.size());
    for (size_t i = 0; i < names.size(); ++i) {
        SceneObject* b = sceneObject()->FindDescendant(names[i]);
        if (!b) {
            Log::Warningf("Animator on {}: bone '{}' of controller '{}' is not below it", sceneObject()->name,
                          names[i], controller_->name());
            continue;
        }
        bindings_[i].bone = b;
        bindings_[i].transform = &b->transform();
        // The local pose the bone has at this moment becomes its rest pose, which stands in
        // wherever a blended clip has no curve for it.
        bindings_[i].bindPosition = b->transform().localPosition();
        bindings_[i].bindRotation = b->transform().localRotation();
        bindings_[i].alive = true;
    }
    aliveCheckedAt_ = Object::destroyedCount();
    pos_.resize(names.size());
    rot_.resize(names.size());
    samplePos_.resize(names.size());
    sampleRot_.resize(names.size());
    animated_.resize(names.size());
}

// ---- the animation phase ----

bool Animator::ConditionsHold(const AnimatorTransition& t) const {
    // An empty list holds. The comparisons are strict, so a float equal to its threshold satisfies
    // neither Greater nor Less.
    for (auto& c : t.conditions) {
        switch (c.mode) {
        case AnimatorConditionMode::If:
            if (!flags_[c.parameter]) return false;
            break;
        case AnimatorConditionMode::IfNot:
            if (flags_[c.parameter]) return false;
            break;
        case AnimatorConditionMode::Greater:
            if (!(floats_[c.parameter] > c.threshold)) return false;
            break;
        case AnimatorConditionMode::Less:
            if (!(floats_[c.parameter] < c.threshold)) return false;
            break;
        }
    }
    return true;
}

void Animator::Take(const AnimatorTransition& t) {
    // Resets just the triggers this transition tested. A bool tested with If keeps its value,
    // hence the look at the parameter's type.
    for (auto& c : t.conditions)
        if (c.mode == AnimatorConditionMode::If &&
            controller_->parameters()[c.parameter].type == AnimatorParameterType::Trigger)
            flags_[c.parameter] = 0;
    if (t.duration > 0 && current_.state >= 0) {
        // Interrupting a crossfade: fade out of whichever pose dominates now.
        bool keepOld = fadeDuration_ > 0 && fadeElapsed_ < 0.5f * fadeDuration_;
        // Must come before Enter replaces current_. With a fade of 0.2 s, an interruption at 0.05
        // s goes on fading out the old state, while one at 0.15 s fades out the state that was
        // coming in.
        if (!keepOld) previous_ = current_;
        fadeElapsed_ = 0;
        fadeDuration_ = t.duration;
    } else {
        fadeElapsed_ = fadeDuration_ = 0;
        previous_ = {};
    }
    Enter(t.to, t.offset);
}

bool Animator::TryTransitions() {
    const auto& all = controller_->transitions();
    auto attempt = [&](int ti) {
        const AnimatorTransition& t = all[ti];
        if (!t.valid) return false;
        // Without this, an any-state transition whose condition stays true would restart its own
        // target every frame.
        if (t.from < 0 && !t.canTransitionToSelf && t.to == current_.state) return false;
        if (t.hasExitTime || t.conditions.empty()) {
            // The playhead counts on past 1 and is not wrapped here, so an exit time of 0.9 also
            // holds at 2.3. The small allowance below absorbs rounding in the summed steps.
            float exit = t.hasExitTime ? t.exitTime : 1.0f;
            if (current_.normalized + 1e-6 < exit) return false;
        }
        if (!ConditionsHold(t)) return false;
        Take(t);
        return true;
    };
    for (int ti : controller_->anyStateTransitions())
        if (attempt(ti)) return true;
    if (fadeDuration_ > 0) return false;
    for (int ti : controller_->states()[current_.state].transitions)
        if (attempt(ti)) return true;
    return false;
}

// Share of motion m in the state's blend, by linear interpolation between neighbouring thresholds,
// which must ascend. With thresholds 0, 2 and 6 and a value of 3, f is (3 - 2) / (6 - 2) = 0.25,
// so the motions get 0, 0.75 and 0.25. Outside the range the end motion takes all.
float Animator::Weight(const AnimatorState& s, size_t m) const {
    const size_t n = s.motions.size();
    if (n == 1 || s.blendParameter < 0) return m == 0 ? 1.0f : 0.0f;
    float v = floats_[s.blendParameter];
    if (v <= s.motions.front().threshold) return m == 0 ? 1.0f : 0.0f;
    if (v >= s.motions.back().threshold) return m == n - 1 ? 1.0f : 0.0f;
    for (size_t i = 0; i + 1 < n; ++i) {
        float a = s.motions[i].threshold, b = s.motions[i + 1].threshold;
        if (v >= a && v <= b) {
            float f = b > a ? (v - a) / (b - a) : 0.0f;
            if (m == i) return 1.0f - f;
            if (m == i + 1) return f;
            return 0.0f;
        }
    }
    return 0.0f;
}

// Blends the lengths by the same weights: clips of 1.0 s and 0.6 s at 0.75 and 0.25 give 0.9 s.
// The blended clips share one normalized playhead over this length, so they stay in phase with
// each other.
float Animator::StateLength(const AnimatorState& s) const {
    float len = 0;
    for (size_t m = 0; m < s.motions.size(); ++m)
        len += Weight(s, m) * s.motions[m].clip->length;
    return std::max(len, kMinLength);
}

void Animator::CollectEvents(const AnimatorState& s, double n0, double n1, bool fresh) {
    // The strict comparison gives a tie to the earlier motion.
    size_t best = 0;
    float bestW = -1;
    for (size_t m = 0; m < s.motions.size(); ++m)
        if (float w = Weight(s, m); w > bestW) bestW = w, best = m;
    const AnimationClip& clip = *s.motions[best].clip;
    if (clip.events().empty()) return;
    const double len = std::max(clip.length, kMinLength);
    const double slack = kEventSlack / len;
    // Both ends of the window shift by the same slack, so an event taken slightly early in one
    // frame is excluded at the start of the next and fires once. A fresh state includes its start,
    // where an event at time 0 lies.
    auto crossed = [&](double te) {
        return (fresh ? te >= n0 - slack : te > n0 + slack) && te <= n1 + slack;
    };
    if (!clip.loop) {
        for (auto& e : clip.events())
            if (crossed(e.time / len)) events_.push_back(&e);
        return;
    }
    // Each pass k shifts the clip's events by k. Moving from 1.9 to 2.1 looks at passes 1 and 2,
    // and an event at time 0 fires as 2.0. Moving from 0 to 10.4 reports passes 0 to 3 and drops
    // the later ones.
    double first = std::max(0.0, std::floor(n0 - slack));
    double last = std::min(std::floor(n1 + slack), first + kMaxLoopsPerFrame - 1);
    for (double k = first; k <= last; ++k)
        for (auto& e : clip.events())
            if (crossed(e.time / len + k)) events_.push_back(&e);
}

void Animator::Advance(Playing& p, float dt, bool collectEvents) {
    const AnimatorState& s = controller_->states()[p.state];
    double step = static_cast<double>(dt) * std::max(0.0f, speed) * s.speed;
    // Also turns away NaN. Returning before fresh is cleared keeps an event at the start position
    // pending until the state really moves.
    if (!(step > 0)) return;
    double n0 = p.normalized;
    p.normalized += step / StateLength(s);
    if (collectEvents) CollectEvents(s, n0, p.normalized, p.fresh);
    p.fresh = false;
}

void Animator::AccumulateState(const Playing& p, float weight) {
    const AnimatorState& s = controller_->states()[p.state];
    const size_t slots = bindings_.size();
    for (size_t m = 0; m < s.motions.size(); ++m) {
        float w = weight * Weight(s, m);
        if (w <= 0) continue;
        const AnimatorMotion& motion = s.motions[m];
        const AnimationClip& clip = *motion.clip;
        double n = p.normalized;
        // A looping clip at 2.3 samples at 0.3 of its length; one that does not loop holds its
        // last moment from 1 on.
        double local = clip.loop ? n - std::floor(n) : std::min(n, 1.0);
        float t = static_cast<float>(local * clip.length);
        // Starts every motion from the rest pose, so a bone this clip leaves out still contributes
        // its full weight. Otherwise a bone moved by one of two blended clips would be pulled
        // toward zero.
        for (size_t i = 0; i < slots; ++i) {
            samplePos_[i] = bindings_[i].bindPosition;
            sampleRot_[i] = bindings_[i].bindRotation;
        }
        const auto& curves = clip.curves();
        rotationSamples_.clear();
        // Each motion has its own stretch of hints, two per curve: the even entry for position
        // keys, the odd one for rotation keys.
        uint32_t* hints = keyHints_.data() + motion.hintBase;
        for (size_t c = 0; c < curves.size(); ++c) {
            size_t slot = static_cast<size_t>(motion.curveSlots[c]);
            // A negative slot turns into a huge number in the cast, so the same test skips it.
            if (slot >= slots || !bindings_[slot].transform) continue;
            if (!curves[c].positionKeys.empty()) {
                samplePos_[slot] =
                    AnimationClip::SamplePosition(curves[c], t, samplePos_[slot], hints[2 * c]);
                animated_[slot] |= 1;
            }
            if (!curves[c].rotationKeys.empty()) {
                RotationSample& r = rotationSamples_.emplace_back();
                r.slot = slot;
                AnimationClip::LocateRotation(curves[c], t, r.a, r.b, r.f, hints[2 * c + 1]);
                animated_[slot] |= 2;
            }
        }
        // The interpolations apart from the key searches: each is a long chain of dependent
        // arithmetic (a square root, a division), and in a loop of their own, free of the
        // searches' unpredictable branches, the processor runs several of them at once.
        // Same values as sampling curve by curve, written in the same order.
        for (const RotationSample& r : rotationSamples_)
            sampleRot_[r.slot] = r.f > 0 ? AnimationClip::InterpolateRotation(r.a, r.b, r.f) : r.a;
        for (size_t i = 0; i < slots; ++i) {
            pos_[i] += samplePos_[i] * w;
            // The sum starts at zero, so the first sample's dot product is 0 and it goes in
            // unflipped; later ones are turned to match. q and -q are the same rotation, yet at
            // half weight each they would add up to nothing.
            Quaternion q = sampleRot_[i];
            const Quaternion& acc = rot_[i];
            float sign = Quaternion::Dot(acc, q) < 0 ? -w : w; // same hemisphere, or the blend cancels out
            rot_[i] = {acc.x + q.x * sign, acc.y + q.y * sign, acc.z + q.z * sign, acc.w + q.w * sign};
        }
    }
}

void Animator::WritePose() {
    const size_t slots = bindings_.size();
    if (slots == 0) return;
    const size_t hints = static_cast<size_t>(controller_->keyHintCount());
    if (keyHints_.size() != hints) keyHints_.assign(hints, 0);
    // The buffers hold weighted sums, so they must start from zero; a leftover animated_ flag
    // would write bones that no clip drives this frame.
    std::fill(pos_.begin(), pos_.end(), Vector3::zero());
    std::fill(rot_.begin(), rot_.end(), Quaternion{0, 0, 0, 0});
    std::fill(animated_.begin(), animated_.end(), 0);
    // At 0.05 s into a 0.2 s fade the current state weighs 0.25 and the previous one 0.75. The two
    // add up to 1, so summed positions need no rescaling.
    float wCurrent = fadeDuration_ > 0 ? fadeElapsed_ / fadeDuration_ : 1.0f;
    AccumulateState(current_, wCurrent);
    if (fadeDuration_ > 0 && previous_.state >= 0) AccumulateState(previous_, 1.0f - wCurrent);
    // The raw transform pointers are valid only while their bones live. Testing every reference
    // each frame is spared unless some object was destroyed since the last check, and a bone found
    // dead stays dead.
    if (aliveCheckedAt_ != Object::destroyedCount()) {
        for (Binding& b : bindings_)
            b.alive = b.alive && b.bone;
        aliveCheckedAt_ = Object::destroyedCount();
    }
    for (size_t i = 0; i < slots; ++i) {
        Binding& b = bindings_[i];
        if (!animated_[i] || !b.alive) continue;
        if (animated_[i] & 1) b.transform->SetLocalPosition(pos_[i]);
        if (animated_[i] & 2) b.transform->SetLocalRotation(rot_[i]); // normalises
    }
}

void Animator::Tick(float scaledDt, float unscaledDt, bool drawn) {
    if (!controller_ || controller_->states().empty()) return;
    // Binding waits for the first Tick after a controller is set; from here on bindings_ matches
    // boneNames() slot for slot.
    if (!bound_ || bindings_.size() != controller_->boneNames().size()) Rebind();
    if (current_.state < 0) Enter(controller_->defaultState(), 0);
    float dt = unscaledTime ? unscaledDt : scaledDt;
    // A negative or NaN delta counts as 0: nothing moves, but transitions are still tested and the
    // pose still written.
    if (!(dt > 0)) dt = 0;
    const bool pose = drawn || poseReaders_ > 0;
    // The bones' transforms lie scattered over the heap and the pose pass below writes each of
    // them: ask for their cache lines now so that the misses overlap the sampling instead of
    // stalling the writes one by one (with a thousand animators nearly every bone missed).
    if (pose)
        for (const Binding& b : bindings_)
            if (b.transform) __builtin_prefetch(b.transform, 1);

    // Comes before the advance, so a state entered here already moves in this frame. It sees the
    // playhead where the last frame left it.
    TryTransitions();
    events_.clear();
    Advance(current_, dt, true);
    if (fadeDuration_ > 0) {
        // The state fading out keeps moving but collects no events. The timer below follows the
        // animator's speed, not that of either state.
        Advance(previous_, dt, false);
        fadeElapsed_ += dt * std::max(0.0f, speed);
        // Ending the fade before the pose is written makes this frame show the new state at full
        // weight.
        if (fadeElapsed_ >= fadeDuration_) {
            fadeElapsed_ = fadeDuration_ = 0;
            previous_ = {};
        }
    }
    if (pose) WritePose();

    if (events_.empty()) return;
    // Receivers may change this animator (Play, even a new controller): keep the clips alive and
    // work from a copy of the list.
    auto keep = controller_;
    // Swapping empties events_ before the first message goes out, so a receiver that causes
    // changes here cannot disturb the list being walked.
    std::vector<const AnimationEvent*> fire;
    fire.swap(events_);
    for (const AnimationEvent* e : fire) {
        MessageArg arg = e->intParameter ? MessageArg(*e->intParameter) : MessageArg{};
        sceneObject()->SendMessage(e->functionName, arg, true);
    }
    fire.clear();
    if (events_.empty()) events_.swap(fire); // keep the capacity
}

} // namespace engine
