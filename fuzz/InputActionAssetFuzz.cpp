// Action asset text: a refusal is an InputActionError; anything else getting out is a crash.
#include "engine/input/InputActionAsset.h"
#include "engine/input/InputActionError.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    try {
        auto asset = engine::InputActionAsset::FromJson(text, "fuzz.inputactions");
        // What the game does next with an asset it took.
        for (const auto& map : asset->actionMaps())
            for (const auto& action : map->actions())
                asset->FindAction(action->name());
    } catch (const engine::InputActionError&) {
    }
    return 0;
}
