/*
 * Opens the panel as a modal in the UI event system when enabled and closes it when disabled, if
 * that system still exists.
 */
#include "engine/ui/Modal.h"

#include "engine/Engine.h"
#include "engine/ui/UIEventSystem.h"

namespace engine {

void Modal::OnEnable() {
    Engine::Current().GetService<UIEventSystem>().OpenModal(this);
}

void Modal::OnDisable() {
    if (auto* ui = Engine::Current().FindService<UIEventSystem>()) ui->CloseModal(this);
}

} // namespace engine
