#pragma once
#include "engine/ui/Graphic.h"

#include <string>

namespace engine {

// What an image draws; the front-end makes each look in code.
enum class ImageShape { Rectangle, RoundedRectangle, Circle, Ring, Sprite };
enum class ImageType { Simple, Filled };
// How a filled image is cut by its fill amount (the origin picks the side or corner it grows from:
// Horizontal 0 left / 1 right; Vertical 0 bottom / 1 top; radial 0 bottom, 1 right, 2 top, 3 left).
enum class FillMethod { Horizontal, Vertical, Radial90, Radial180, Radial360 };

// A coloured image: a shape, or a sprite that the front-end knows by name. A Filled image shows
// only the fraction `fillAmount()` of itself (progress bars, cooldown rings).
class Image : public Graphic {
    RUMBO_COMPONENT(Image, Graphic)
public:
    ImageShape shape = ImageShape::Rectangle;
    std::string sprite;      // for ImageShape::Sprite: name of a texture the front-end makes
    float cornerRadius = 12; // for RoundedRectangle, in reference units
    ImageType type = ImageType::Simple;
    FillMethod fillMethod = FillMethod::Horizontal;
    int fillOrigin = 0;
    bool fillClockwise = true;
    // Degrees counter-clockwise about the rectangle's centre, as drawn (a pointer that turns);
    // pointers still hit the unturned rectangle.
    float rotation = 0;

    float fillAmount() const { return fillAmount_; }
    void SetFillAmount(float amount); // clamped to 0..1

private:
    float fillAmount_ = 1;
};

} // namespace engine
