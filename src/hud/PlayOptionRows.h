#pragma once
#include "engine/Component.h"
#include "engine/Ref.h"

namespace engine {
class SceneObject;
class Text;
} // namespace engine

namespace rumbo::hud {

struct Place;

// The settings panel's rows for difficulty, camera shake and hand: each a button whose caption
// says the current choice; a press moves to the next choice and stores it at once (the next level
// plays with it). The captions follow the store whenever the panel opens.
class PlayOptionRows : public engine::Component {
    RUMBO_COMPONENT(PlayOptionRows, engine::Component)
public:
    engine::Ref<engine::Text> difficultyCaption;
    engine::Ref<engine::Text> shakeCaption;
    engine::Ref<engine::Text> handCaption;

    void CycleDifficulty();
    void ToggleShake();
    void ToggleHand();
    void Refresh();

    void OnEnable() override { Refresh(); }
};

// Adds the three rows to `panel` at the given places, on the component it returns.
PlayOptionRows* BuildPlayOptionRows(engine::SceneObject* panel, const Place& difficulty, const Place& shake,
                                    const Place& hand);

} // namespace rumbo::hud
