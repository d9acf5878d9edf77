#pragma once
#include "platform/sdl/EdgeOutline.h"
#include "platform/sdl/EffectRenderer.h"
#include "platform/sdl/GlMeshCache.h"
#include "platform/sdl/GlShader.h"
#include "platform/sdl/SceneDrawList.h"
#include "platform/sdl/ShadowMap.h"
#include "platform/sdl/SkyRenderer.h"

#include <string>

namespace engine {
class Engine;
class Material;
} // namespace engine

namespace platform::sdl {

class GlTextureCache;

// Draws the 3D scene of every camera: shadow map from the directional light, toon-lit opaque
// meshes with outlines, the scene's sky, then transparent meshes, particles and trails.
class SceneRenderer {
public:
    struct Settings {
        int shadowMapSize = 1024;    // texels per side
        float shadowRadius = 14;     // world units around the point the camera looks at
        float shadowStrength = 0.6f; // 1: shadowed ground gets ambient light only
        bool outlines = true;
        // Outlines from the depth of the finished picture instead of a second pass over the
        // meshes (cheaper where triangles are dear: software rasterisers).
        bool screenSpaceOutlines = false;
        float outlineWidth = 0; // pixels; 0 follows the screen height
        // Meshes whose bounding sphere is smaller than this on the screen (radius, pixels) are drawn
        // from their coarse copy; shadow maps always use it. 0 turns coarse copies off.
        float coarseBelowPixels = 28;
        // The 3D scene is drawn at this fraction of the screen's resolution (0.25..1) and scaled
        // up; below 1 the outlines come from the picture's depth.
        float renderScale = 1;
    };
    struct Stats {
        int drawCalls = 0;
        int triangles = 0;
        int culled = 0;
        int cameras = 0;
        double listSeconds = 0; // CPU time spent building the draw lists and batches
    };

    SceneRenderer() = default;
    ~SceneRenderer();
    SceneRenderer(const SceneRenderer&) = delete;
    SceneRenderer& operator=(const SceneRenderer&) = delete;

    bool Init(GlShader::Dialect dialect, std::string& why);
    // Draws into the current framebuffer of width x height pixels.
    void Draw(engine::Engine& e, int width, int height, GlMeshCache& meshes, GlTextureCache& textures);

    Settings settings;
    const Stats& stats() const { return stats_; }

    // One drawn copy of a mesh, as the lit, outline and shadow programs read it per instance.
    struct Instance {
        float model[16];
        float normal[12]; // three columns of the normal matrix, xyz used
        float color[4];
        float emission[4];  // rgb; w: unlit
        float mainTexST[4]; // scale xy, offset zw
        float outline[4];   // rgb: outline colour; w: receives shadows
    };
    // Copies of one mesh with one texture, drawn with one call.
    struct Batch {
        const GlMeshCache::Entry* mesh = nullptr;
        unsigned texture = 0;
        uint32_t first = 0, count = 0;
        bool visible = true, outline = false, cast = false, additive = false;
        float order = 0; // opaque batches go near to far
    };
    // The instance data of an item (what its material and transform say).
    static Instance InstanceOf(const SceneDrawList::Item& item);

private:
    void DrawCamera(engine::Engine& e, const SceneDrawList::View& view, int width, int height, bool first,
                    GlMeshCache& meshes, GlTextureCache& textures);
    void BuildBatches(const SceneDrawList::View& view, int height, GlMeshCache& meshes,
                      GlTextureCache& textures);
    void UploadInstances();
    void BindInstances(const Batch& b);
    bool ShadowPass(const glm::mat4& lightViewProj);
    void MeshPass(const std::vector<Batch>& batches, bool transparent);
    void OutlinePass(const SceneDrawList::View& view, int width, int height);
    float OutlineWidth(int height) const;

    GlShader lit_, outline_, shadow_;
    ShadowMap shadowMap_;
    SkyRenderer sky_;
    EffectRenderer effects_;
    EdgeOutline edges_;
    unsigned target_ = 0; // the framebuffer the cameras draw into (0: the screen)
    SceneDrawList list_;
    SceneDrawList::Light light_;
    std::vector<Instance> instances_;
    std::vector<Batch> opaqueBatches_, transparentBatches_;
    unsigned instanceVbo_ = 0;
    size_t instanceBytes_ = 0;
    Stats stats_;
};

} // namespace platform::sdl
