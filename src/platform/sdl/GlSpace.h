#pragma once
#include "engine/math/Color.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace engine {
class Transform;
}

namespace platform::sdl {

// The one place where the game's space meets the GPU's. The game's axes are x right, y up,
// z forward (left-handed); the view and projection are built with glm's left-handed helpers, so a
// camera looks down +z in view space and no axis is flipped anywhere else. Clip depth is GL's
// -1..1 ("NO"); a GLES build uses the same.
struct GlSpace {
    static glm::vec3 ToGlm(engine::Vector3 v) { return {v.x, v.y, v.z}; }
    static glm::quat ToGlm(engine::Quaternion q) { return glm::quat(q.w, q.x, q.y, q.z); }
    static glm::vec4 ToGlm(engine::Color c) { return {c.r, c.g, c.b, c.a}; }

    // Translation x rotation x scale, the order a transform applies them in.
    static glm::mat4 Model(engine::Vector3 position, engine::Quaternion rotation, engine::Vector3 scale);
    // World matrix of a transform through its parents.
    static glm::mat4 Model(const engine::Transform& t);
    static glm::mat4 View(engine::Vector3 eye, engine::Quaternion rotation);
    // Vertical field of view in degrees, as the camera component stores it.
    static glm::mat4 Perspective(float fovYDegrees, float aspect, float nearPlane, float farPlane);
    // Orthographic box around the view axis: halfHeight up and down, aspect times that across.
    static glm::mat4 Ortho(float halfHeight, float aspect, float nearPlane, float farPlane);
    // Screen pixels with the origin at the bottom left, y up: the UI's space.
    static glm::mat4 ScreenPixels(float width, float height);
    // Light view for a directional light looking along `direction`, centred on `centre`.
    static glm::mat4 LightView(glm::vec3 centre, glm::vec3 direction, float distance);
};

} // namespace platform::sdl
