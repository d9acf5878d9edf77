/*
 * Computes the scale between layout units and screen pixels, and flattens the canvas's object tree
 * into a list of draw items. rect(), RootSpace() and the draw items depend on scaleFactor() or on
 * the screen values derived by RectTransform. The canvas is known to the UI event system only
 * between OnEnable() and OnDisable().
 */
#include "engine/ui/Canvas.h"

#include "engine/Engine.h"
#include "engine/SceneObject.h"
#include "engine/math/Mathf.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIDrawItem.h"
#include "engine/ui/UIEventSystem.h"

#include <cmath>

namespace engine {

float Canvas::scaleFactor() const {
    const Device& d = Engine::Current().device;
    // A size of zero or less has no usable logarithm. Falling back to 1 also keeps the divisions
    // in rect() valid.
    if (referenceResolution.x <= 0 || referenceResolution.y <= 0 || d.screenWidth <= 0 || d.screenHeight <= 0)
        return 1;
    // Blending logarithms multiplies the two ratios instead of averaging them. A 2560x720 screen
    // against 1280x720 gives 1 and 0, blended at 0.5 to 0.5, so the scale is about 1.41 and not
    // 1.5.
    float logW = std::log2(static_cast<float>(d.screenWidth) / referenceResolution.x);
    float logH = std::log2(static_cast<float>(d.screenHeight) / referenceResolution.y);
    return std::exp2(Mathf::LerpUnclamped(logW, logH, Mathf::Clamp01(matchWidthOrHeight)));
}

Rect Canvas::rect() const {
    const Device& d = Engine::Current().device;
    float k = scaleFactor();
    return {0, 0, static_cast<float>(d.screenWidth) / k, static_cast<float>(d.screenHeight) / k};
}

RectTransform::Space Canvas::RootSpace() const {
    float k = scaleFactor();
    return {rect(), {}, {k, k}};
}

float Canvas::MinTouchTargetPixels() const {
    float dpi = Engine::Current().device.dpi;
    // An unknown dpi (zero or less) counts as 160, where one dp is one pixel. At 320 dpi, 48 dp
    // gives 96 pixels.
    return minTouchTargetDp * (dpi > 0 ? dpi : 160.0f) / 160.0f;
}

void Canvas::OnEnable() {
    Engine::Current().GetService<UIEventSystem>().AddCanvas(this);
}
void Canvas::OnDisable() {
    if (auto* ui = Engine::Current().FindService<UIEventSystem>()) ui->RemoveCanvas(this);
}

namespace {

// Walks depth first and appends an object's own graphics before those of its children, which gives
// the back-to-front order. An inactive object ends its whole branch, while a disabled graphic
// skips only itself.
void Collect(const SceneObject* o, std::vector<UIDrawItem>& out) {
    if (!o->activeInHierarchy()) return;
    const Button* button = o->GetComponent<Button>();
    for (const auto& c : o->components()) {
        const auto* g = ComponentCast<Graphic>(c.get());
        if (!g || !g->enabled()) continue;
        const RectTransform* rt = o->GetComponent<RectTransform>();
        if (!rt) continue;
        UIDrawItem item;
        item.object = o;
        item.rect = rt->ScreenRect();
        item.color = g->color;
        // Corner radius and font size are in layout units but the item's rectangle is in screen
        // pixels, so both are scaled by the vertical factor.
        const float scale = rt->ScreenScale().y;
        if (const auto* img = ComponentCast<Image>(g)) {
            item.kind = UIDrawItem::Kind::Image;
            item.shape = img->shape;
            item.sprite = img->sprite;
            item.cornerRadius = img->cornerRadius * scale;
            item.imageType = img->type;
            item.fillMethod = img->fillMethod;
            item.fillOrigin = img->fillOrigin;
            item.fillClockwise = img->fillClockwise;
            item.fillAmount = img->fillAmount();
            item.rotation = img->rotation;
            if (button) {
                item.shortcutLabel = button->shortcutLabel();
                item.pressed = button->isPressed();
                item.interactable = button->interactable;
                // Not interactable wins over pressed. The tint multiplies the image's own colour:
                // red 0.5 under the default pressed tint of 0.78 becomes 0.39. Text on the same
                // object is not tinted.
                Color tint = !button->interactable ? button->disabledTint
                             : item.pressed        ? button->pressedTint
                                                   : Color::white();
                item.color = {item.color.r * tint.r, item.color.g * tint.g, item.color.b * tint.b,
                              item.color.a * tint.a};
            }
        } else if (const auto* txt = ComponentCast<Text>(g)) {
            item.kind = UIDrawItem::Kind::Text;
            item.text = txt->text();
            item.fontSize = txt->fontSize * scale;
            item.alignment = txt->alignment;
            item.bold = txt->bold;
        } else {
            // Leaves the half-filled item out of the list, since a graphic that is neither image
            // nor text has no draw kind here.
            continue;
        }
        out.push_back(std::move(item));
    }
    for (const SceneObject* ch : o->children())
        Collect(ch, out);
}

} // namespace

void Canvas::CollectDrawItems(std::vector<UIDrawItem>& out) const {
    // The canvas's own enabled flag is tested only here; Collect() looks at whether objects are
    // active.
    if (!isActiveAndEnabled()) return;
    Collect(sceneObject(), out);
}

} // namespace engine
