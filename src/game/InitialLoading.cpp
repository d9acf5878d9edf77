/*
 * Waits in a routine, so Start returns at once, then replaces the first scene with build index 1.
 */
#include "game/InitialLoading.h"

#include "engine/Engine.h"

namespace rumbo {

void InitialLoading::Start() {
    StartRoutine(LoadSceneAfterTime(2));
}

engine::Routine InitialLoading::LoadSceneAfterTime(float time) {
    co_await engine::WaitForSeconds(time);
    engine::Engine::Current().LoadScene(1, engine::LoadSceneMode::Single);
}

} // namespace rumbo
