#pragma once
#include "engine/input/GamepadButton.h"
#include "engine/input/Key.h"
#include "engine/math/Color.h"
#include "engine/math/Vector2.h"

#include <optional>
#include <string>

namespace engine {
class Button;
class Canvas;
class Image;
class Scene;
class SceneObject;
class Slider;
class Text;
} // namespace engine

namespace rumbo::hud {

// The game's look for interface pieces, in one place, so every scene's panels and buttons match.
namespace Palette {
inline constexpr engine::Color panel{0.07f, 0.08f, 0.13f, 0.88f};
inline constexpr engine::Color card{0.09f, 0.10f, 0.16f, 1};      // a modal panel's card: opaque
inline constexpr engine::Color backdrop{0, 0, 0, 0.6f};           // the screen behind a modal panel
inline constexpr engine::Color primary{0.98f, 0.62f, 0.13f, 1};   // play, next
inline constexpr engine::Color secondary{0.24f, 0.55f, 0.95f, 1}; // retry, settings
inline constexpr engine::Color danger{0.90f, 0.23f, 0.27f, 1};    // hit
inline constexpr engine::Color calm{0.22f, 0.75f, 0.52f, 1};      // counter
inline constexpr engine::Color text{1, 1, 1, 1};
inline constexpr engine::Color gold{1.0f, 0.84f, 0.25f, 1};
} // namespace Palette

// Positions are in the canvas's reference units (1280x720); anchors are fractions of the parent
// (0,0 bottom-left). Every element object is named as the field that refers to it.
struct Place {
    engine::Vector2 anchor{0.5f, 0.5f};
    engine::Vector2 size{200, 80};
    engine::Vector2 offset{};
};

// A canvas over the whole screen that keeps its layout fitting upright phones too (CanvasFit).
engine::Canvas* MakeCanvas(engine::Scene& s, const std::string& name, int sortingOrder = 0);
// A full-screen panel (stretched over its parent) or a placed one.
engine::Image* MakePanel(engine::SceneObject* parent, const std::string& name, engine::Color color,
                         std::optional<Place> place = std::nullopt);
engine::Text* MakeLabel(engine::SceneObject* parent, const std::string& name, const std::string& text,
                        Place place, float fontSize = 36, engine::Color color = Palette::text,
                        bool bold = false);
// A label for presentation cues (hints, counters, captions that follow a setting): its changes stay
// out of the trace, which keeps to what the game decides.
engine::Text* MakeCueLabel(engine::SceneObject* parent, const std::string& name, const std::string& text,
                           Place place, float fontSize = 36, engine::Color color = Palette::text,
                           bool bold = false);
engine::Image* MakeImage(engine::SceneObject* parent, const std::string& name, engine::Color color,
                         Place place);
// A rounded button with a caption child; shortcuts are shown beside it by the front-end.
engine::Button* MakeButton(engine::SceneObject* parent, const std::string& name, const std::string& caption,
                           Place place, engine::Color color, std::optional<engine::Key> key = std::nullopt,
                           std::optional<engine::GamepadButton> pad = std::nullopt, float fontSize = 34);
// A modal panel (engine::Modal) over the whole of `parent`, dimming the screen behind with
// `backdrop`, with an opaque card of `size` in the middle of what a banner or the safe area leave,
// and `title` along the card's top. The panel is named `name`, the card name + "Card", the title
// name + "Title". The panel is left shown.
struct ModalCard {
    engine::SceneObject* panel = nullptr;
    engine::SceneObject* card = nullptr;
};
ModalCard MakeModalCard(engine::SceneObject* parent, const std::string& name, const std::string& title,
                        engine::Vector2 size, engine::Color titleColor = Palette::text,
                        engine::Color backdrop = Palette::backdrop);
// A horizontal slider with a fill and a handle.
engine::Slider* MakeSlider(engine::SceneObject* parent, const std::string& name, Place place, float minValue,
                           float maxValue, float value);

} // namespace rumbo::hud
