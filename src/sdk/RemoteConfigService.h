#pragma once
#include "sdk/ConfigResponse.h"
#include "sdk/Event.h"
#include "sdk/RuntimeConfig.h"

#include <nlohmann/json.hpp>

#include <atomic>
#include <optional>
#include <string>
#include <string_view>

namespace sdk {

class SdkRuntime;

// The simulated remote configuration client. A fetch reads its JSON document (an object of
// settings: the file of SdkSettings::remoteConfig.document, else the built-in one) on the worker
// thread after the fetch latency, replaces `appConfig` with it and raises FetchCompleted there.
// A document that is missing, unreadable or not a JSON object is reported in the log, and that
// fetch never completes, as when the service cannot be reached.
class RemoteConfigService {
public:
    static constexpr const char* kName = "RemoteConfig";
    // Switches every service on, under the switchboard's default keys.
    static constexpr std::string_view kDefaultDocument =
        R"({"admobAds": true, "velaAds": true, "statlyAds": true})";

    // A settings document is a few hundred bytes; anything past this is not one.
    static constexpr size_t kMaxDocumentBytes = 4u << 20;

    explicit RemoteConfigService(SdkRuntime& runtime);
    static RemoteConfigService& Instance();

    // Raised on the worker thread.
    Event<ConfigResponse> FetchCompleted;
    RuntimeConfig appConfig;

    // The attribute sets are sent with the request as JSON (anything nlohmann::json can take).
    template <class User, class App> void FetchConfigs(const User& userAttributes, const App& appAttributes) {
        FetchConfigsJson(nlohmann::json(userAttributes), nlohmann::json(appAttributes));
    }
    void FetchConfigsJson(nlohmann::json userAttributes, nlohmann::json appAttributes);

    // The settings object of a fetched document's text; nothing, with `error` set to one line
    // naming `origin`, when the text is not JSON, is nested too deep or is not an object.
    static std::optional<nlohmann::json> ReadDocument(std::string_view text, const std::string& origin,
                                                      std::string& error);

    int fetchesStarted() const { return fetchesStarted_; }
    int fetchesCompleted() const { return fetchesCompleted_; }

private:
    void Complete();

    SdkRuntime& runtime_;
    std::atomic<int> fetchesStarted_{0};
    std::atomic<int> fetchesCompleted_{0};
};

} // namespace sdk
