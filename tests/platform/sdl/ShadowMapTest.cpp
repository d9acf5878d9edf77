#include "platform/sdl/ShadowMap.h"

#include <gtest/gtest.h>

#include <cmath>

using platform::sdl::SceneDrawList;
using platform::sdl::ShadowMap;

TEST(ShadowMap, CentresOnTheGroundTheCameraLooksAtWithinLimits) {
    SceneDrawList::View v;
    v.eye = {0, 5, -10};
    v.forward = glm::normalize(glm::vec3(0, -0.5f, 1)); // down at about 27 degrees: the ground 11 ahead
    glm::vec3 f = ShadowMap::Focus(v);
    EXPECT_NEAR(f.y, 0, 1e-4f);
    EXPECT_NEAR(f.z, 0, 1e-3f);
    v.forward = {0, 0, 1}; // level: a fixed distance ahead
    EXPECT_NEAR(ShadowMap::Focus(v).z, 0, 1e-4f);
    v.forward = glm::normalize(glm::vec3(0, -0.01f, 1)); // grazing: no farther than 20
    EXPECT_LE(glm::length(ShadowMap::Focus(v) - v.eye), 20.001f);
    v.forward = {0, -1, 0}; // straight down from 5 up: no nearer than 3
    EXPECT_NEAR(glm::length(ShadowMap::Focus(v) - v.eye), 5, 1e-4f);
}

TEST(ShadowMap, TheLightsViewKeepsItsTexelGridStillAsTheFocusMoves) {
    const int size = 1024;
    const glm::vec3 sun = glm::normalize(glm::vec3(0.3f, -1, 0.5f));
    for (float x : {0.0f, 0.013f, 1.7f, -3.21f}) {
        glm::vec3 focus(x, 0, x * 0.5f);
        glm::mat4 m = ShadowMap::Matrix(focus, sun, 14, size);
        // The focus lands in the middle of the map, in front of the light.
        glm::vec4 c = m * glm::vec4(focus, 1);
        EXPECT_NEAR(c.x, 0, 2.0f / size);
        EXPECT_NEAR(c.y, 0, 2.0f / size);
        EXPECT_GT(c.z, -1);
        EXPECT_LT(c.z, 1);
        // The world origin always falls on a texel corner: the grid does not slide with the camera.
        glm::vec4 o = m * glm::vec4(0, 0, 0, 1);
        float tx = o.x * size * 0.5f, ty = o.y * size * 0.5f;
        EXPECT_NEAR(tx, std::round(tx), 1e-2f);
        EXPECT_NEAR(ty, std::round(ty), 1e-2f);
    }
}
