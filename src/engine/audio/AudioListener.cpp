/*
 * Forwards the static volume calls to the current engine's AudioSystem, which stores and clamps
 * the value.
 */
#include "engine/audio/AudioListener.h"

#include "engine/Engine.h"
#include "engine/audio/AudioSystem.h"

namespace engine {

float AudioListener::volume() {
    return Engine::Current().GetService<AudioSystem>().listenerVolume();
}
void AudioListener::SetVolume(float v) {
    Engine::Current().GetService<AudioSystem>().SetListenerVolume(v);
}

} // namespace engine
