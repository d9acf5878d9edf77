#pragma once
#include "engine/math/Color.h"

namespace engine {
class Button;
class Camera;
class Engine;
class Image;
class SceneObject;
class Text;
} // namespace engine

namespace sdltest {

// Colours the render tests look for in the pictures.
struct ArenaColors {
    static constexpr engine::Color floor{0.45f, 0.75f, 0.35f, 1};
    static constexpr engine::Color fighter{0.9f, 0.2f, 0.15f, 1};
    static constexpr engine::Color enemy{0.2f, 0.35f, 0.9f, 1};
    static constexpr engine::Color skyTop{0.15f, 0.35f, 0.85f, 1};
    static constexpr engine::Color skyHorizon{0.75f, 0.85f, 0.95f, 1};
    static constexpr engine::Color button{0.95f, 0.6f, 0.1f, 1};
    static constexpr engine::Color panel{0.1f, 0.1f, 0.2f, 0.85f};
};

// A small fight set-up made in code: a floor, a red capsule fighter facing three blue ones, a sun,
// a gradient sky, a camera behind and above, and a canvas with a level label, a hit button with
// the J shortcut and a filled health bar.
struct Arena {
    engine::Camera* camera = nullptr;
    engine::SceneObject* fighter = nullptr;
    engine::Button* hitButton = nullptr;
    engine::Text* label = nullptr;
    engine::Image* healthFill = nullptr;
    engine::Image* healthBack = nullptr;
};

Arena BuildArena(engine::Engine& e);

} // namespace sdltest
