#pragma once
#include "engine/math/Vector2.h"

namespace engine {

enum class TouchPhase : unsigned char { Began, Moved, Stationary, Ended, Canceled };

// One finger on the touchscreen. Positions are screen pixels from the bottom-left corner, y up.
struct Touch {
    int fingerId = 0;
    Vector2 position{};
    Vector2 deltaPosition{}; // movement during this frame (from the press point on the frame it began)
    Vector2 startPosition{}; // where it went down
    double startTime = 0;    // unscaled seconds
    TouchPhase phase = TouchPhase::Began;
    int slot = 0;     // touchN in control paths: the lowest number free when it went down
    bool tap = false; // lifted this frame after a short press that barely moved

    bool onScreen() const { return phase != TouchPhase::Ended && phase != TouchPhase::Canceled; }
};

} // namespace engine
