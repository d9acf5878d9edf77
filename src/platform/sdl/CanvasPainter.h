#pragma once
#include "platform/sdl/UiDrawList.h"

#include <memory>
#include <vector>

namespace engine {
class Engine;
class Texture;
struct UIDrawItem;
} // namespace engine

namespace platform::sdl {

class FontAtlas;
class SpriteBook;

// Turns what the game's canvases show (UIDrawItems, back to front) into a UiDrawList: shapes
// with rounded corners, filled images, sprites, text (bold from its own face), buttons with a
// raised edge that sinks when pressed, and a key cap with the shortcut of every button that has
// one. No GL.
class CanvasPainter {
public:
    struct Fonts {
        const FontAtlas* regular = nullptr;
        const FontAtlas* bold = nullptr;
    };

    // `textures` gets every sprite texture the list refers to (the renderer uploads them).
    // Width and height are the screen's, in pixels.
    static void Paint(engine::Engine& e, UiDrawList& list, const Fonts& fonts, SpriteBook& sprites,
                      std::vector<std::shared_ptr<const engine::Texture>>& textures, int width, int height);
    static void PaintItem(const engine::UIDrawItem& item, UiDrawList& list, const Fonts& fonts,
                          SpriteBook& sprites, std::vector<std::shared_ptr<const engine::Texture>>& textures,
                          int width, int height);
    // The key cap beside a button: on its top-right corner, half outside it, but kept on the screen.
    static UiDrawList::Rect ShortcutRect(const UiDrawList::Rect& button, float labelWidth, float capHeight,
                                         int width, int height);
};

} // namespace platform::sdl
