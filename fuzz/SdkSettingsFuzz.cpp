// The stand-ins' settings file (--sdk-config): a refusal is nothing back and one error line.
#include "sdk/SdkSettings.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    std::string error;
    auto settings = sdk::SdkSettings::Parse(text, "fuzz-sdk.json", error);
    // Exactly one of a result and an error, and the error names the file.
    if (settings.has_value() != error.empty() || (!settings && error.rfind("fuzz-sdk.json", 0) != 0))
        std::abort();
    return 0;
}
