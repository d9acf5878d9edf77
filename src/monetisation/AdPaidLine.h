#pragma once
#include "engine/Log.h"
#include "sdk/AdMobTypes.h"

#include <string>

namespace rumbo {

// Every AdMob ad kind logs its paid events in the network's own format, its missing closing
// parenthesis included.
inline void LogAdPaid(const std::string& label, const sdk::AdValue& v) {
    engine::Log::Info(fmt::format("{} (currency: {}, value: {}", label, v.currencyCode, v.value));
}

} // namespace rumbo
