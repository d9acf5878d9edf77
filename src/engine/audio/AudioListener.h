#pragma once
#include "engine/Component.h"

namespace engine {

// The ears of the scene, normally on the main camera. The game has no positional sound, so the
// listener only carries the master volume (shared by all listeners, as there is one pair of ears).
class AudioListener : public Component {
    RUMBO_COMPONENT(AudioListener, Component)
public:
    static float volume();
    static void SetVolume(float v); // clamped to 0..1
};

} // namespace engine
