/*
 * Finds a scene's settings in the render system, which owns them and creates defaults on first
 * access, and builds the gradient sky material. The references returned must not be kept past the
 * scene's unloading, which erases its entry.
 */
#include "engine/render/RenderSettings.h"

#include "engine/Engine.h"
#include "engine/render/RenderSystem.h"

namespace engine {

RenderSettings& RenderSettings::Active() {
    Engine& e = Engine::Current();
    return e.GetService<RenderSystem>().SettingsOf(e.activeScene());
}

RenderSettings& RenderSettings::For(const Scene& scene) {
    return Engine::Current().GetService<RenderSystem>().SettingsOf(&scene);
}

std::shared_ptr<Material> RenderSettings::GradientSky(std::string name, Color sky, Color horizon,
                                                      Color ground) {
    auto m = std::make_shared<Material>("Skybox/Gradient", std::move(name));
    m->SetColor("_SkyColor", sky);
    m->SetColor("_HorizonColor", horizon);
    m->SetColor("_GroundColor", ground);
    m->SetFloat("_Exposure", 1);
    return m;
}

} // namespace engine
