// An input script (JSON Lines): a refusal is false with an error naming the file and line.
#include "engine/Engine.h"
#include "engine/input/ScriptedInput.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static engine::Engine engine;
    static engine::ScriptedInput& script = engine.GetService<engine::ScriptedInput>();
    std::string_view text(reinterpret_cast<const char*>(data), size);
    if (!script.LoadText(text, "fuzz.jsonl") && script.error().rfind("fuzz.jsonl:", 0) != 0) std::abort();
    return 0;
}
