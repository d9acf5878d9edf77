#pragma once
// One level as the game loads it: "GamePlay" replacing everything, then an environment added,
// with the environment's name passed the way the menu passes it. Frames run on the fixed 1/60 s
// clock with a seed; input goes through the scripted-input path a player's fingers take.
#include "combat/CombatScript.h"
#include "content/Content.h"
#include "enemies/EnemyManager.h"
#include "enemies/EnemyScript.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/SceneObject.h"
#include "engine/input/ScriptedInput.h"
#include "feedback/TouchControlsFade.h"
#include "game/GameManager.h"
#include "game/MenuManager.h"
#include "game/PlayerHealth.h"
#include "game/RunSettings.h"
#include "monetisation/AdsOnOff.h"

#include <string>
#include <utility>
#include <vector>

namespace rumbo::contenttest {

inline constexpr double kFrame = 1.0 / 60.0;

struct FightLevel {
    struct Switches {
        Switches() { Reset(); }
        ~Switches() { Reset(); }
        static void Reset() {
            AdsOnOff::admobAdsBool = false;
            AdsOnOff::velaAdsBool = false;
            AdsOnOff::statlyAdsBool = false;
            MenuManager::menuLoad = false;
            MenuManager::sceneName.clear();
            RunSettings::Reset();
            feedback::TouchControlsFade::touchInUse = true;
        }
    } switches; // before the engine, so they are reset again after it is gone

    engine::LogCapture log;
    engine::Engine engine;

    // `stored`: keys a previous run left in the store.
    explicit FightLevel(const std::string& environment, uint64_t seed = 3,
                        const std::vector<std::pair<std::string, int>>& stored = {}) {
        engine.random.InitState(seed);
        for (const auto& [key, value] : stored)
            engine.store().SetInt(key, value);
        MenuManager::sceneName = environment;
        engine.SetBuildList(content::BuildList());
        engine.LoadScene("GamePlay");
        engine.LoadScene(environment, engine::LoadSceneMode::Additive);
        Step(); // the loads activate at the end of this frame
        Step(); // first frame of the level: Start calls
    }

    void Step(int frames = 1) {
        for (int i = 0; i < frames; ++i)
            engine.Step(kFrame);
    }
    void RunFor(double seconds) { Step(static_cast<int>(seconds / kFrame + 0.5)); }
    // Runs until `done` holds or `seconds` pass; true when it held.
    template <class F> bool RunUntil(double seconds, F done) {
        for (int i = 0; i < static_cast<int>(seconds / kFrame); ++i) {
            if (done()) return true;
            Step();
        }
        return done();
    }

    void Script(const std::string& json) { engine.GetService<engine::ScriptedInput>().Push(json); }
    // One finger down for a frame near the top of the screen, on no control.
    void Tap() {
        Script(R"({"do":"tap","x":640,"y":690})");
        Step(2);
    }
    void Click(const std::string& button) {
        Script(R"({"do":"click","target":")" + button + R"("})");
        Step(2);
    }

    GameManager* game() const { return engine.FindFirstObjectOfType<GameManager>(); }
    CombatScript* combat() const { return engine.FindFirstObjectOfType<CombatScript>(); }
    PlayerHealth* health() const { return engine.FindFirstObjectOfType<PlayerHealth>(); }
    engine::SceneObject* player() const { return engine.Find("Player"); }
    EnemyManager* director() const { return engine.FindFirstObjectOfType<EnemyManager>(); }
    std::vector<EnemyScript*> enemies() const {
        std::vector<EnemyScript*> out;
        if (auto* d = director())
            for (auto& e : d->allEnemies)
                if (e.enemyScript) out.push_back(e.enemyScript.get());
        return out;
    }
};

} // namespace rumbo::contenttest
