// A newcomer's hints: each shows until it is done once, and stays learnt on the save.
#include "FeedbackArena.h"

#include "engine/input/InputDevices.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "feedback/FightHints.h"
#include "game/RunSettings.h"

#include <gtest/gtest.h>

namespace feedbacktest {
namespace {

using Hint = feedback::FightHints::Hint;

// The hints over a started fight. The stick is written by the test (no stick widget here).
struct HintArena : Arena {
    feedback::FightHints* hints = nullptr;

    explicit HintArena(std::initializer_list<const char*> learnt = {}) : Arena({{0, 0, 5}, {4, 0, 4}}, 10) {
        for (const char* key : learnt)
            e.store().SetInt(key, 1);
        engine::SceneObject* canvas = GiveCanvas(e);
        hints = AddWired<feedback::FightHints>(e, "fightHints", [&](feedback::FightHints& c) {
            auto* o = e.CreateObject("hintText", canvas);
            o->AddComponent<engine::RectTransform>()->Place({0.5f, 0.8f}, {600, 60});
            c.backing = o->AddComponent<engine::Image>();
            c.label = e.CreateObject("label", o)->AddComponent<engine::Text>();
            c.game = game;
            c.combat = combat;
            c.movement = movement;
            c.health = health;
        });
        game->PlayGame();
        movement->SetEnabled(false);
        Step();
    }
    void Stick(engine::Vector2 v) { movement->moveAxis = v; }
};

TEST(FightHints, HintsShowUntilDoneOnceAndStayLearnt) {
    {
        HintArena a;
        EXPECT_EQ(a.hints->shown(), Hint::Move);
        EXPECT_EQ(a.hints->label->text(),
                  a.hints->TextOf(Hint::Move, a.e.GetService<engine::InputDevices>().inUse()));

        a.Stick({0, 1});
        a.Run(0.6);
        a.Stick({0, 0});
        a.Step();
        a.Step();
        EXPECT_EQ(a.e.store().GetInt(feedback::FightHints::kMoveKey), 1);
        EXPECT_EQ(a.hints->shown(), Hint::Hit);

        a.combat->OnHit.Invoke(a.enemies[0]);
        a.Step();
        EXPECT_EQ(a.e.store().GetInt(feedback::FightHints::kHitKey), 1);
        EXPECT_EQ(a.hints->shown(), Hint::None);
        EXPECT_FALSE(a.hints->label->enabled());

        a.enemies[1]->SetAttack();
        a.Step();
        EXPECT_EQ(a.hints->shown(), Hint::Counter);
        a.combat->MyCounter();
        a.Step();
        EXPECT_EQ(a.e.store().GetInt(feedback::FightHints::kCounterKey), 1);
        // One thing at a time: with the shield learnt, the warned enemy up close teaches the
        // counter-attack next.
        EXPECT_EQ(a.hints->shown(), Hint::CounterAttack);
        a.combat->OnCounterAttack.Invoke(a.enemies[1]);
        a.Step();
        EXPECT_EQ(a.e.store().GetInt(feedback::FightHints::kCounterAttackKey), 1);
        EXPECT_EQ(a.hints->shown(), Hint::None);
    }
    {
        // A later fight on the same save: nothing to learn.
        HintArena a({feedback::FightHints::kMoveKey, feedback::FightHints::kHitKey,
                     feedback::FightHints::kCounterKey, feedback::FightHints::kCounterAttackKey});
        a.enemies[0]->SetAttack();
        a.Step();
        a.Step();
        EXPECT_EQ(a.hints->shown(), Hint::None);
    }
    {
        // The bot is not the player: no hint, nothing stored.
        HintArena a;
        rumbo::RunSettings::Current().autoplay = true;
        a.combat->OnHit.Invoke(a.enemies[0]);
        a.Step();
        a.Step();
        EXPECT_EQ(a.hints->shown(), Hint::None);
        EXPECT_FALSE(a.e.store().HasKey(feedback::FightHints::kHitKey));
    }
}

} // namespace
} // namespace feedbacktest
