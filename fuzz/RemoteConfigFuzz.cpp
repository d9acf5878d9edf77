// A fetched remote configuration document, and what the game then reads of it.
#include "engine/Log.h"
#include "sdk/RemoteConfigService.h"
#include "sdk/RuntimeConfig.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    std::string error;
    auto doc = sdk::RemoteConfigService::ReadDocument(text, "fuzz-rc.json", error);
    if (!doc) {
        // Searching from position 0 makes this a prefix test, so an empty error or one that opens
        // with anything but the file name aborts.
        if (error.rfind("fuzz-rc.json", 0) != 0) std::abort();
        return 0;
    }
    sdk::RuntimeConfig config;
    config.Replace(*doc);
    for (const auto& key : config.GetKeys())
        config.GetBool(key, (key.size() & 1) != 0);
    return 0;
}
