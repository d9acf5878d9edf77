#pragma once
#include "engine/ui/Graphic.h"

#include <string>

namespace engine {

enum class TextAnchor {
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight
};

// A text label. Every change of its text is reported to the trace as `text` {object, text},
// unless the label is a presentation cue (`traced` off: a combo count, a hint, a caption) whose
// changes would only bury the records of what the game decided.
class Text : public Graphic {
    RUMBO_COMPONENT(Text, Graphic)
public:
    Text() { raycastTarget = false; }

    bool traced = true;

    float fontSize = 32; // reference units (the height of a line)
    TextAnchor alignment = TextAnchor::MiddleCenter;
    bool bold = false;

    const std::string& text() const { return text_; }
    void SetText(std::string text);

private:
    std::string text_;
};

} // namespace engine
