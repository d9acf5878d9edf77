/*
 * Simulates an ad network whose results come from the runtime's settings and chance rolls, and
 * reach listeners as delayed callbacks. The steps depend on one another: Load fails until an
 * Initialize callback has set initialized_, and Show fails until a Load callback has put the unit
 * in ready_. Results go through Call, which ties them to the listener's Lifeline and hands them to
 * the runtime to deliver. mutex_ covers the shared state and is released before the runtime or a
 * listener is called, since a listener may call straight back in.
 */
#include "sdk/VelaAdsNetwork.h"

#include "sdk/SdkRuntime.h"

namespace sdk {
namespace {

// There is no default label, so a compiler that checks switches over enums can point out a newly
// added error. Unknown, or a value outside the enum, drops to the last return.
std::string LoadErrorMessage(VelaAdsLoadError e, const std::string& unit) {
    switch (e) {
    case VelaAdsLoadError::NoFill:
        return "No fill for ad unit " + unit;
    case VelaAdsLoadError::Timeout:
        return "Load request for " + unit + " timed out";
    case VelaAdsLoadError::InitializeFailed:
        return "Vela Ads is not initialized";
    case VelaAdsLoadError::InvalidArgument:
        return "Ad unit id is empty";
    case VelaAdsLoadError::InternalError:
        return "Internal error";
    case VelaAdsLoadError::Unknown:
        break;
    }
    return "Unknown error";
}

} // namespace

VelaAdsNetwork::VelaAdsNetwork(SdkRuntime& runtime) : runtime_(runtime) {}

// Takes mutex_ itself, and std::mutex is not recursive, so neither this nor Call may be used while
// the lock is held. The first call for an owner creates its Lifeline, and later ones share it
// until RemoveListener erases the slot.
std::function<void()> VelaAdsNetwork::Guarded(const void* owner, std::function<void()> call) {
    std::shared_ptr<Lifeline> life;
    {
        std::lock_guard lock(mutex_);
        auto& slot = listeners_[owner];
        if (!slot) slot = std::make_shared<Lifeline>();
        life = slot;
    }
    // The callback keeps the lifeline itself alive; RemoveListener cuts it.
    return [life, guarded = life->Guard(std::move(call))]() mutable { guarded(); };
}

void VelaAdsNetwork::Call(const void* owner, const std::string& op, const std::string& unit, double delay,
                          std::function<void()> call, bool isInitialization) {
    CallbackThread thread = runtime_.settings().vela.callbackThread;
    // Initialization results are not delivered on the Caller setting; they move to Main, while
    // load and show results keep Caller.
    if (isInitialization && thread == CallbackThread::Caller) thread = CallbackThread::Main;
    runtime_.Deliver(delay, thread, {kName, op, unit}, Guarded(owner, std::move(call)));
}

void VelaAdsNetwork::Initialize(const std::string& gameId, bool testMode,
                                IVelaAdsInitializationListener* listener) {
    runtime_.TraceAd(kName, "initialize", gameId);
    auto s = runtime_.settings().vela;
    {
        std::lock_guard lock(mutex_);
        gameId_ = gameId;
        testMode_ = testMode;
    }
    if (!listener) return;
    // Casting to void pointer yields the address of the complete object, so one object that
    // implements several listener interfaces has a single key here. RemoveListener must be given
    // that same address.
    const void* owner = dynamic_cast<const void*>(listener);
    // An empty id wins over initFails, so it is reported as InvalidArgument even when both hold.
    if (gameId.empty() || s.initFails) {
        auto error = gameId.empty() ? VelaAdsInitializationError::InvalidArgument
                                    : VelaAdsInitializationError::InternalError;
        std::string message = gameId.empty() ? "Game id is empty" : "Initialization failed";
        Call(
            owner, "initializationFailed", gameId, s.initLatency,
            [listener, error, message] { listener->OnInitializationFailed(error, message); }, true);
        return;
    }
    Call(
        owner, "initializationComplete", gameId, s.initLatency,
        [this, listener] {
            {
                // The flag flips on delivery, not on request: with an initLatency of 2, a Load
                // made 1 second after Initialize still gets InitializeFailed. The inner scope
                // frees the lock so that the listener can call Load at once.
                std::lock_guard lock(mutex_);
                initialized_ = true;
            }
            listener->OnInitializationComplete();
        },
        true);
}

void VelaAdsNetwork::Load(const std::string& unit, IVelaAdsLoadListener* listener) {
    runtime_.TraceAd(kName, "load", unit);
    auto s = runtime_.settings().vela;
    bool ready = false;
    {
        std::lock_guard lock(mutex_);
        // Counts every request, including those that go on to fail.
        ++loadRequests_[unit];
        ready = initialized_;
    }
    std::optional<VelaAdsLoadError> error;
    // The first matching reason wins, so an empty unit before initialization reports
    // InitializeFailed. The state is the one at the time of the request; initialization finishing
    // during the latency does not rescue it.
    if (!ready)
        error = VelaAdsLoadError::InitializeFailed;
    else if (unit.empty())
        error = VelaAdsLoadError::InvalidArgument;
    else if (!runtime_.Chance(s.fillRate)) {
        error = VelaAdsLoadError::NoFill;
        // A miss is NoFill unless the settings list error names, in which case one is picked. A
        // name that does not parse counts as NoFill too.
        if (!s.loadErrors.empty())
            error = ParseVelaAdsLoadError(s.loadErrors[runtime_.Pick(static_cast<int>(s.loadErrors.size()))])
                        .value_or(VelaAdsLoadError::NoFill);
    }
    double latency = runtime_.Uniform(s.loadLatencyMin, s.loadLatencyMax);
    if (!listener) return;
    const void* owner = dynamic_cast<const void*>(listener);
    if (error) {
        std::string message = LoadErrorMessage(*error, unit);
        Call(owner, "failedToLoad", unit, latency,
             [listener, unit, e = *error, message] { listener->OnVelaAdsFailedToLoad(unit, e, message); });
        return;
    }
    Call(owner, "adLoaded", unit, latency, [this, listener, unit] {
        {
            // The unit becomes ready before the listener hears of it, so a Show made from inside
            // OnVelaAdsAdLoaded finds it.
            std::lock_guard lock(mutex_);
            ready_.insert(unit);
        }
        listener->OnVelaAdsAdLoaded(unit);
    });
}

void VelaAdsNetwork::Show(const std::string& unit, IVelaAdsShowListener* listener) {
    runtime_.TraceAd(kName, "show", unit);
    auto s = runtime_.settings().vela;
    const void* owner = listener ? dynamic_cast<const void*>(listener) : nullptr;
    // Captures by reference because it runs only within Show; the inner callback copies its values
    // because it may run after Show has returned.
    auto fail = [&](VelaAdsShowError e, const std::string& message) {
        if (listener)
            Call(owner, "showFailure", unit, 0,
                 [listener, unit, e, message] { listener->OnVelaAdsShowFailure(unit, e, message); });
    };
    bool initialized = false, ready = false;
    {
        std::lock_guard lock(mutex_);
        initialized = initialized_;
        ready = ready_.count(unit) > 0;
    }
    if (!initialized) return fail(VelaAdsShowError::NotInitialized, "Vela Ads is not initialized");
    if (!ready) return fail(VelaAdsShowError::NotReady, "Ad unit " + unit + " is not ready");
    if (runtime_.Chance(s.showFailRate))
        return fail(VelaAdsShowError::VideoPlayerError, "Video player error");
    AdOverlay overlay;
    overlay.network = kName;
    overlay.format = "video";
    overlay.unit = unit;
    overlay.shownAt = runtime_.Now();
    overlay.duration = s.adDuration;
    // An ad that is not completed closes halfway: with adDuration 30 it closes 30 seconds after
    // shownAt if completed, otherwise after 15.
    overlay.closeAt =
        overlay.shownAt + (runtime_.Chance(s.completionRate) ? s.adDuration : s.adDuration * 0.5);
    bool clicked = runtime_.Chance(s.clickRate);
    bool up = runtime_.ShowOverlay(overlay, [this, owner, listener, unit](bool watched) {
        if (!listener) return;
        auto state = watched ? VelaAdsShowCompletionState::Completed : VelaAdsShowCompletionState::Skipped;
        Call(owner, "showComplete", unit, 0,
             [listener, unit, state] { listener->OnVelaAdsShowComplete(unit, state); });
    });
    if (!up) return fail(VelaAdsShowError::AlreadyShowing, "An ad is already showing");
    {
        // Reached only once the overlay is up, so a player error or an ad already showing leaves
        // the unit ready for another try.
        std::lock_guard lock(mutex_);
        ready_.erase(unit); // one ad per load
    }
    if (!listener) return;
    Call(owner, "showStart", unit, 0, [listener, unit] { listener->OnVelaAdsShowStart(unit); });
    if (clicked) Call(owner, "showClick", unit, 0, [listener, unit] { listener->OnVelaAdsShowClick(unit); });
}

// An unknown address is ignored. Erasing the slot as well as cutting it lets a later object at the
// same address start with a Lifeline of its own.
void VelaAdsNetwork::RemoveListener(const void* object) {
    std::shared_ptr<Lifeline> life;
    {
        std::lock_guard lock(mutex_);
        auto it = listeners_.find(object);
        if (it == listeners_.end()) return;
        life = it->second;
        listeners_.erase(it);
    }
    life->Cut(); // outside the network's lock: a running call may be asking the network for more
}

bool VelaAdsNetwork::initialized() const {
    std::lock_guard lock(mutex_);
    return initialized_;
}

// Returns a copy made under the lock; a reference would be read after the lock is gone.
std::string VelaAdsNetwork::gameId() const {
    std::lock_guard lock(mutex_);
    return gameId_;
}

bool VelaAdsNetwork::testMode() const {
    std::lock_guard lock(mutex_);
    return testMode_;
}

bool VelaAdsNetwork::IsReady(const std::string& unit) const {
    std::lock_guard lock(mutex_);
    return ready_.count(unit) > 0;
}

int VelaAdsNetwork::LoadRequests(const std::string& unit) const {
    std::lock_guard lock(mutex_);
    // Uses find because operator[] would insert an entry and cannot be called on a const map.
    auto it = loadRequests_.find(unit);
    return it == loadRequests_.end() ? 0 : it->second;
}

} // namespace sdk
