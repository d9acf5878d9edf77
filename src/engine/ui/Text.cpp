/*
 * Stores a label's string and traces it only when it differs from the one already held.
 */
#include "engine/ui/Text.h"

#include "engine/SceneObject.h"
#include "engine/Trace.h"

namespace engine {

void Text::SetText(std::string text) {
    if (text == text_) return;
    text_ = std::move(text);
    if (traced && Trace::Enabled()) Trace::Emit("text", {{"object", sceneObject()->name}, {"text", text_}});
}

} // namespace engine
