#include "FightLevel.h"

#include "content/FightTuning.h"
#include "engine/math/Mathf.h"
#include "engine/physics/Physics.h"
#include "engine/render/Light.h"

#include <gtest/gtest.h>

#include <cmath>

namespace rumbo::contenttest {
namespace {

namespace T = content::FightTuning;

// Every environment closes the arena: a fighter-sized sweep from the centre, in any direction,
// meets a prop beyond the clear circle where the enemies stand and before it is far away; and the
// environment brings its own light.
TEST(Environment, PropsEncloseAClearArena) {
    for (const char* env : {"Environment1", "Environment2", "Environment3"}) {
        SCOPED_TRACE(env);
        FightLevel level(env);
        for (int i = 0; i < 24; ++i) {
            const float a = i * 15.0f * engine::Mathf::Deg2Rad;
            engine::RaycastHit hit;
            const bool met = engine::Physics::SphereCast({0, 1, 0}, 0.45f, {std::sin(a), 0, std::cos(a)}, hit,
                                                         40, engine::Physics::LayerBit(T::kPropLayer));
            ASSERT_TRUE(met) << "open towards " << i * 15 << " degrees";
            EXPECT_GT(hit.distance, T::kArenaClearRadius - 0.45f)
                << i * 15 << " degrees: " << hit.sceneObject()->name;
            EXPECT_LT(hit.distance, 30.0f);
        }
        EXPECT_FALSE(level.engine.FindObjectsOfType<engine::Light>().empty());
    }
}

} // namespace
} // namespace rumbo::contenttest
