#pragma once
#include "platform/sdl/AdPainter.h"
#include "platform/sdl/FontAtlas.h"
#include "platform/sdl/GlMeshCache.h"
#include "platform/sdl/GlTextureCache.h"
#include "platform/sdl/QualityGovernor.h"
#include "platform/sdl/SceneRenderer.h"
#include "platform/sdl/SpriteBook.h"
#include "platform/sdl/UiDrawList.h"
#include "platform/sdl/UiRenderer.h"

#include <memory>
#include <string>

namespace engine {
class Engine;
}

namespace platform::sdl {

// Everything drawn in one frame, in order: the 3D scene of every camera, the game's interface,
// the ad networks' banners and full-screen ad, and (for developers) a line of frame figures.
// Needs a current GL context for its whole life.
class FrameRenderer {
public:
    FrameRenderer() = default;
    ~FrameRenderer();
    FrameRenderer(const FrameRenderer&) = delete;
    FrameRenderer& operator=(const FrameRenderer&) = delete;

    bool Init(GlShader::Dialect dialect, std::string& why);
    void Draw(engine::Engine& e, int width, int height);

    // Where the last frame put the full-screen ad's close button (nothing when no ad is up).
    const AdPainter::Layout& adLayout() const { return adLayout_; }
    SceneRenderer& scene() { return scene_; }
    const FontAtlas& font() const { return font_; }
    // The GL driver rasterises on the CPU (Mesa's llvmpipe and the like).
    bool software() const { return software_; }
    // The scene's settings for the tier (QualityGovernor::Apply); High until told otherwise.
    void SetQuality(QualityTier tier);
    QualityTier quality() const { return quality_; }

    bool showStats = false;
    float framesPerSecond = 0; // shown with the stats
    double logicSeconds = 0;   // the game's frame before this picture, shown with the stats
    // CPU time of the last Draw spent on the game's side: the scene's draw lists and batches and
    // the interface's (the GL calls and what the driver does with them are not in it).
    double listSeconds() const { return listSeconds_; }

private:
    FontAtlas font_, bold_;
    SpriteBook sprites_;
    std::vector<std::shared_ptr<const engine::Texture>> frameTextures_;
    std::unique_ptr<GlTextureCache> textures_;
    std::unique_ptr<GlMeshCache> meshes_;
    SceneRenderer scene_;
    UiRenderer ui_;
    UiDrawList list_;
    AdPainter::Layout adLayout_;
    uint64_t frames_ = 0;
    bool software_ = false;
    double listSeconds_ = 0;
    QualityTier quality_ = QualityTier::High;
};

} // namespace platform::sdl
