/*
 * Answers clock queries from the system clock or a fixed time, and turns platform values into
 * string literals.
 */
#include "engine/Device.h"

namespace engine {

DateTime Device::Now() const {
    if (fixedNow_) return *fixedNow_;
    return {std::chrono::system_clock::now()};
}

void Device::Advance(double seconds) {
    // On a running clock this freezes the present moment first, so real time stops counting until
    // SetNow clears it.
    if (!fixedNow_) fixedNow_ = Now();
    *fixedNow_ = fixedNow_->AddSeconds(seconds);
}

const char* ToString(RuntimePlatform p) {
    switch (p) {
    case RuntimePlatform::LinuxPlayer:
        return "LinuxPlayer";
    case RuntimePlatform::Android:
        return "Android";
    case RuntimePlatform::IPhonePlayer:
        return "IPhonePlayer";
    case RuntimePlatform::WebGLPlayer:
        return "WebGLPlayer";
    case RuntimePlatform::Headless:
        return "Headless";
    }
    // Reached only by a value that matches no enumerator above.
    return "Unknown";
}

} // namespace engine
