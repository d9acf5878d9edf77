/*
 * Stores shader properties in three maps by name and counts changes in version_. Getters only look
 * up, so reading a missing property never creates it. Setters of numbers refuse NaN and infinity
 * with a warning, leaving both the old value and the version as they were.
 */
#include "engine/render/Material.h"

#include "engine/Log.h"

#include <cmath>

namespace engine {

namespace {
bool Finite(Color c) {
    return std::isfinite(c.r) && std::isfinite(c.g) && std::isfinite(c.b) && std::isfinite(c.a);
}
bool Finite(Vector2 v) {
    return std::isfinite(v.x) && std::isfinite(v.y);
}
} // namespace

Material::Material(std::string s, std::string n) : name(std::move(n)), shader(std::move(s)) {
    // Present from the start, so the main colour reads white instead of the black of a missing
    // one.
    colors_.emplace("_Color", Color::white());
}

bool Material::HasProperty(std::string_view n) const {
    return colors_.find(n) != colors_.end() || floats_.find(n) != floats_.end() ||
           textures_.find(n) != textures_.end();
}

Color Material::GetColor(std::string_view n) const {
    auto it = colors_.find(n);
    return it == colors_.end() ? Color::black() : it->second;
}

void Material::SetColor(std::string_view n, Color c) {
    if (!Finite(c)) {
        Log::Warningf("Material '{}': colour {} cannot be ({}, {}, {}, {})", name, n, c.r, c.g, c.b, c.a);
        return;
    }
    auto it = colors_.find(n);
    // The maps compare with string_view directly, so a string is built only when a property is
    // added.
    if (it == colors_.end())
        colors_.emplace(std::string(n), c);
    else
        it->second = c;
    // Counts accepted calls, even those that set the same value again.
    ++version_;
}

float Material::GetFloat(std::string_view n) const {
    auto it = floats_.find(n);
    return it == floats_.end() ? 0.0f : it->second;
}

void Material::SetFloat(std::string_view n, float v) {
    if (!std::isfinite(v)) {
        Log::Warningf("Material '{}': float {} cannot be {}", name, n, v);
        return;
    }
    auto it = floats_.find(n);
    if (it == floats_.end())
        floats_.emplace(std::string(n), v);
    else
        it->second = v;
    ++version_;
}

// For setters only: it adds a missing slot and bumps the version before the caller writes, so a
// getter must not use it.
Material::TextureSlot& Material::Slot(std::string_view n) {
    auto it = textures_.find(n);
    if (it == textures_.end()) it = textures_.emplace(std::string(n), TextureSlot{}).first;
    ++version_;
    return it->second;
}

std::shared_ptr<Texture> Material::GetTexture(std::string_view n) const {
    auto it = textures_.find(n);
    return it == textures_.end() ? nullptr : it->second.texture;
}

// A null texture is stored like any other, and HasProperty then reports the name as present.
void Material::SetTexture(std::string_view n, std::shared_ptr<Texture> t) {
    Slot(n).texture = std::move(t);
}

Vector2 Material::GetTextureOffset(std::string_view n) const {
    auto it = textures_.find(n);
    return it == textures_.end() ? Vector2{0, 0} : it->second.offset;
}

void Material::SetTextureOffset(std::string_view n, Vector2 o) {
    if (!Finite(o)) {
        Log::Warningf("Material '{}': texture offset of {} cannot be ({}, {})", name, n, o.x, o.y);
        return;
    }
    // May come before the texture is set: the new slot has no texture and scale 1 until then.
    Slot(n).offset = o;
}

Vector2 Material::GetTextureScale(std::string_view n) const {
    auto it = textures_.find(n);
    return it == textures_.end() ? Vector2{1, 1} : it->second.scale;
}

void Material::SetTextureScale(std::string_view n, Vector2 s) {
    if (!Finite(s)) {
        Log::Warningf("Material '{}': texture scale of {} cannot be ({}, {})", name, n, s.x, s.y);
        return;
    }
    Slot(n).scale = s;
}

} // namespace engine
