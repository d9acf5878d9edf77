#pragma once
#include "engine/Component.h"
#include "engine/Ref.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"

namespace engine {
class RectTransform;
class SceneObject;
} // namespace engine

namespace rumbo::hud {

// The menu's fighter on its little stage, kept inside the screen: beside the buttons on a wide
// screen, between the title and the level's number on an upright one, where the wide place would
// be off the screen's edge. The button that opens the fighter's shop stands under the stage,
// wherever the stage is. Placed again every frame, so a phone turned over follows.
class MenuStage : public engine::Component {
    RUMBO_COMPONENT(MenuStage, engine::Component)
public:
    engine::Ref<engine::SceneObject> showcase; // the stage and the fighter on it
    engine::Ref<engine::RectTransform> shopButton;
    engine::Vector3 landscape{3.1f, 0, 0.8f};
    engine::Vector3 portrait{0, 1.7f, 7.5f};
    // Screens narrower than this (width over height) take the portrait place.
    float narrowAspect = 1.0f;
    // Where the shop button goes: a point beside the fighter's feet (world units from them) and
    // the point of the button put there (0,0 its bottom-left, 1,1 its top-right). Under the stage
    // on a wide screen; on an upright one, beside the fighter, the level's number being under him.
    engine::Vector3 landscapeButton{-0.38f, -0.3f, -0.71f}; // under the rim, nearest the camera
    engine::Vector2 landscapeButtonPivot{0.5f, 1};
    engine::Vector3 portraitButton{1.1f, 0.45f, 0};
    engine::Vector2 portraitButtonPivot{0, 0.5f};

    void Start() override { Place(); }
    void LateUpdate() override { Place(); }
    void Place();
};

} // namespace rumbo::hud
