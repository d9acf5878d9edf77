/*
 * Builds the matrices that take a point from an object's own space to the world, into a camera's
 * or light's view, and on to clip space. The functions keep no state, and their results multiply
 * column vectors from the left.
 */
#include "platform/sdl/GlSpace.h"

#include "engine/Transform.h"

#include <glm/gtc/matrix_transform.hpp>

#include <cmath>

namespace platform::sdl {

glm::mat4 GlSpace::Model(engine::Vector3 position, engine::Quaternion rotation, engine::Vector3 scale) {
    glm::mat4 m = glm::mat4_cast(glm::normalize(ToGlm(rotation)));
    // Scaling the columns, not the rows, applies the scale before the rotation: a scale of (2, 1,
    // 1) stretches along the object's own x axis.
    m[0] *= scale.x;
    m[1] *= scale.y;
    m[2] *= scale.z;
    m[3] = glm::vec4(ToGlm(position), 1.0f);
    return m;
}

glm::mat4 GlSpace::Model(const engine::Transform& t) {
    // Composed through the parents so that a non-uniform parent scale shears its children as the
    // transform hierarchy means it to; lossyScale alone would lose that.
    glm::mat4 local = Model(t.localPosition(), t.localRotation(), t.localScale());
    const engine::Transform* p = t.parent();
    return p ? Model(*p) * local : local;
}

glm::mat4 GlSpace::View(engine::Vector3 eye, engine::Quaternion rotation) {
    glm::vec3 e = ToGlm(eye);
    glm::vec3 f = ToGlm(rotation * engine::Vector3::forward());
    glm::vec3 u = ToGlm(rotation * engine::Vector3::up());
    return glm::lookAtLH(e, e + f, u);
}

glm::mat4 GlSpace::Perspective(float fovYDegrees, float aspect, float nearPlane, float farPlane) {
    fovYDegrees = std::fmin(std::fmax(fovYDegrees, 1.0f), 179.0f);
    // Written as negated comparisons so that NaN also takes the fallback. With near 0.3 and far
    // 0.1, far becomes 1000.3.
    if (!(aspect > 1e-4f)) aspect = 1.0f;
    if (!(nearPlane > 1e-4f)) nearPlane = 0.01f;
    if (!(farPlane > nearPlane)) farPlane = nearPlane + 1000.0f;
    return glm::perspectiveLH_NO(glm::radians(fovYDegrees), aspect, nearPlane, farPlane);
}

glm::mat4 GlSpace::Ortho(float halfHeight, float aspect, float nearPlane, float farPlane) {
    // A half height of 5 at aspect 1.6 gives a box 16 wide and 10 high.
    float hw = halfHeight * aspect;
    return glm::orthoLH_NO(-hw, hw, -halfHeight, halfHeight, nearPlane, farPlane);
}

glm::mat4 GlSpace::ScreenPixels(float width, float height) {
    return glm::orthoLH_NO(0.0f, width, 0.0f, height, -1.0f, 1.0f);
}

glm::mat4 GlSpace::LightView(glm::vec3 centre, glm::vec3 direction, float distance) {
    glm::vec3 d = glm::normalize(direction);
    // An up vector parallel to the view direction would leave lookAt without a sideways axis, so
    // within about 8 degrees of vertical z takes over.
    glm::vec3 up = std::fabs(d.y) > 0.99f ? glm::vec3(0, 0, 1) : glm::vec3(0, 1, 0);
    return glm::lookAtLH(centre - d * distance, centre, up);
}

} // namespace platform::sdl
