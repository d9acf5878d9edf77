#pragma once
#include "engine/math/Color.h"
#include "engine/math/Vector2.h"
#include "game/FighterShop.h"

#include <cstdint>
#include <memory>
#include <string>

namespace engine {
class Texture;
}

namespace rumbo::content {

// Textures made in code, once per process and shared (none of them is drawn on after it is made).
struct Textures {
    // The eyes' expression sheet. The expression offsets the skin controller uses are thirds of the
    // texture (normal 0,0; happy 0.33,0; angry 0.66,0; dead 0.33,0.66), so the sheet is a 3 x 3
    // grid of 128 x 64 cells (a face's eye strip is twice as wide as it is high) and the eyes show
    // one cell through a texture scale of a third. Four cells are drawn; the rest is clear.
    static std::shared_ptr<engine::Texture> ExpressionSheet();
    static constexpr float kSheetCellScale = 1.0f / 3.0f;
    static constexpr engine::Vector2 kNormalEyes{0, 0};
    static constexpr engine::Vector2 kHappyEyes{0.33f, 0};
    static constexpr engine::Vector2 kAngryEyes{0.66f, 0};
    static constexpr engine::Vector2 kDeadEyes{0.33f, 0.66f};

    // A plain white texture (a neutral body albedo).
    static std::shared_ptr<engine::Texture> White();
    // Soft cloth weave, light grey on white: a second body albedo.
    static std::shared_ptr<engine::Texture> Weave();
    // The texture a body look of the shop dyes the outfit with (the weave for the gi, the fighter's
    // own plain white for the first look): cloth grain over the look's colour, with its pattern.
    static std::shared_ptr<engine::Texture> Outfit(const FighterShop::Look& look);
    // A white eight-pointed burst with a soft core, clear round it: the flash of a landed blow.
    static std::shared_ptr<engine::Texture> ImpactBurst();
    // Square tiles with grout, for floors: `cells` tiles across one repeat.
    static std::shared_ptr<engine::Texture> Tiles(const std::string& name, engine::Color tile,
                                                  engine::Color grout, int cells, float variation,
                                                  uint32_t seed);
    // Value noise: grain and blotches around `base`.
    static std::shared_ptr<engine::Texture> Noise(const std::string& name, engine::Color base,
                                                  float variation, int size, uint32_t seed);
    // Planks running along v, for wooden floors and walls.
    static std::shared_ptr<engine::Texture> Planks(const std::string& name, engine::Color wood, int planks,
                                                   uint32_t seed);
    // Lit and dark windows on a facade (night skyline).
    static std::shared_ptr<engine::Texture> Windows(const std::string& name, engine::Color wall,
                                                    engine::Color lit, uint32_t seed);
    // Horizontal bands (canyon strata).
    static std::shared_ptr<engine::Texture> Strata(const std::string& name, engine::Color a, engine::Color b,
                                                   uint32_t seed);
};

} // namespace rumbo::content
