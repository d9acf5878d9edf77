#include "platform/sdl/FrameRenderer.h"

#include "engine/Engine.h"
#include "engine/Log.h"
#include "platform/sdl/BakedFonts.h"
#include "platform/sdl/CanvasPainter.h"
#include "platform/sdl/TextLayout.h"
#include "sdk/AdMobNetwork.h"
#include "sdk/SdkRuntime.h"

#include "platform/sdl/Gl.h"

#include <chrono>
#include <cstdio>

namespace platform::sdl {

FrameRenderer::~FrameRenderer() = default;

namespace {

// The build's baked atlas of the font, else a bake now (a third of a second).
bool LoadFont(FontAtlas& font, const char* file, std::string& why) {
    // Baked big enough that headings stay sharp; the distance field carries the small sizes.
    constexpr int kBakeSize = 48;
    std::string_view baked = BakedFont(file, kBakeSize);
    std::string bad;
    if (!baked.empty() && font.Load(reinterpret_cast<const uint8_t*>(baked.data()), baked.size(), bad))
        return true;
    if (!baked.empty())
        engine::Log::Warningf("text: the baked atlas of {} is unusable ({}); baking it", file, bad);
    return font.BuildFromFile(file, float(kBakeSize), why);
}

} // namespace

bool FrameRenderer::Init(GlShader::Dialect dialect, std::string& why) {
    if (!LoadFont(font_, FontAtlas::kDefaultFontFile, why)) return false;
    if (!LoadFont(bold_, FontAtlas::kBoldFontFile, why)) return false;
    textures_ = std::make_unique<GlTextureCache>();
    meshes_ = std::make_unique<GlMeshCache>();
    if (!scene_.Init(dialect, why)) return false;
    if (!ui_.Init(font_, bold_, dialect, why)) return false;
    // A rasteriser on the CPU pays for every triangle of every pass: draw the outlines from the
    // picture's depth instead of a second pass over the meshes.
    const char* r = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    std::string renderer = r ? r : "";
    software_ =
        renderer.find("llvmpipe") != std::string::npos || renderer.find("softpipe") != std::string::npos ||
        renderer.find("SwiftShader") != std::string::npos || renderer.find("swrast") != std::string::npos;
    SetQuality(quality_);
    return true;
}

void FrameRenderer::SetQuality(QualityTier tier) {
    quality_ = tier;
    QualityGovernor::Apply(tier, software_, scene_.settings);
}

void FrameRenderer::Draw(engine::Engine& e, int width, int height) {
    if (width <= 0 || height <= 0) return;
    scene_.Draw(e, width, height, *meshes_, *textures_);

    const auto uiStart = std::chrono::steady_clock::now();
    list_.Clear();
    frameTextures_.clear();
    CanvasPainter::Paint(e, list_, {&font_, &bold_}, sprites_, frameTextures_, width, height);
    listSeconds_ = scene_.stats().listSeconds +
                   std::chrono::duration<double>(std::chrono::steady_clock::now() - uiStart).count();
    for (const auto& t : frameTextures_)
        textures_->Get(t);
    std::vector<sdk::BannerState> banners;
    std::optional<sdk::AdOverlay> overlay;
    if (sdk::SdkRuntime* sdk = sdk::SdkRuntime::Current()) {
        banners = sdk->admob().Banners();
        overlay = sdk->overlay();
    }
    adLayout_ = AdPainter::Paint(list_, font_, width, height, banners, overlay, e.time.unscaledTime);
    if (showStats) {
        const auto& st = scene_.stats();
        char line[160];
        std::snprintf(line, sizeof line,
                      "%.0f fps  %d draws  %d tris  %d culled  game %.2f ms  lists %.2f ms  %s",
                      double(framesPerSecond), st.drawCalls, st.triangles, st.culled, logicSeconds * 1000,
                      listSeconds_ * 1000, std::string(QualityName(quality_)).c_str());
        TextLayout::Style s;
        s.fontSize = 16;
        s.horizontal = TextLayout::Align::Start;
        s.vertical = TextLayout::Align::Start;
        s.wrap = false;
        list_.AddText(TextLayout::Layout(font_, line, {8, 0, float(width) - 16, float(height) - 6}, s),
                      font_.bakeSize(), engine::Color(1, 1, 0.85f, 1), 1.5f, engine::Color(0, 0, 0, 0.8f));
    }
    ui_.Draw(list_, width, height, *textures_);

    // Textures and meshes of unloaded scenes leave the GPU now and then, not every frame.
    if (++frames_ % 120 == 0) {
        textures_->Collect();
        meshes_->Collect();
    }
}

} // namespace platform::sdl
