/*
 * Plays timed script commands and pushed ones as queued touch, key and gamepad events. Apply is
 * the frame's step: it queues the releases left by the step before, executes the due script
 * commands, then the pushed ones, and last settles the stick and drag fingers. Taps, clicks, keys
 * and pad buttons go down at once and leave an entry in a release list. Stick and drag commands
 * just record what is wanted, and KeepStick and KeepDrag turn that into finger events once per
 * step, asking the interface which control owns the finger.
 */
#include "engine/input/ScriptedInput.h"

#include "engine/BoundedFile.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/SceneObject.h"
#include "engine/input/InputDevices.h"
#include "engine/input/InputPipeline.h"
#include "engine/math/Mathf.h"
#include "engine/ui/Button.h"
#include "engine/ui/Joystick.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/TouchField.h"
#include "engine/ui/UIEventSystem.h"

#include <algorithm>

namespace engine {
namespace {

// Unscaled time accumulates frame steps in floating point: a command at 1.0 s is due in the frame
// whose clock reads 0.9999999.
constexpr double kDueSlack = 1e-6;

} // namespace

// The pipeline keeps a step that captures `this`, so the object must stay at its address. The Feed
// stage runs before Devices, which lets events queued here count in the same frame.
ScriptedInput::ScriptedInput(Engine& engine) : engine_(engine) {
    engine.GetService<InputDevices>();
    engine.GetService<InputPipeline>().Add(InputStage::Feed, [this] { Apply(); });
}

bool ScriptedInput::LoadFile(const std::filesystem::path& path) {
    std::string text, why;
    if (!BoundedFile::Read(path, kMaxScriptBytes, text, why)) {
        error_ = "cannot read input script " + path.string() + ": " + why;
        return false;
    }
    return LoadText(text, path.string());
}

bool ScriptedInput::LoadText(std::string_view text, std::string_view sourceName) {
    std::vector<ScriptCommand> commands;
    int line = 0;
    // Empty text goes through once and leaves at the break below, so it loads as a script with no
    // commands.
    while (!text.empty() || line == 0) {
        ++line;
        size_t nl = text.find('\n');
        std::string_view row = text.substr(0, nl);
        text = nl == std::string_view::npos ? std::string_view{} : text.substr(nl + 1);
        while (!row.empty() && (row.back() == '\r' || row.back() == ' ' || row.back() == '\t'))
            row.remove_suffix(1);
        while (!row.empty() && (row.front() == ' ' || row.front() == '\t'))
            row.remove_prefix(1);
        if (row.empty()) {
            if (text.empty()) break;
            continue;
        }
        std::string why;
        auto c = ScriptCommand::Parse(row, true, &why);
        if (!c) {
            error_ = std::string(sourceName) + ":" + std::to_string(line) + ": " + why;
            return false;
        }
        c->line = line;
        commands.push_back(std::move(*c));
    }
    // Lines may be in any time order. The stable sort keeps file order for equal times: lines at
    // 2, 1 and 1 run as second, third, first. Each command took its line number before the sort,
    // so messages still point to the right row.
    std::stable_sort(commands.begin(), commands.end(),
                     [](const ScriptCommand& a, const ScriptCommand& b) { return a.at < b.at; });
    // Reached only when every row has parsed, which is what leaves the old script in place after
    // an error. Commands whose time has already passed run together in the next Apply.
    script_ = std::move(commands);
    next_ = 0;
    source_ = std::string(sourceName);
    error_.clear();
    return true;
}

void ScriptedInput::Push(ScriptCommand command) {
    pushed_.push_back(std::move(command));
}

bool ScriptedInput::Push(std::string_view json, std::string* error) {
    auto c = ScriptCommand::Parse(json, false, error);
    if (!c) return false;
    Push(std::move(*c));
    return true;
}

// A stick target other than zero counts as unfinished even with no finger down, since KeepStick
// may still be waiting for a stick to show. A script that never sends stick 0,0 therefore never
// finishes.
bool ScriptedInput::finished() const {
    return next_ >= script_.size() && pushed_.empty() && lifts_.empty() && keyUps_.empty() &&
           padUps_.empty() && stickFinger_ == kNone && dragFinger_ == kNone && stickTarget_ == Vector2{} &&
           !dragDue_;
}

// Ids run from 1000 to 1000000 and then start again at 1000, so they stay above the range left to
// real fingers.
int ScriptedInput::NewFinger() {
    int f = nextFinger_++;
    if (nextFinger_ > 1000000) nextFinger_ = 1000;
    return f;
}

std::string ScriptedInput::Where(const ScriptCommand& c) const {
    return c.line > 0 ? source_ + ":" + std::to_string(c.line) : std::string("pushed command");
}

// Runs before new commands are executed, so a press lasts until the next step. If a key is pressed
// in two steps running, the second step queues its up before its new down, and the device sees two
// presses.
void ScriptedInput::ReleaseDue() {
    InputDevices& d = engine_.GetService<InputDevices>();
    for (const Lift& l : lifts_)
        d.QueueTouchUp(l.finger, l.at);
    lifts_.clear();
    for (Key k : keyUps_)
        d.QueueKey(k, false);
    keyUps_.clear();
    for (GamepadButton b : padUps_)
        d.Queue(InputEvent::GamepadButtonChange(b, false));
    padUps_.clear();
}

void ScriptedInput::Execute(const ScriptCommand& c) {
    InputDevices& d = engine_.GetService<InputDevices>();
    switch (c.kind) {
    case ScriptCommand::Kind::Tap: {
        // Without a position, a 1920 by 1080 screen gives (960, 540).
        Vector2 at = c.hasPosition
                         ? c.value
                         : Vector2{engine_.device.screenWidth / 2.0f, engine_.device.screenHeight / 2.0f};
        int f = NewFinger();
        d.QueueTouchDown(f, at);
        lifts_.push_back({f, at});
        break;
    }
    case ScriptCommand::Kind::Click: {
        SceneObject* o = engine_.Find(c.target);
        Button* b = o ? o->GetComponent<Button>() : nullptr;
        // A click is not retried: if the button can't be found or used now, the command is logged
        // and dropped.
        if (!b || !b->isActiveAndEnabled() || !b->rectTransform()) {
            Log::Errorf("{}: no active button \"{}\" to click", Where(c), c.target);
            break;
        }
        Vector2 at = b->rectTransform()->ScreenRect().center();
        // Only a warning: the finger still goes down, and whatever covers the button gets the
        // press, as with a real tap.
        if (auto* ui = engine_.FindService<UIEventSystem>(); ui && ui->Raycast(at) != b)
            Log::Warningf("{}: the click on \"{}\" lands on another control", Where(c), c.target);
        int f = NewFinger();
        d.QueueTouchDown(f, at);
        lifts_.push_back({f, at});
        break;
    }
    case ScriptCommand::Kind::Key:
        d.QueueKey(c.key, true);
        keyUps_.push_back(c.key);
        break;
    case ScriptCommand::Kind::Pad:
        d.Queue(InputEvent::GamepadButtonChange(c.button, true));
        padUps_.push_back(c.button);
        break;
    case ScriptCommand::Kind::Stick: {
        // Each axis is clamped on its own, so (3, 0.5) becomes (1, 0.5). No event is queued here;
        // KeepStick acts on the target after the step's commands have run, so the last stick
        // command wins.
        Vector2 target{Mathf::Clamp(c.value.x, -1.0f, 1.0f), Mathf::Clamp(c.value.y, -1.0f, 1.0f)};
        if (!(target == stickTarget_)) stickWarned_ = false; // a bot repeats its stick every frame
        stickTarget_ = target;
        break;
    }
    case ScriptCommand::Kind::Drag:
        // Drags in one step add up: (5, 0) and (3, 0) make a single move of (8, 0). The separate
        // flag lets a drag of 0,0 keep the finger down, which a test of the sum could not tell
        // from no drag.
        dragThisFrame_ += c.value;
        dragDue_ = true;
        break;
    case ScriptCommand::Kind::Quit:
        quit_ = true;
        if (onQuit) onQuit();
        break;
    }
}

// Brings the stick's finger in line with stickTarget_, from one of two states. With a finger down
// it waits, lifts or moves it; with none it presses once the stick is showing and uncovered. The
// target outlives a lost finger, so the press is tried again in later steps.
void ScriptedInput::KeepStick() {
    InputDevices& d = engine_.GetService<InputDevices>();
    if (stickFinger_ == kNone && stickTarget_ == Vector2{}) return;
    auto* ui = engine_.FindService<UIEventSystem>();
    Joystick* stick = ui ? ui->FindControl<Joystick>() : nullptr;
    if (stickFinger_ != kNone) {
        // Pressed, but its events have not reached the interface yet (they wait behind another
        // press): leave it be until they have.
        if (ui && !ui->IsPointerDown(stickFinger_) && stickTarget_ != Vector2{}) return;
        const bool held = ui && stick && ui->OwnerOf(stickFinger_) == stick;
        if (stickTarget_ == Vector2{} || !held) {
            d.QueueTouchUp(stickFinger_, stickAt_);
            stickFinger_ = kNone;
            return; // a new press, if still wanted, goes down next frame
        }
        Vector2 at = stick->ScreenPointFor(stickTarget_);
        // A stick held still queues no further moves.
        if (!(at == stickAt_)) d.QueueTouchMove(stickFinger_, at);
        stickAt_ = at;
        return;
    }
    if (stickTarget_ == Vector2{}) return;
    if (!ui || !stick) {
        if (!stickWarned_) Log::Warning("Scripted stick: no on-screen stick is showing; waiting for one");
        stickWarned_ = true;
        return;
    }
    Vector2 at = stick->ScreenPointFor(stickTarget_);
    // Checked before pressing, so the finger never lands on a control that covers the stick at
    // that point.
    if (ui->Raycast(at) != stick) {
        if (!stickWarned_) Log::Warning("Scripted stick: the on-screen stick is covered; waiting");
        stickWarned_ = true;
        return;
    }
    stickFinger_ = NewFinger();
    stickAt_ = at;
    d.QueueTouchDown(stickFinger_, at);
}

// Unlike the stick, a drag is not kept for later: its movement is used in this step or dropped.
void ScriptedInput::KeepDrag() {
    InputDevices& d = engine_.GetService<InputDevices>();
    auto* ui = engine_.FindService<UIEventSystem>();
    if (!dragDue_) {
        if (dragFinger_ != kNone) d.QueueTouchUp(dragFinger_, dragAt_);
        dragFinger_ = kNone;
        return;
    }
    const Vector2 delta = dragThisFrame_;
    // Cleared before the early returns below, so movement that can't be delivered is not added to
    // a later drag.
    dragDue_ = false;
    dragThisFrame_ = {};
    TouchField* field = ui ? ui->FindControl<TouchField>() : nullptr;
    // The press is queued but the interface has not seen it, so OwnerOf can't confirm the field
    // yet. The finger is treated as held and its moves queue behind the press.
    const bool pending = dragFinger_ != kNone && ui && !ui->IsPointerDown(dragFinger_);
    if (dragFinger_ != kNone && ui && field && (pending || ui->OwnerOf(dragFinger_) == field)) {
        dragAt_ += delta;
        d.QueueTouchMove(dragFinger_, dragAt_);
        return;
    }
    // The finger no longer belongs to the field. It is lifted, and a new press may follow in this
    // same step.
    if (dragFinger_ != kNone) {
        d.QueueTouchUp(dragFinger_, dragAt_);
        dragFinger_ = kNone;
    }
    if (!ui || !field || !field->rectTransform()) {
        if (!dragWarned_) Log::Warning("Scripted drag: no touch field is showing; the drag is dropped");
        dragWarned_ = true;
        return;
    }
    const Vector2 start = field->rectTransform()->ScreenRect().center();
    if (ui->Raycast(start) != field) {
        if (!dragWarned_)
            Log::Warning("Scripted drag: the touch field is covered at its centre; the drag is dropped");
        dragWarned_ = true;
        return;
    }
    dragWarned_ = false;
    dragFinger_ = NewFinger();
    // The press is at the centre and the movement comes as a separate move: with the centre at
    // (400, 300), a drag of (20, -5) goes down there and moves to (420, 295). Later drags continue
    // from dragAt_.
    dragAt_ = start + delta;
    d.QueueTouchDown(dragFinger_, start);
    d.QueueTouchMove(dragFinger_, dragAt_);
}

void ScriptedInput::Apply() {
    ReleaseDue();
    const double now = engine_.time.unscaledTime;
    // Commands may push others (a bot reacting to a quit, say): take the list first.
    std::vector<ScriptCommand> pushed;
    pushed.swap(pushed_);
    // After a long frame several commands may be due; they run in this one step, in time order.
    while (next_ < script_.size() && script_[next_].at <= now + kDueSlack)
        Execute(script_[next_++]);
    for (const auto& c : pushed)
        Execute(c);
    // These come after all commands of the step, so they see the final stick target and the summed
    // drag.
    KeepStick();
    KeepDrag();
}

} // namespace engine
