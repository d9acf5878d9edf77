/*
 * Builds the interface pieces as scene objects with their components already set up. Most makers
 * go through Element, which creates a child with a RectTransform, then add an Image, Text, Button
 * or Slider and return that component. The larger pieces are put together from the smaller:
 * MakeModalCard uses MakePanel and MakeLabel, and MakeSlider nests a fill and a handle in its
 * track. Nothing is kept here between calls; the objects belong to the scene they are created in.
 */
#include "hud/UiKit.h"

#include "hud/CanvasFit.h"
#include "hud/ScreenFrame.h"

#include "engine/Engine.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Modal.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"

namespace rumbo::hud {
namespace {

// Without a place the element stretches over its parent; with one it takes that anchor, size and
// offset. The parent must already be in a scene, since the child is created through it.
engine::SceneObject* Element(engine::SceneObject* parent, const std::string& name,
                             std::optional<Place> place) {
    engine::SceneObject* o = parent->scene()->CreateObject(name, parent);
    auto* rt = o->AddComponent<engine::RectTransform>();
    if (place)
        rt->Place(place->anchor, place->size, place->offset);
    else
        rt->Stretch();
    return o;
}

} // namespace

engine::Canvas* MakeCanvas(engine::Scene& s, const std::string& name, int sortingOrder) {
    engine::SceneObject* o = s.CreateObject(name);
    o->AddComponent<engine::RectTransform>()->Stretch();
    auto* c = o->AddComponent<engine::Canvas>();
    c->sortingOrder = sortingOrder;
    o->AddComponent<CanvasFit>();
    return c;
}

engine::Image* MakePanel(engine::SceneObject* parent, const std::string& name, engine::Color color,
                         std::optional<Place> place) {
    auto* img = Element(parent, name, place)->AddComponent<engine::Image>();
    img->color = color;
    // A stretched panel keeps square corners, so it covers its parent to the very edges; only a
    // placed one is rounded.
    img->shape = place ? engine::ImageShape::RoundedRectangle : engine::ImageShape::Rectangle;
    img->cornerRadius = 24;
    return img;
}

engine::Text* MakeLabel(engine::SceneObject* parent, const std::string& name, const std::string& text,
                        Place place, float fontSize, engine::Color color, bool bold) {
    auto* t = Element(parent, name, place)->AddComponent<engine::Text>();
    t->fontSize = fontSize;
    t->color = color;
    t->bold = bold;
    t->SetText(text);
    return t;
}

engine::Text* MakeCueLabel(engine::SceneObject* parent, const std::string& name, const std::string& text,
                           Place place, float fontSize, engine::Color color, bool bold) {
    auto* t = Element(parent, name, place)->AddComponent<engine::Text>();
    // Switched off before SetText, so that the first text stays out of the trace as well.
    t->traced = false;
    t->fontSize = fontSize;
    t->color = color;
    t->bold = bold;
    t->SetText(text);
    return t;
}

engine::Image* MakeImage(engine::SceneObject* parent, const std::string& name, engine::Color color,
                         Place place) {
    auto* img = Element(parent, name, place)->AddComponent<engine::Image>();
    img->color = color;
    return img;
}

engine::Button* MakeButton(engine::SceneObject* parent, const std::string& name, const std::string& caption,
                           Place place, engine::Color color, std::optional<engine::Key> key,
                           std::optional<engine::GamepadButton> pad, float fontSize) {
    engine::SceneObject* o = Element(parent, name, place);
    auto* img = o->AddComponent<engine::Image>();
    img->color = color;
    img->shape = engine::ImageShape::RoundedRectangle;
    // Scales with the height, so buttons of different sizes look alike: a height of 72 gives a
    // radius of 21.6.
    img->cornerRadius = place.size.y * 0.3f;
    auto* b = o->AddComponent<engine::Button>();
    b->keyboardShortcut = key;
    b->gamepadShortcut = pad;
    // An empty caption adds no child at all, which suits the shop's colour swatches; callers that
    // look for the caption among the children must pass some text.
    if (!caption.empty()) {
        // Stretched over the button, so the caption follows its size.
        auto* t = Element(o, name + "Caption", std::nullopt)->AddComponent<engine::Text>();
        t->fontSize = fontSize;
        t->bold = true;
        t->SetText(caption);
    }
    return b;
}

ModalCard MakeModalCard(engine::SceneObject* parent, const std::string& name, const std::string& title,
                        engine::Vector2 size, engine::Color titleColor, engine::Color backdrop) {
    ModalCard m;
    m.panel = MakePanel(parent, name, backdrop)->sceneObject();
    m.panel->AddComponent<engine::Modal>();
    // The frame sits between the backdrop and the card: the backdrop goes on covering the whole
    // parent, while the card is centred in whatever area ScreenFrame gives the frame.
    engine::SceneObject* frame = parent->scene()->CreateObject(name + "Frame", m.panel);
    frame->AddComponent<engine::RectTransform>()->Stretch();
    frame->AddComponent<ScreenFrame>();
    m.card = MakePanel(frame, name + "Card", Palette::card, Place{{0.5f, 0.5f}, size})->sceneObject();
    // The title's width is taken from `size` once, 20 units short of the card at each side: 760 on
    // a card of 800. A caller that later resizes the card, as the shop's upright placement does,
    // doesn't change it.
    MakeLabel(m.card, name + "Title", title, Place{{0.5f, 1}, {size.x - 40, 80}, {0, -58}}, 50, titleColor,
              true);
    return m;
}

engine::Slider* MakeSlider(engine::SceneObject* parent, const std::string& name, Place place, float minValue,
                           float maxValue, float value) {
    engine::SceneObject* o = Element(parent, name, place);
    auto* track = o->AddComponent<engine::Image>();
    track->color = {1, 1, 1, 0.25f};
    track->shape = engine::ImageShape::RoundedRectangle;
    track->cornerRadius = place.size.y * 0.5f;
    auto* s = o->AddComponent<engine::Slider>();
    // Created before the handle, so that the handle is drawn over the fill.
    engine::SceneObject* fill = Element(o, name + "Fill", std::nullopt);
    auto* fillImg = fill->AddComponent<engine::Image>();
    fillImg->color = Palette::secondary;
    fillImg->shape = engine::ImageShape::RoundedRectangle;
    fillImg->cornerRadius = place.size.y * 0.5f;
    // Neither the fill nor the handle takes the pointer, which leaves presses to the track, the
    // object that carries the Slider.
    fillImg->raycastTarget = false;
    // Wider than the track so that it stands out: a track 20 high gets a handle of 32.
    engine::SceneObject* handle =
        Element(o, name + "Handle", Place{{0.5f, 0.5f}, {place.size.y * 1.6f, place.size.y * 1.6f}});
    auto* handleImg = handle->AddComponent<engine::Image>();
    handleImg->shape = engine::ImageShape::Circle;
    handleImg->raycastTarget = false;
    // The parts and the range go in before the value, so the value is set against its final range
    // with the fill and handle already attached.
    s->fillRect = fill->GetComponent<engine::RectTransform>();
    s->handleRect = handle->GetComponent<engine::RectTransform>();
    s->SetMinValue(minValue);
    s->SetMaxValue(maxValue);
    s->SetValue(value);
    return s;
}

} // namespace rumbo::hud
