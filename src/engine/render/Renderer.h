#pragma once
#include "engine/Component.h"
#include "engine/render/Material.h"

#include <memory>

namespace engine {

// Base of everything drawn with a material (meshes, particles, trails). Materials are shared
// between renderers (and between characters) until one asks for its own: the first call to
// material() replaces this renderer's material with a private copy, so changes made through it
// (an expression offset, a fading alpha) affect this renderer only. From then on sharedMaterial()
// returns that copy as well.
class Renderer : public Component {
    RUMBO_COMPONENT(Renderer, Component)
public:
    bool castShadows = true;
    bool receiveShadows = true;

    const std::shared_ptr<Material>& sharedMaterial() const { return material_; }
    // Drops any private copy: the renderer shares `m` from now on.
    void SetSharedMaterial(std::shared_ptr<Material> m) {
        material_ = std::move(m);
        ownsMaterial_ = false;
    }
    // This renderer's own material, copied from the shared one on first access (a renderer with
    // none gets a fresh default material).
    const std::shared_ptr<Material>& material();
    bool hasOwnMaterial() const { return ownsMaterial_; }

private:
    std::shared_ptr<Material> material_;
    bool ownsMaterial_ = false;
};

} // namespace engine
