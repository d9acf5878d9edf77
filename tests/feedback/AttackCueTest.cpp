// The "!" and the wind-up sound beside an enemy's attack warning, and how big the marker is drawn
// near the camera.
#include "FeedbackArena.h"

#include "engine/render/Camera.h"

#include <gtest/gtest.h>

namespace feedbacktest {
namespace {

TEST(AttackCue, AWarnedEnemyShowsItsMarkerAndWindsUpAndNothingElseDoes) {
    Arena a({{0, 0, 5}, {4, 0, 4}});
    feedback::AttackCue* cue = GiveCue(a.e, a.enemies[0]);
    feedback::AttackCue* other = GiveCue(a.e, a.enemies[1]);
    a.Step();
    EXPECT_TRUE(cue->marker->activeInHierarchy());
    EXPECT_TRUE(AllEnabled(cue->marker.get(), false));

    a.enemies[0]->SetAttack();
    a.Step();
    EXPECT_TRUE(cue->showing());
    EXPECT_TRUE(AllEnabled(cue->marker.get(), true));
    EXPECT_TRUE(cue->windUp->isPlaying());
    EXPECT_TRUE(AllEnabled(other->marker.get(), false));

    a.combat->OnCounterAttack.Invoke(a.enemies[0]); // the attack is dropped
    a.Step();
    EXPECT_FALSE(cue->showing());
    EXPECT_TRUE(AllEnabled(cue->marker.get(), false));
}

TEST(AttackCue, AMarkerNearTheCameraKeepsItsSizeOnScreenInsteadOfCoveringTheView) {
    Arena a({{0, 0, 5}});
    feedback::AttackCue* cue = GiveCue(a.e, a.enemies[0]);
    a.enemies[0]->SetAttack();
    a.Step();
    ASSERT_TRUE(cue->showing());
    const engine::Camera* cam = engine::Camera::main();
    ASSERT_NE(cam, nullptr);
    auto sizeAt = [&](float distance) {
        Vector3 forward = cam->transform().forward();
        forward.y = 0;
        a.enemies[0]->transform().SetPosition(cam->transform().position() + forward.normalized() * distance);
        a.Step();
        return cue->marker->transform().localScale().x;
    };
    const float far = sizeAt(14);
    const float near = sizeAt(2.5f);
    // Beyond ten units it is drawn at its full size; at 2.5 units a quarter of that (pulse aside).
    EXPECT_LT(near, 0.45f * far);
    EXPECT_GT(near, 0.15f * far);
}

} // namespace
} // namespace feedbacktest
