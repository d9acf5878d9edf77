// What a landed blow looks like: the flash, the shake by the blow's weight, the hit-stop.
#include "FeedbackArena.h"

#include "engine/camera/CameraRig.h"
#include "engine/render/Camera.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/PoseHold.h"
#include "feedback/HitFeedback.h"

#include <gtest/gtest.h>

namespace feedbacktest {
namespace {

struct BlowArena : Arena {
    feedback::HitFeedback* hit = nullptr;

    BlowArena() : Arena({{0, 0, 2}, {4, 0, 4}}) {
        GiveBody(player);
        for (auto* enemy : enemies)
            GiveBody(enemy->sceneObject());
        hit = AddWired<feedback::HitFeedback>(e, "hitFeedback", [&](feedback::HitFeedback& c) {
            c.combat = combat;
            c.shake = impulse;
            auto* flash = e.CreateObject("impactFlash")->AddComponent<engine::ParticleSystem>();
            flash->playOnAwake = false;
            flash->looping = false;
            c.impact = flash;
        });
    }
};

TEST(HitFeedback, ALandedBlowFlashesShakesWithItsWeightAndHoldsThePairForSeventyMilliseconds) {
    BlowArena a;
    rumbo::EnemyScript* enemy = a.enemies[0];

    // Weight: an ordinary blow, a knock-out, the final blow.
    EXPECT_EQ(a.hit->BlowStrength(*enemy), feedback::HitFeedback::kBlowShake);
    enemy->health = 1;
    EXPECT_EQ(a.hit->BlowStrength(*enemy), feedback::HitFeedback::kKnockOutShake);
    enemy->health = 3;

    const double scale = a.e.time.timeScale;
    const double gameTime = a.e.time.time;
    a.combat->OnHit.Invoke(enemy);
    auto& hold = a.e.GetService<engine::PoseHold>();
    EXPECT_NE(hold.Held(*Renderers(enemy->sceneObject())[0]), nullptr);
    EXPECT_NE(hold.Held(*Renderers(a.player)[0]), nullptr);
    EXPECT_EQ(hold.Held(*Renderers(a.enemies[1]->sceneObject())[0]), nullptr);
    EXPECT_EQ(a.e.time.timeScale, scale); // the game clock runs on
    // The flash plays at the contact point, in front of the enemy as the camera sees it.
    auto* flash = a.hit->impact.get();
    EXPECT_TRUE(flash->isPlaying() || flash->particleCount() > 0);
    const Vector3 eye = engine::Camera::main()->transform().position();
    EXPECT_LT(Vector3::Distance(flash->transform().position(), eye),
              Vector3::Distance(enemy->transform().position() + Vector3::up() * 1.25f, eye));
    a.Step();
    EXPECT_GT(a.e.GetService<engine::CameraRig>().ImpulseOffset(a.e.time.time).magnitude(), 0);
    EXPECT_GT(a.e.time.time, gameTime);

    for (int i = 0; i < 3; ++i) // 67 ms after the blow: still held; at 83 ms: drawn as it is
        a.Step();
    EXPECT_NE(hold.Held(*Renderers(enemy->sceneObject())[0]), nullptr);
    a.Step();
    EXPECT_EQ(hold.Held(*Renderers(enemy->sceneObject())[0]), nullptr);
}

} // namespace
} // namespace feedbacktest
