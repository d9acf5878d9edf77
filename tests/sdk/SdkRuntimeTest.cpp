/*
 * Checks how the runtime delivers callbacks on the main thread, on the worker or inside the call,
 * and how it shows one overlay at a time. Deliver takes a delay, a thread, a trace record and the
 * callback; main-thread work then waits for the engine to step, which is why the tests count
 * frames. The fixture tests share one configured engine each. The last two build their own,
 * because they need to repeat a whole run or to destroy the engine while work is pending.
 */
#include "sdk/SdkTestSupport.h"

#include "sdk/AdMobNetwork.h"
#include "sdk/InterstitialAd.h"
#include "sdk/MobileAds.h"

#include <atomic>

namespace {

using namespace sdktest;

class SdkRuntimeTest : public SdkFixture {};

TEST_F(SdkRuntimeTest, MainThreadCallbacksFallDueOnTheUnscaledClock) {
    std::vector<uint64_t> frames;
    engine.SetTimeScale(0); // ads do not stop with the game
    // Six steps make 0.1 s and seven about 0.1167 s. The delay lies between the two, so rounding
    // in the clock can't move the callback to another frame.
    runtime.Deliver(0.105, sdk::CallbackThread::Main, {"X", "a", "u"},
                    [&] { frames.push_back(engine.time.frameCount); });
    runtime.Deliver(0, sdk::CallbackThread::Main, {"X", "b", "u"},
                    [&] { frames.push_back(engine.time.frameCount); });
    Step(10);
    // 0.105 s falls within the seventh step of 1/60 s; the no-delay one goes at the next frame.
    ASSERT_EQ(frames.size(), 2u);
    EXPECT_EQ(frames[0], 1u);
    EXPECT_EQ(frames[1], 7u);
    // Trace records follow the order of delivery, not the order of the Deliver calls.
    EXPECT_EQ(ads.Lines(), (std::vector<std::string>{"X/b/u", "X/a/u"}));
}

TEST_F(SdkRuntimeTest, CallbackScheduledByACallbackWaitsForTheNextFrame) {
    int runs = 0;
    // A named std::function, so that the callback can schedule itself again. A runtime that went
    // on until its queue was empty would never leave the first step; waiting for the next frame
    // gives one run per step.
    std::function<void()> again = [&] {
        ++runs;
        runtime.Deliver(0, sdk::CallbackThread::Main, {}, again);
    };
    runtime.Deliver(0, sdk::CallbackThread::Main, {}, again);
    Step(5);
    EXPECT_EQ(runs, 5);
}

TEST_F(SdkRuntimeTest, WorkerCallbacksRunOffTheMainThreadAndTraceOnIt) {
    std::atomic<bool> onWorker{false};
    std::thread::id main = std::this_thread::get_id();
    runtime.Deliver(0, sdk::CallbackThread::Worker, {"X", "w", ""}, [&] {
        onWorker = std::this_thread::get_id() != main;
        // A stand-in call from the worker: its trace record is queued to the main thread.
        sdk::SdkRuntime::Get().TraceAd("X", "fromWorker", "");
    });
    Step(1); // lockstep: the worker's callback has finished when the frame goes on
    EXPECT_TRUE(onWorker);
    EXPECT_EQ(ads.Count("X", "w"), 1);
    // The record queued by the worker needs one more frame to reach the trace on the main thread.
    Step(1);
    EXPECT_EQ(ads.Count("X", "fromWorker"), 1);
    EXPECT_FALSE(ads.offMainThread);
}

TEST_F(SdkRuntimeTest, CallerCallbacksRunInsideTheCall) {
    bool ran = false;
    // The delay of 5 s has no effect for this kind: the callback has run before any step is taken.
    runtime.Deliver(5, sdk::CallbackThread::Caller, {"X", "c", ""}, [&] { ran = true; });
    EXPECT_TRUE(ran);
    EXPECT_EQ(ads.Count("X", "c"), 1);
}

TEST_F(SdkRuntimeTest, NextFrameExecutorRunsOnTheMainThreadNextFrame) {
    std::atomic<uint64_t> ranAt{0};
    std::thread t([&] { sdk::MobileAds::RaiseOnNextFrame([&] { ranAt = engine.time.frameCount; }); });
    // Joined before stepping, so the request is certain to be queued when the first frame starts.
    t.join();
    Step(2);
    EXPECT_EQ(ranAt.load(), 1u);
}

TEST_F(SdkRuntimeTest, OverlayClosesItselfHeadlessAndTellsWhetherItWasWatched) {
    std::vector<bool> closed;
    // Closes one second after it is shown, which is its full length, so closing by itself counts
    // as watched.
    sdk::AdOverlay o{"X", "video", "u", runtime.Now(), 1.0, runtime.Now() + 1.0};
    ASSERT_TRUE(runtime.ShowOverlay(o, [&](bool watched) { closed.push_back(watched); }));
    EXPECT_FALSE(runtime.ShowOverlay(o, [](bool) {})) << "one overlay at a time";
    // 54 frames leave the overlay just short of its second; the 12 after them carry it past.
    StepSeconds(0.9);
    EXPECT_TRUE(runtime.overlay());
    StepSeconds(0.2);
    EXPECT_FALSE(runtime.overlay());
    EXPECT_EQ(closed, std::vector<bool>{true});

    // The player closing it early is a skip; the front-end's close on nothing does nothing.
    Configure([](sdk::SdkSettings& s) { s.autoCloseAds = false; });
    o.shownAt = runtime.Now();
    // Already due when shown, so it would close by itself if the auto-close setting were ignored.
    o.closeAt = o.shownAt;
    ASSERT_TRUE(runtime.ShowOverlay(o, [&](bool watched) { closed.push_back(watched); }));
    StepSeconds(0.5);
    EXPECT_TRUE(runtime.overlay()) << "with auto-close off only the player closes it";
    runtime.CloseOverlay();
    runtime.CloseOverlay();
    // One new entry only, though CloseOverlay was called twice.
    EXPECT_EQ(closed, (std::vector<bool>{true, false}));
}

TEST(SdkRuntime, ASeededRunReplaysItsDraws) {
    // Builds a whole engine for each run and returns its ad records as text. The frame number is
    // part of each line, so a different latency shows as well as a different result.
    auto run = [](uint64_t seed) {
        engine::Engine e;
        auto& rt = e.GetService<sdk::SdkRuntime>();
        auto s = sdktest::MainThreadSettings();
        // A fill rate of one half and a range of latencies make both the result and the time of a
        // load depend on the seed. Lockstep stays on, which keeps the worker's callbacks on
        // repeatable frames.
        s.admob.fillRate = 0.5;
        s.admob.loadLatencyMin = 0.1;
        s.admob.loadLatencyMax = 1.0;
        s.admob.callbackThread = sdk::CallbackThread::Worker;
        s.seed = seed;
        rt.Configure(s);
        sdktest::AdRecords ads;
        for (int i = 0; i < 20; ++i)
            sdk::InterstitialAd::Load("unit" + std::to_string(i), {}, [](auto, auto) {});
        // 90 frames are 1.5 s, longer than the longest latency, so the loads have finished.
        for (int i = 0; i < 90; ++i)
            e.Step(sdktest::kStep);
        std::vector<std::string> out;
        for (auto& r : ads.records)
            out.push_back(r.op + r.unit + "@" + std::to_string(r.frame));
        return out;
    };
    auto a = run(1), b = run(1), c = run(2);
    EXPECT_EQ(a, b);
    EXPECT_NE(a, c);
}

TEST(SdkRuntime, GoingAwayWithWorkPendingJoinsTheWorker) {
    // Declared outside the engine's scope because the worker's callbacks hold a reference to it
    // until the engine is gone.
    std::atomic<int> ran{0};
    {
        engine::Engine e;
        auto& rt = e.GetService<sdk::SdkRuntime>();
        auto s = rt.settings();
        // Without lockstep a frame doesn't wait for the worker, so work can still be pending when
        // the engine is destroyed.
        s.lockstep = false;
        rt.Configure(s);
        // 50 sleeps of 200 microseconds take at least 10 ms on the worker.
        for (int i = 0; i < 50; ++i)
            rt.Deliver(0, sdk::CallbackThread::Worker, {}, [&] {
                std::this_thread::sleep_for(std::chrono::microseconds(200));
                ++ran;
            });
        // These are due after 10 s, and the engine is stepped for only a sixtieth of a second.
        for (int i = 0; i < 20; ++i)
            rt.Deliver(10, sdk::CallbackThread::Worker, {}, [&] { ++ran; });
        e.Step(sdktest::kStep);
    }
    // The engine is gone and nothing runs any more; the long-delayed ones never ran.
    int after = ran.load();
    // Time for a worker that had outlived the engine to raise the count again.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_EQ(ran.load(), after);
    // An upper bound and not an exact count, since how many of the 50 get to run depends on
    // timing.
    EXPECT_LE(after, 50);
    EXPECT_EQ(sdk::SdkRuntime::Current(), nullptr);
}

} // namespace
