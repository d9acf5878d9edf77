#include "sdk/RemoteConfigService.h"

#include "sdk/SdkRuntime.h"

#include "engine/BoundedFile.h"
#include "engine/JsonLimits.h"
#include "engine/Log.h"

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

std::optional<nlohmann::json>
RemoteConfigService::ReadDocument(std::string_view text, const std::string& origin, std::string& error) {
    // Checked first: the document is copied into appConfig and the response, recursively.
    if (auto deep = engine::JsonLimits::Check(text)) {
        error = origin + " is not valid JSON (" + *deep + ")";
        return std::nullopt;
    }
    nlohmann::json doc;
    try {
        doc = nlohmann::json::parse(text.begin(), text.end());
    } catch (const nlohmann::json::exception& e) {
        // parse_error, and out_of_range for a number too large for a double: either would
        // otherwise end the worker thread, and the game with it.
        error = origin + " is not valid JSON (" + e.what() + ")";
        return std::nullopt;
    }
    if (!doc.is_object()) {
        error = origin + " is not a JSON object of settings";
        return std::nullopt;
    }
    return doc;
}

void RemoteConfigService::Complete() {
    std::filesystem::path file = runtime_.settings().remoteConfig.document;
    std::string origin = file.empty() ? "the built-in remote config" : file.string();
    std::string text;
    if (file.empty()) {
        text = kDefaultDocument;
    } else {
        // Never blocks on a FIFO, never reads a device without end: the fetch just fails.
        std::string why;
        if (!engine::BoundedFile::Read(file, kMaxDocumentBytes, text, why)) {
            engine::Log::Warningf(
                "Remote config fetch failed: cannot read {}: {}; the fetch will not complete", origin, why);
            return;
        }
    }
    std::string error;
    std::optional<nlohmann::json> read = ReadDocument(text, origin, error);
    if (!read) {
        engine::Log::Warningf("Remote config fetch failed: {}; the fetch will not complete", error);
        return;
    }
    const nlohmann::json& doc = *read;
    appConfig.Replace(doc);
    ++fetchesCompleted_;
    runtime_.TraceAd(kName, "fetchCompleted", "");
    ConfigResponse response;
    response.body = doc;
    FetchCompleted.Raise(response);
}

} // namespace sdk
