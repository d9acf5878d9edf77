// Timed routines: the kinds of wait, time scale, stopping, and how routines end.
#include "engine/Routine.h"
#include "engine/Engine.h"
#include "engine/SceneObject.h"
#include "support/Frames.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// One frame at 60 per second, so half a second spans 30 steps.
constexpr double kStep = 1.0 / 60.0;

// Its coroutines log what they do together with the frame number, so one comparison of `steps`
// checks both the order and the timing of every resumption.
class Runner : public engine::Component {
    RUMBO_COMPONENT(Runner, engine::Component)
public:
    std::vector<std::string> steps; // "what@frame"
    int predicateCalls = 0;
    // Read by the Gate predicate; a test flips it between frames.
    bool gate = false;

    void Note(const std::string& what) {
        steps.push_back(what + "@" + std::to_string(engine::Time::frameCount()));
    }

    engine::Routine Scaled(double seconds) {
        Note("begin");
        co_await engine::WaitForSeconds(seconds);
        Note("end");
    }
    engine::Routine Realtime(double seconds) {
        Note("begin");
        co_await engine::WaitForSecondsRealtime(seconds);
        Note("end");
    }
    // Each tick is followed by a one-frame wait, so "end" lands n frames after the first tick: n =
    // 3 started in frame 2 gives ticks at 2, 3 and 4 and the end at 5.
    engine::Routine Frames(int n) {
        for (int i = 0; i < n; ++i) {
            Note("tick");
            co_await engine::WaitForNextFrame{};
        }
        Note("end");
    }
    engine::Routine Gate() {
        // The predicate captures this, so it may only be called while the component lives.
        // Counting inside it shows how often the engine asks.
        co_await engine::WaitUntil([this] {
            ++predicateCalls;
            return gate;
        });
        Note("open");
    }
    engine::Routine Immediate() {
        Note("only");
        co_return;
    }
    engine::Routine Outer(engine::RoutineHandle inner) {
        Note("outer waits");
        co_await inner;
        Note("outer resumed");
    }
    // The two writes stand on either side of the wait, so the value tells whether the routine got
    // past it. The pointer must stay valid until the routine is over.
    engine::Routine SetsThenWaits(int* value) {
        *value = 1;
        co_await engine::WaitForSeconds(1);
        *value = 2;
    }
    // Has no end of its own: only a stop, a destroy or the engine's shutdown can finish it.
    engine::Routine Forever() {
        for (;;)
            co_await engine::WaitForNextFrame{};
    }
};

class Routines : public testing::Test {
protected:
    engine::Engine e;
    Runner* r = nullptr;
    // The engine owns the component; r must not be followed once its object has been destroyed.
    void SetUp() override { r = e.CreateObject("Runner")->AddComponent<Runner>(); }
    void Frames(int n) { testsupport::FrameDriver(e).Step(n); }
};

using Steps = std::vector<std::string>;

} // namespace

TEST(RoutineWaits, ScaledWaitsFollowTheTimeScale) {
    struct Case {
        float scale;
        Steps expected;
    };
    // Half a second at 60 frames per second: frame 30; at half speed frame 60; paused, never.
    for (const Case& c :
         {Case{1, {"begin@0", "end@30"}}, Case{0.5f, {"begin@0", "end@60"}}, Case{0, {"begin@0"}}}) {
        SCOPED_TRACE(c.scale);
        // A new engine per case starts again at frame 0 with its own time scale.
        engine::Engine local;
        local.SetTimeScale(c.scale);
        auto* run = local.CreateObject("R")->AddComponent<Runner>();
        auto h = run->StartRoutine(run->Scaled(0.5));
        // Twice the 60 frames of the slowest case that ends, so the missing "end" at scale 0 is
        // not just a run cut short.
        for (int i = 0; i < 120; ++i)
            local.Step(kStep);
        EXPECT_EQ(run->steps, c.expected);
        EXPECT_EQ(h.IsRunning(), c.scale == 0);
    }
}

