#include "sdk/RemoteConfigService.h"

#include "sdk/SdkRuntime.h"

#include "engine/Log.h"

#include <fstream>
#include <sstream>

namespace sdk {

RemoteConfigService::RemoteConfigService(SdkRuntime& runtime) : runtime_(runtime) {}

RemoteConfigService& RemoteConfigService::Instance() {
    return SdkRuntime::Get().remoteConfig();
}

void RemoteConfigService::FetchConfigsJson(nlohmann::json userAttributes, nlohmann::json appAttributes) {
    runtime_.TraceAd(kName, "fetch", "");
    engine::Log::Debug("Remote config fetch with user attributes " + userAttributes.dump() +
                       " and app attributes " + appAttributes.dump());
    ++fetchesStarted_;
    double latency = runtime_.settings().remoteConfig.latency;
    // Always the worker: the real client reads the network off the main thread.
    runtime_.Deliver(latency, CallbackThread::Worker, {kName, "read", ""}, [this] { Complete(); });
}

void RemoteConfigService::Complete() {
    std::filesystem::path file = runtime_.settings().remoteConfig.document;
    std::string origin = file.empty() ? "the built-in remote config" : file.string();
    std::string text;
    if (file.empty()) {
        text = kDefaultDocument;
    } else {
        std::ifstream in(file, std::ios::binary);
        if (!in) {
            engine::Log::Warningf("Remote config fetch failed: cannot open {}; the fetch will not complete",
                                  origin);
            return;
        }
        std::ostringstream s;
        s << in.rdbuf();
        text = s.str();
    }
    nlohmann::json doc;
    try {
        doc = nlohmann::json::parse(text);
    } catch (const nlohmann::json::parse_error& e) {
        engine::Log::Warningf(
            "Remote config fetch failed: {} is not valid JSON ({}); the fetch will not complete", origin,
            e.what());
        return;
    }
    if (!doc.is_object()) {
        engine::Log::Warningf(
            "Remote config fetch failed: {} is not a JSON object of settings; the fetch will not "
            "complete",
            origin);
        return;
    }
    appConfig.Replace(doc);
    ++fetchesCompleted_;
    runtime_.TraceAd(kName, "fetchCompleted", "");
    ConfigResponse response;
    response.body = doc;
    FetchCompleted.Raise(response);
}

} // namespace sdk
