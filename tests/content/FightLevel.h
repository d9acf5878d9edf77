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
#include "support/Frames.h"

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace rumbo::contenttest {

using testsupport::kFrame;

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
        }
    } switches; // before the engine, so they are reset again after it is gone

    engine::LogCapture log;
    engine::Engine engine;
    testsupport::FrameDriver frames{engine};

    // `stored`: keys a previous run left in the store.
    // `beforeLoad`: anything else a test sets up before the scenes are built.
    explicit FightLevel(const std::string& environment, uint64_t seed = 3,
                        const std::vector<std::pair<std::string, int>>& stored = {},
                        const std::function<void(engine::Engine&)>& beforeLoad = {}) {
        engine.random.InitState(seed);
        if (beforeLoad) beforeLoad(engine);
        for (const auto& [key, value] : stored)
            engine.store().SetInt(key, value);
        MenuManager::sceneName = environment;
        engine.SetBuildList(content::BuildList());
        engine.LoadScene("GamePlay");
        engine.LoadScene(environment, engine::LoadSceneMode::Additive);
        Step(); // the loads activate at the end of this frame
        Step(); // first frame of the level: Start calls
    }

    void Step(int n = 1) { frames.Step(n); }
    void RunFor(double seconds) { frames.RunFor(seconds); }
    template <class F> bool RunUntil(double seconds, F done) { return frames.RunUntil(seconds, done); }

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
