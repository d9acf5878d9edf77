#pragma once
#include "engine/render/Mesh.h"
#include "engine/render/Renderer.h"

#include <memory>

namespace engine {

// Draws a mesh at this object's transform with its material.
class MeshRenderer : public Renderer {
    RUMBO_COMPONENT(MeshRenderer, Renderer)
public:
    MeshRenderer() = default;
    MeshRenderer(std::shared_ptr<const Mesh> m, std::shared_ptr<Material> mat) : mesh(std::move(m)) {
        SetSharedMaterial(std::move(mat));
    }
    std::shared_ptr<const Mesh> mesh;

    void OnEnable() override;
    void OnDisable() override;
};

} // namespace engine
