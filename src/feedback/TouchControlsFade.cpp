/*
 * Each Update first settles which input was used last, then looks up the lesson if a check is due,
 * and finally moves the alpha of both lists one step. The `touch` flag lives in the run context,
 * while the lesson state belongs to this component.
 */
#include "feedback/TouchControlsFade.h"

#include "engine/Engine.h"
#include "engine/PersistentStore.h"
#include "engine/RunContext.h"
#include "engine/input/InputDevices.h"
#include "engine/ui/CanvasGroup.h"

#include <algorithm>

namespace rumbo::feedback {
namespace {

bool PadUsed(const engine::InputDevices& d) {
    for (int i = 0; i < engine::kGamepadButtonCount; ++i)
        if (d.GetGamepadButtonDown(static_cast<engine::GamepadButton>(i))) return true;
    // A stick pushed well past its rest; a drifting one is not a player.
    return d.leftStick().magnitude() > 0.5f || d.rightStick().magnitude() > 0.5f;
}

} // namespace

void TouchControlsFade::Update() {
    engine::Engine& e = engine::Engine::Current();
    const engine::InputDevices& d = e.GetService<engine::InputDevices>();
    // A reference, so the assignments below write straight into the run's context.
    bool& touchInUse = e.GetService<engine::RunContext>().Get<LastUsed>().touch;
    // Keys and pad are judged before touches, so a finger that lands in the same frame as a key
    // press wins.
    if (d.anyKeyDown() || PadUsed(d)) touchInUse = false;
    // A finger, not the mouse: a mouse player turns the camera while the keys play.
    for (const engine::Touch& t : d.touches())
        if (t.phase == engine::TouchPhase::Began) touchInUse = true;

    if (!learnt_ && e.time.unscaledTime >= nextLessonCheck_) {
        // A null key counts as learnt at once. Once true, the store is not read again.
        learnt_ = !lessonKey || e.store().GetInt(lessonKey) != 0;
        nextLessonCheck_ = e.time.unscaledTime + kLessonCheckSeconds;
    }
    // With a fade of 0.25 s, a frame of 0.05 s moves alpha by 0.2, so a full fade takes five
    // frames. A fade time of zero or less jumps in one step.
    const float step = fadeSeconds > 0 ? e.time.unscaledDeltaTime / fadeSeconds : 1.0f;
    auto fade = [step](std::vector<engine::Ref<engine::CanvasGroup>>& list, bool shown) {
        const float target = shown ? 1.0f : 0.0f;
        for (auto& ref : list) {
            engine::CanvasGroup* g = ref.get();
            if (!g) continue;
            // The min and max stop alpha at its target instead of letting it swing past.
            g->alpha =
                g->alpha < target ? std::min(target, g->alpha + step) : std::max(target, g->alpha - step);
        }
    };
    fade(groups, touchInUse);
    fade(lessons, touchInUse || !learnt_);
}

} // namespace rumbo::feedback