TEST_F(Routines, RealtimeWaitsRunWhilePaused) {
    e.SetTimeScale(0);
    auto h = r->StartRoutine(r->Realtime(0.5));
    Frames(40);
    EXPECT_EQ(r->steps, (Steps{"begin@0", "end@30"}));
}

// A wait of zero seconds still suspends: the end comes at frame 1, not in the frame of the start.
TEST_F(Routines, AnyWaitLastsAtLeastOneFrame) {
    r->StartRoutine(r->Scaled(0));
    Frames(1);
    EXPECT_EQ(r->steps, (Steps{"begin@0", "end@1"}));
}

TEST_F(Routines, NextFrameResumesOncePerFrame) {
    // Starting at frame 2 rather than 0 shows that the first tick carries the current frame.
    Frames(2);
    auto h = r->StartRoutine(r->Frames(3));
    EXPECT_EQ(r->steps, (Steps{"tick@2"})); // the first step ran inside StartRoutine
    Frames(3);
    EXPECT_EQ(r->steps, (Steps{"tick@2", "tick@3", "tick@4", "end@5"}));
    EXPECT_FALSE(h.IsRunning());
}

TEST_F(Routines, WaitUntilIsTestedOncePerFrameFromTheNextFrameOn) {
    auto h = r->StartRoutine(r->Gate());
    EXPECT_EQ(r->predicateCalls, 0);
    Frames(5);
    EXPECT_EQ(r->predicateCalls, 5);
    r->gate = true;
    Frames(3);
    // The sixth call, in frame 6, finds the gate open; frames 7 and 8 add none because the wait is
    // over.
    EXPECT_EQ(r->predicateCalls, 6);
    EXPECT_EQ(r->steps, (Steps{"open@6"}));
}

TEST_F(Routines, ARoutineWithoutWaitsIsOverWhenStartReturns) {
    auto h = r->StartRoutine(r->Immediate());
    EXPECT_EQ(r->steps, (Steps{"only@0"}));
    EXPECT_FALSE(h.IsRunning());
    EXPECT_EQ(e.routines.LiveCount(), 1u); // reaped by the next routine phase
    Frames(1);
    EXPECT_EQ(e.routines.LiveCount(), 0u);
}

TEST_F(Routines, StopEndsWhereItStandsAndStoppingTwiceOrEmptyDoesNothing) {
    int value = 0;
    auto h = r->StartRoutine(r->SetsThenWaits(&value));
    EXPECT_TRUE(h.IsRunning());
    h.Stop();
    EXPECT_FALSE(h.IsRunning());
    // The wait would end after 60 frames, so 90 would have set the value to 2 had the stop not
    // held.
    Frames(90);
    EXPECT_EQ(value, 1); // nothing undone, nothing more done
    h.Stop();
    engine::RoutineHandle empty;
    empty.Stop();
    engine::Component::StopRoutine(empty);
    EXPECT_FALSE(empty.IsRunning());

    // Stops a finished routine twice: before the next routine phase has reaped it, and again
    // afterwards, when the handle refers to something already gone.
    auto done = r->StartRoutine(r->Immediate());
    done.Stop();
    Frames(1);
    done.Stop();
    EXPECT_FALSE(done.IsRunning());
}

namespace {
class SelfStopper : public engine::Component {
    RUMBO_COMPONENT(SelfStopper, engine::Component)
public:
    // Assigned only after StartRoutine returns, by which time the first step of Body has already
    // run. Body must therefore wait once before it uses the handle.
    engine::RoutineHandle handle;
    std::vector<std::string> steps;
    engine::Routine Body() {
        steps.push_back("waiting");
        co_await engine::WaitForNextFrame{};
        steps.push_back("stops itself");
        // Stop does not unwind the coroutine that calls it: the handle reports the end at once,
        // but the body goes on to its next co_await and is never resumed from there.
        handle.Stop();
        EXPECT_FALSE(handle.IsRunning());
        steps.push_back("runs to its next wait");
        co_await engine::WaitForNextFrame{};
        steps.push_back("never");
    }
};
} // namespace

