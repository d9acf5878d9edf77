/*
 * Collects the draw items of the UI event system and turns each into shapes or text in the order
 * given, so later items cover earlier ones. An item is either text, which is laid out and ends
 * there, or an image, which may gain a raised edge, a highlight and a key cap around its face.
 * Sprite textures are handed out through a separate list beside the draw list. Coordinates are
 * pixels with y growing upwards, so shadows and edges are moved by subtracting from y.
 */
#include "platform/sdl/CanvasPainter.h"

#include "engine/Engine.h"
#include "engine/SceneObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/UIDrawItem.h"
#include "engine/ui/UIEventSystem.h"
#include "platform/sdl/FontAtlas.h"
#include "platform/sdl/SpriteBook.h"
#include "platform/sdl/TextLayout.h"

#include <algorithm>
#include <cmath>

namespace platform::sdl {
namespace {

using engine::Color;
using Rect = UiDrawList::Rect;

Rect ToRect(const engine::Rect& r) {
    return {r.x, r.y, r.width, r.height};
}

// An image that is not of the filled type gets the default fill, whatever amount, origin or
// direction the item carries.
UiDrawList::Fill FillOf(const engine::UIDrawItem& it) {
    UiDrawList::Fill f;
    if (it.imageType != engine::ImageType::Filled) return f;
    switch (it.fillMethod) {
    case engine::FillMethod::Horizontal:
        f.method = UiDrawList::FillMethod::Horizontal;
        break;
    case engine::FillMethod::Vertical:
        f.method = UiDrawList::FillMethod::Vertical;
        break;
    case engine::FillMethod::Radial90:
        f.method = UiDrawList::FillMethod::Radial90;
        break;
    case engine::FillMethod::Radial180:
        f.method = UiDrawList::FillMethod::Radial180;
        break;
    case engine::FillMethod::Radial360:
        f.method = UiDrawList::FillMethod::Radial360;
        break;
    }
    f.amount = it.fillAmount;
    f.origin = it.fillOrigin;
    f.clockwise = it.fillClockwise;
    return f;
}

// Splits the nine anchors into two independent axes. Vertical Start means the top of the box,
// although y grows upwards.
void Alignment(engine::TextAnchor a, TextLayout::Style& s) {
    using A = TextLayout::Align;
    switch (a) {
    case engine::TextAnchor::UpperLeft:
        s.vertical = A::Start, s.horizontal = A::Start;
        break;
    case engine::TextAnchor::UpperCenter:
        s.vertical = A::Start, s.horizontal = A::Centre;
        break;
    case engine::TextAnchor::UpperRight:
        s.vertical = A::Start, s.horizontal = A::End;
        break;
    case engine::TextAnchor::MiddleLeft:
        s.vertical = A::Centre, s.horizontal = A::Start;
        break;
    case engine::TextAnchor::MiddleCenter:
        s.vertical = A::Centre, s.horizontal = A::Centre;
        break;
    case engine::TextAnchor::MiddleRight:
        s.vertical = A::Centre, s.horizontal = A::End;
        break;
    case engine::TextAnchor::LowerLeft:
        s.vertical = A::End, s.horizontal = A::Start;
        break;
    case engine::TextAnchor::LowerCenter:
        s.vertical = A::End, s.horizontal = A::Centre;
        break;
    case engine::TextAnchor::LowerRight:
        s.vertical = A::End, s.horizontal = A::End;
        break;
    }
}

// Perceived brightness, weighted towards green. Against the 0.6 limit used for outlines, pure
// yellow (0.886) counts as light and pure red (0.299) does not.
float Luma(Color c) {
    return 0.299f * c.r + 0.587f * c.g + 0.114f * c.b;
}

} // namespace

// The cap is at least square and widens with its label: a label 10 wide in a cap 20 high gives 10
// + 12 = 22. Seven tenths of it lie over the button and three tenths stick out past the right and
// top edges.
Rect CanvasPainter::ShortcutRect(const Rect& b, float labelWidth, float capHeight, int width, int height) {
    float w = std::max(capHeight, labelWidth + capHeight * 0.6f);
    Rect r{b.x + b.width - w * 0.7f, b.y + b.height - capHeight * 0.7f, w, capHeight};
    const float margin = 2;
    // The inner max keeps the upper bound from falling below the lower one, which std::clamp does
    // not allow. A cap wider than the screen then starts at the left margin and runs off the
    // right.
    r.x = std::clamp(r.x, margin, std::max(margin, float(width) - w - margin));
    r.y = std::clamp(r.y, margin, std::max(margin, float(height) - capHeight - margin));
    return r;
}

void CanvasPainter::PaintItem(const engine::UIDrawItem& it, UiDrawList& list, const Fonts& fonts,
                              SpriteBook& sprites,
                              std::vector<std::shared_ptr<const engine::Texture>>& textures, int width,
                              int height) {
    Rect r = ToRect(it.rect);
    // Written as negated comparisons so that a NaN size is dropped along with zero and negative
    // ones.
    if (!(r.width > 0) || !(r.height > 0)) return;
    if (it.kind == engine::UIDrawItem::Kind::Text) {
        if (it.text.empty() || it.color.a <= 0) return;
        // Bold text falls back to the regular face when there is no bold one; with neither, the
        // text is left out.
        const FontAtlas* font = it.bold && fonts.bold ? fonts.bold : fonts.regular;
        if (!font) return;
        TextLayout::Style s;
        s.fontSize = it.fontSize > 0 ? it.fontSize : 16;
        Alignment(it.alignment, s);
        s.wrap = true;
        TextLayout::Result laid = TextLayout::Layout(*font, it.text, r, s);
        // Light text gets a dark edge so it reads over a bright sky as well as a dark panel.
        float outline = Luma(it.color) > 0.6f ? std::clamp(laid.fontSize * 0.07f, 1.0f, 4.0f) : 0.0f;
        // The last argument tells which face was really used, not which was asked for, since bold
        // text may have fallen back. The outline's alpha follows the text's, so both fade
        // together.
        list.AddText(laid, font->bakeSize(), it.color, outline, Color(0.05f, 0.05f, 0.1f, 0.65f * it.color.a),
                     0, 0, font == fonts.bold);
        return;
    }

    // The object may be null, and such an item is drawn as a plain image.
    const bool isButton = it.object && it.object->GetComponent<engine::Button>() != nullptr;
    // Whether a button is drawn raised goes by its own colour, not by how far a group fades it.
    const bool solid = it.groupAlpha > 0 && it.color.a > 0.5f * it.groupAlpha;
    float radius = 0, ring = 0;
    switch (it.shape) {
    case engine::ImageShape::Rectangle:
        break;
    case engine::ImageShape::RoundedRectangle:
        radius = it.cornerRadius;
        break;
    case engine::ImageShape::Circle:
        radius = std::min(r.width, r.height) * 0.5f;
        break;
    case engine::ImageShape::Ring:
        radius = std::min(r.width, r.height) * 0.5f;
        ring = std::max(2.0f, std::min(r.width, r.height) * 0.09f);
        break;
    case engine::ImageShape::Sprite:
        break;
    }
    std::shared_ptr<engine::Texture> tex;
    if (it.shape == engine::ImageShape::Sprite && !it.sprite.empty()) {
        tex = sprites.Get(it.sprite);
        // The draw list gets only a raw pointer to the texture, so the shared pointer stored here
        // is what keeps it alive after this call. When the sprite is not found, the item is drawn
        // as an untextured rectangle in its own colour.
        if (tex) textures.push_back(tex);
    }
    Rect face = r;
    // Buttons with a sprite or a mostly transparent colour stay flat. An item alpha of 0.4 under a
    // group alpha of 0.5 still counts as solid, as 0.4 is more than 0.25.
    if (isButton && !tex && solid) {
        // A raised edge under the face; pressing pushes the face down onto it.
        float lip = std::clamp(r.height * 0.07f, 2.0f, 8.0f);
        Color edge{it.color.r * 0.55f, it.color.g * 0.55f, it.color.b * 0.6f, it.color.a};
        // The shadow goes into the list before the edge and the face, so both cover it. It reaches
        // 2 pixels below the edge, or below the button's own rectangle when pressed.
        list.AddRoundedRect({r.x, r.y - (it.pressed ? 0 : lip) - 2, r.width, r.height},
                            Color(0, 0, 0, 0.25f * it.color.a), radius + 2, 6);
        // A button 60 pixels high has an edge of 4.2. Pressed, the edge is not drawn and the face
        // sinks by half of that, 2.1; the item's rectangle itself does not change.
        if (!it.pressed)
            list.AddImage({r.x, r.y - lip, r.width, r.height}, nullptr, {}, edge, radius, {}, ring);
        else
            face.y -= lip * 0.5f;
    }
    // Textured faces get no corner radius, so the sprite's own alpha gives the outline.
    list.AddImage(face, tex.get(), {}, it.color, tex ? 0 : radius, FillOf(it), ring, it.rotation);
    // Rings are left out because the highlight is a filled shape and would show through the hole.
    if (isButton && !tex && !it.pressed && solid && ring == 0) {
        // A soft highlight across the top half.
        list.AddImage({face.x + face.width * 0.06f, face.y + face.height * 0.55f, face.width * 0.88f,
                       face.height * 0.38f},
                      nullptr, {}, Color(1, 1, 1, 0.12f * it.color.a), std::max(0.0f, radius * 0.8f), {});
    }

    // Every shape of image can carry a key cap, drawn after the face so that it lies on top.
    if (!it.shortcutLabel.empty() && fonts.bold && it.groupAlpha > 0) {
        // About a third of the shorter side within 18 to 40 pixels: 80 gives 27.2, while 30 is
        // raised from 10.2 to 18.
        float cap = std::clamp(std::min(r.width, r.height) * 0.34f, 18.0f, 40.0f);
        float size = cap * 0.62f;
        float w = TextLayout::MeasureLine(*fonts.bold, it.shortcutLabel, size);
        Rect k = ShortcutRect(r, w, cap, width, height);
        // The cap takes its fade from the group alone, not from the button's colour, so it stays
        // readable on a see-through button; one that cannot be used shows it at half strength.
        float alpha = (it.interactable ? 1.0f : 0.5f) * it.groupAlpha;
        list.AddRoundedRect({k.x, k.y - 2, k.width, k.height}, Color(0, 0, 0, 0.35f * alpha), cap * 0.3f, 3);
        list.AddRoundedRect(k, Color(0.12f, 0.13f, 0.17f, 0.92f * alpha), cap * 0.28f);
        list.AddImage(k, nullptr, {}, Color(1, 1, 1, 0.5f * alpha), cap * 0.28f, {}, 1.5f);
        TextLayout::Style s;
        s.fontSize = size;
        s.wrap = false;
        list.AddText(TextLayout::Layout(*fonts.bold, it.shortcutLabel, k, s), fonts.bold->bakeSize(),
                     Color(1, 1, 1, alpha), 0, Color::black(), 0, 0, true);
    }
}

// Without a UI event system there is nothing to show, and the lists are left as they came.
void CanvasPainter::Paint(engine::Engine& e, UiDrawList& list, const Fonts& fonts, SpriteBook& sprites,
                          std::vector<std::shared_ptr<const engine::Texture>>& textures, int width,
                          int height) {
    auto* ui = e.FindService<engine::UIEventSystem>();
    if (!ui) return;
    std::vector<engine::UIDrawItem> items;
    ui->CollectDrawItems(items);
    for (const auto& it : items)
        PaintItem(it, list, fonts, sprites, textures, width, height);
}

} // namespace platform::sdl
