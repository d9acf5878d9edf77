#pragma once
#include "engine/math/Color.h"
#include "engine/math/Vector2.h"
#include "engine/render/Texture.h"

#include <map>
#include <memory>
#include <string>
#include <string_view>

namespace engine {

// A shader name and its properties by name: colours ("_Color" is the main colour, alpha included;
// "_EmissionColor"), floats, and textures with their offset and scale ("_MainTex" is the main
// texture). A property that is set and does not exist yet is added; the front-end's shader takes
// the ones it knows. Renderers share materials; Renderer::material() gives one its own copy.
class Material {
public:
    explicit Material(std::string shader = "Standard", std::string name = "Material");
    Material(const Material&) = default;
    Material& operator=(const Material&) = default;

    std::string name;
    std::string shader;
    // Drawn after the opaque geometry, blended by alpha (particles, glass, fading effects).
    bool transparent = false;

    Color color() const { return GetColor("_Color"); }
    void SetColor(Color c) { SetColor("_Color", c); }
    std::shared_ptr<Texture> mainTexture() const { return GetTexture("_MainTex"); }
    void SetMainTexture(std::shared_ptr<Texture> t) { SetTexture("_MainTex", std::move(t)); }
    Vector2 mainTextureOffset() const { return GetTextureOffset("_MainTex"); }
    void SetMainTextureOffset(Vector2 o) { SetTextureOffset("_MainTex", o); }

    bool HasProperty(std::string_view name) const;
    // Missing colours read black, missing floats 0, missing textures none with offset 0 and scale 1.
    Color GetColor(std::string_view name) const;
    void SetColor(std::string_view name, Color c);
    float GetFloat(std::string_view name) const;
    void SetFloat(std::string_view name, float v);
    std::shared_ptr<Texture> GetTexture(std::string_view name) const;
    void SetTexture(std::string_view name, std::shared_ptr<Texture> t);
    Vector2 GetTextureOffset(std::string_view name) const;
    void SetTextureOffset(std::string_view name, Vector2 offset);
    Vector2 GetTextureScale(std::string_view name) const;
    void SetTextureScale(std::string_view name, Vector2 scale);

    struct TextureSlot {
        std::shared_ptr<Texture> texture;
        Vector2 offset{0, 0};
        Vector2 scale{1, 1};
    };
    const std::map<std::string, Color, std::less<>>& colors() const { return colors_; }
    const std::map<std::string, float, std::less<>>& floats() const { return floats_; }
    const std::map<std::string, TextureSlot, std::less<>>& textures() const { return textures_; }
    // Bumped on every change, for the front-end's uniform cache.
    unsigned version() const { return version_; }

private:
    TextureSlot& Slot(std::string_view name);
    std::map<std::string, Color, std::less<>> colors_;
    std::map<std::string, float, std::less<>> floats_;
    std::map<std::string, TextureSlot, std::less<>> textures_;
    unsigned version_ = 0;
};

} // namespace engine
