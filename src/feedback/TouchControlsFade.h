#pragma once
#include "engine/Component.h"
#include "engine/Ref.h"

#include <vector>

namespace engine {
class CanvasGroup;
}

namespace rumbo::feedback {

// The on-screen stick and buttons are for fingers: once a key or a pad is used they fade out,
// and the next touch brings them back. They still work while faded, so a touch is never lost.
// Which was used last carries over to the next level. The buttons that teach (HIT and COUNTER,
// whose badges name their keys) stay until the player has learnt what they show: until the
// store holds `lessonKey`.
class TouchControlsFade : public engine::Component {
    RUMBO_COMPONENT(TouchControlsFade, engine::Component)
public:
    std::vector<engine::Ref<engine::CanvasGroup>> groups;
    std::vector<engine::Ref<engine::CanvasGroup>> lessons;
    const char* lessonKey = nullptr;
    float fadeSeconds = 0.25f; // real time, so it fades while paused too

    // Which was used last, kept in the run's context (engine::RunContext) so that it carries over
    // to the next level: touch until a key or a pad is used; a touch sets it again.
    struct LastUsed {
        bool touch = true;
    };

    void Update() override;

private:
    // The lesson is read from the store a few times a second, not every frame: each read asks
    // SQLite whether another game wrote since, and a bot never learns it.
    static constexpr double kLessonCheckSeconds = 0.1;
    bool learnt_ = false;
    double nextLessonCheck_ = 0; // unscaled seconds
};

} // namespace rumbo::feedback
