/*
 * Keeps the render system's list of mesh renderers in step with enabling; disabling tolerates a
 * render system that no longer exists.
 */
#include "engine/render/MeshRenderer.h"

#include "engine/Engine.h"
#include "engine/render/RenderSystem.h"

namespace engine {

void MeshRenderer::OnEnable() {
    Engine::Current().GetService<RenderSystem>().AddMeshRenderer(this);
}

void MeshRenderer::OnDisable() {
    if (auto* s = Engine::Current().FindService<RenderSystem>()) s->RemoveMeshRenderer(this);
}

} // namespace engine
