#pragma once
#include "engine/math/Color.h"
#include "engine/ui/Image.h"
#include "engine/ui/Rect.h"
#include "engine/ui/Text.h"

#include <string>
#include <string_view>

namespace engine {

class SceneObject;

// One thing for the front-end to draw, in back-to-front order (see UIEventSystem::CollectDrawItems).
// Everything is in screen pixels from the bottom-left; the colour already carries the tint of a
// pressed or disabled button. Views point into the components and hold until the next frame.
struct UIDrawItem {
    enum class Kind { Image, Text };
    Kind kind = Kind::Image;
    const SceneObject* object = nullptr;
    Rect rect;
    Color color;          // with the fade of the groups it is in
    float groupAlpha = 1; // that fade alone (CanvasGroup), for what the front-end adds around it

    // Images.
    ImageShape shape = ImageShape::Rectangle;
    std::string_view sprite;
    float cornerRadius = 0; // pixels
    ImageType imageType = ImageType::Simple;
    FillMethod fillMethod = FillMethod::Horizontal;
    int fillOrigin = 0;
    bool fillClockwise = true;
    float fillAmount = 1;
    float rotation = 0; // degrees counter-clockwise about the rect's centre

    // Texts.
    std::string_view text;
    float fontSize = 0; // pixels
    TextAnchor alignment = TextAnchor::MiddleCenter;
    bool bold = false;

    // Buttons (on the item of the button's own image): the shortcut to show beside it, if any,
    // and whether it is held down.
    std::string shortcutLabel;
    bool pressed = false;
    bool interactable = true;
};

} // namespace engine
