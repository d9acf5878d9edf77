// An enemy between the camera and the player is drawn see-through, and then as before.
#include "FeedbackArena.h"

#include "engine/render/Camera.h"
#include "feedback/OccluderFade.h"

#include <gtest/gtest.h>

namespace feedbacktest {
namespace {

TEST(OccluderFade, AnEnemyBetweenTheCameraAndThePlayerIsDrawnSeeThroughAndThenAsBefore) {
    Arena a({{0, 0, 5}});
    rumbo::EnemyScript* enemy = a.enemies[0];
    GiveBody(a.e.CreateObject("body", enemy->sceneObject()));
    GiveBody(a.e.CreateObject("head", enemy->sceneObject()), {0.9f, 0.7f, 0.6f, 1});
    feedback::AttackCue* cue = GiveCue(a.e, enemy);
    auto* fade = AddWired<feedback::OccluderFade>(a.e, "occluderFade",
                                                  [&](feedback::OccluderFade& c) { c.player = a.player; });
    a.Run(1.0);
    // The marker hangs under the enemy too, so its two renderers are in this list beside the body
    // and the head.
    auto parts = Renderers(enemy->sceneObject());
    std::vector<engine::Color> before;
    // Colours are copied by value, so later changes to a material cannot alter what they are
    // compared with.
    for (auto* r : parts)
        before.push_back(r->sharedMaterial()->color());

    // Halfway along the line from the camera to the player.
    const Vector3 eye = engine::Camera::main()->transform().position();
    const Vector3 p = a.player->transform().position();
    // The midpoint is taken in x and z only, and the height is the player's, so the enemy stays on
    // the ground.
    auto place = [&] { enemy->transform().SetPosition({(eye.x + p.x) / 2, p.y, (eye.z + p.z) / 2}); };
    // The enemy is put back before each step, so its own movement cannot carry it off the line
    // while the fade runs.
    for (int i = 0; i < 30; ++i) {
        place();
        a.Step();
    }
    EXPECT_NEAR(fade->AlphaOf(enemy), feedback::OccluderFade::kFadedAlpha, 1e-4);
    EXPECT_LT(parts[0]->sharedMaterial()->color().a, before[0].a);
    for (auto* r : Renderers(cue->marker.get()))
        EXPECT_EQ(r->sharedMaterial()->color().a, 1); // the marker never fades

    enemy->transform().SetPosition(p + Vector3(6, 0, 6));
    a.Run(0.5);
    // Exact comparison on purpose: the fade has to finish at 1 and give back the very colours, not
    // come close to them.
    EXPECT_EQ(fade->AlphaOf(enemy), 1);
    for (size_t i = 0; i < parts.size(); ++i)
        EXPECT_EQ(parts[i]->sharedMaterial()->color(), before[i]);
}

} // namespace
} // namespace feedbacktest