TEST_F(Routines, StoppingItselfFinishesTheStepThenEnds) {
    auto* s = e.CreateObject("S")->AddComponent<SelfStopper>();
    s->handle = s->StartRoutine(s->Body());
    Frames(5);
    EXPECT_EQ(s->steps, (Steps{"waiting", "stops itself", "runs to its next wait"}));
    EXPECT_FALSE(s->handle.IsRunning());
    Frames(1);
    EXPECT_EQ(e.routines.LiveCount(), 0u);
}

TEST_F(Routines, EndWithTheirObjectButNotWithADisabledComponent) {
    auto h = r->StartRoutine(r->Frames(100));
    r->SetEnabled(false);
    Frames(3);
    // One tick inside StartRoutine and one in each of the three frames, although the component is
    // disabled.
    EXPECT_EQ(r->steps.size(), 4u);
    EXPECT_TRUE(h.IsRunning());

    e.Destroy(r->sceneObject());
    // Still running for the rest of the frame of the destroy.
    EXPECT_TRUE(h.IsRunning());
    Frames(1);
    EXPECT_FALSE(h.IsRunning());
    Frames(3);
    EXPECT_EQ(e.routines.LiveCount(), 0u);
}

TEST_F(Routines, EndWithTheirComponentWhenOnlyTheComponentIsDestroyed) {
    // A second component on the same object, so that destroying it leaves the object and the first
    // Runner in place.
    auto* second = r->sceneObject()->AddComponent<Runner>();
    auto h = second->StartRoutine(second->Forever());
    e.Destroy(second);
    Frames(3); // resuming a routine of a freed component would crash under the sanitizers
    EXPECT_FALSE(h.IsRunning());
    EXPECT_EQ(e.routines.LiveCount(), 0u);
}

TEST_F(Routines, AwaitingAHandleResumesAfterThatRoutineEnds) {
    auto inner = r->StartRoutine(r->Frames(3));
    auto outer = r->StartRoutine(r->Outer(inner));
    Frames(6);
    // The waiter comes after the routine it waits for, so it resumes in the frame that one ends.
    EXPECT_EQ(r->steps, (Steps{"tick@0", "outer waits@0", "tick@1", "tick@2", "end@3", "outer resumed@3"}));

    // An already finished routine does not make the awaiting one wait.
    r->steps.clear();
    auto over = r->StartRoutine(r->Immediate());
    r->StartRoutine(r->Outer(over));
    EXPECT_EQ(r->steps, (Steps{"only@6", "outer waits@6", "outer resumed@6"}));

    // A stopped or destroyed routine releases its waiter too.
    r->steps.clear();
    auto stopped = r->StartRoutine(r->Forever());
    r->StartRoutine(r->Outer(stopped));
    stopped.Stop();
    auto* other = e.CreateObject("Other")->AddComponent<Runner>();
    auto doomed = other->StartRoutine(other->Forever());
    // Both waiters start in frame 6. The stopped routine is already over, so its waiter resumes in
    // frame 7; the doomed one still counts as running during frame 7, so its waiter resumes in
    // frame 8.
    r->StartRoutine(r->Outer(doomed));
    e.Destroy(other->sceneObject());
    Frames(3);
    EXPECT_EQ(r->steps, (Steps{"outer waits@6", "outer waits@6", "outer resumed@7", "outer resumed@8"}));
}

TEST_F(Routines, AnUnstartedRoutineIsFreed) {
    {
        // Calling the coroutine creates its frame, but without StartRoutine the engine never takes
        // it over, so the Routine object itself has to free it.
        engine::Routine never = r->Forever();
        (void)never;
    }
    EXPECT_EQ(e.routines.LiveCount(), 0u); // and the leak checker sees no coroutine frame left
}

TEST_F(Routines, SuspendedRoutinesAreFreedWithTheEngine) {
    r->StartRoutine(r->Forever());
    r->StartRoutine(r->Scaled(100));
    Frames(2);
    // Shows that both are still suspended when the fixture, and the engine with it, is torn down;
    // the freeing itself happens after this line.
    EXPECT_EQ(e.routines.LiveCount(), 2u);
}
