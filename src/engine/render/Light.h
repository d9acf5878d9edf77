#pragma once
#include "engine/Component.h"
#include "engine/math/Color.h"

namespace engine {

enum class LightType { Directional, Point };

// A light of the scene. A directional light shines along its object's forward.
class Light : public Component {
    RUMBO_COMPONENT(Light, Component)
public:
    LightType type = LightType::Directional;
    Color color = Color::white();
    float intensity = 1;
    float range = 10; // point lights, world units
    bool shadows = true;

    void OnEnable() override;
    void OnDisable() override;
};

} // namespace engine
