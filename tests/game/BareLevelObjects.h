#pragma once
// The interface objects a gameplay scene always gives its GameManager, made bare (no placement,
// no look) for fixtures that drive only part of a level: every such reference still empty gets a
// plain object or component of its own. Call it before the level controller's first frame.
#include "engine/Engine.h"
#include "engine/SceneObject.h"
#include "engine/audio/AudioSource.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Joystick.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/TouchField.h"
#include "game/DamageScreenController.h"
#include "game/GameManager.h"

#include <string>

namespace rumbo::test {

inline void GiveBareLevelObjects(engine::Engine& e, GameManager& g) {
    auto object = [&](engine::Ref<engine::SceneObject>& ref, const std::string& name, bool active) {
        if (ref) return;
        ref = e.CreateObject(name);
        ref->SetActive(active);
    };
    object(g.gamePlayCamera, "gamePlayCamera", false);
    object(g.mainMenuCamera, "mainMenuCamera", true);
    object(g.gameplayUI, "gameplayUI", false);
    object(g.playerUI, "playerUI", false);
    object(g.pauseUI, "pauseUI", false);
    object(g.gameStartText, "gameStartText", true);
    object(g.animateCoins, "animateCoins", true);
    object(g.levelCompletePanel, "levelCompletePanel", false);
    object(g.levelFailedPanel, "levelFailedPanel", false);

    auto widget = [&](const std::string& name) {
        auto* o = e.CreateObject(name);
        o->AddComponent<engine::RectTransform>();
        return o;
    };
    if (!g.joystick) {
        g.joystick = widget("joystick")->AddComponent<engine::Joystick>();
        g.joystick->followAction.clear(); // still: no keyboard behind it
    }
    if (!g.touch) g.touch = widget("touch")->AddComponent<engine::TouchField>();
    if (!g.hitButton) g.hitButton = widget("hitButton")->AddComponent<engine::Button>();
    if (!g.counterButton) g.counterButton = widget("counterButton")->AddComponent<engine::Button>();
    if (!g.coinsText) g.coinsText = widget("coinsText")->AddComponent<engine::Text>();
    if (!g.levelText) g.levelText = widget("levelText")->AddComponent<engine::Text>();
    if (!g.damageScreen) {
        auto* o = widget("damageScreen");
        o->AddComponent<engine::Image>()->raycastTarget = false;
        g.damageScreen = o->AddComponent<DamageScreenController>();
    }
    if (!g.buttonClick) {
        auto* click = g.sceneObject()->AddComponent<engine::AudioSource>();
        click->playOnAwake = false;
        g.buttonClick = click;
    }
}

} // namespace rumbo::test
