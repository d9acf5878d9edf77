/*
 * Swaps the shared material for a private copy on first request; later calls return that copy
 * until SetSharedMaterial clears the flag.
 */
#include "engine/render/Renderer.h"

namespace engine {

const std::shared_ptr<Material>& Renderer::material() {
    if (!ownsMaterial_) {
        material_ = material_ ? std::make_shared<Material>(*material_)
                              : std::make_shared<Material>("Standard", "Default");
        material_->name += " (Instance)";
        ownsMaterial_ = true;
    }
    return material_;
}

} // namespace engine
