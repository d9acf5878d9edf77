/*
 * Registers the light with the render system while enabled; disabling tolerates a render system
 * that is gone.
 */
#include "engine/render/Light.h"

#include "engine/Engine.h"
#include "engine/render/RenderSystem.h"

namespace engine {

void Light::OnEnable() {
    Engine::Current().GetService<RenderSystem>().AddLight(this);
}

void Light::OnDisable() {
    if (auto* s = Engine::Current().FindService<RenderSystem>()) s->RemoveLight(this);
}

} // namespace engine
