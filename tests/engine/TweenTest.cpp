// Tweens: when the start value is read, ordering between tweens, delay, easing, time scale and
// how a tween ends.
#include "engine/Tween.h"
#include "engine/Engine.h"
#include "engine/SceneObject.h"
#include "support/Frames.h"

#include <gtest/gtest.h>

namespace {

constexpr double kStep = 1.0 / 60.0;

// googletest builds a new fixture for each test, so every test starts with its own engine and a
// Target at the origin, and no tween carries over from another test.
class Tweening : public testing::Test {
protected:
    engine::Engine e;
    engine::SceneObject* o = nullptr;
    void SetUp() override { o = e.CreateObject("Target"); }
    // Successive calls add up on the same engine: Frames(1) and then Frames(59) play one second,
    // because a frame lasts 1/60 s.
    void Frames(int n) { testsupport::FrameDriver(e).Step(n); }
};

// Compares each component by absolute difference, so the tolerance is in the units of the value
// and does not grow with it.
void ExpectNear(engine::Vector3 a, engine::Vector3 b, float tol = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, tol);
    EXPECT_NEAR(a.y, b.y, tol);
    EXPECT_NEAR(a.z, b.z, tol);
}

} // namespace

TEST_F(Tweening, StartValueIsReadOnTheFirstUpdateNotAtCreation) {
    auto t = engine::Tweens::Move(o, {20, 0, 0}, 1).SetEase(engine::Ease::Linear);
    o->transform().SetPosition({10, 0, 0}); // after creation, before the first update
    Frames(1);
    // One of 60 linear steps from 10 to 20 gives about 10.167. A start value read at creation
    // would be 0 and give 20/60, about 0.333.
    ExpectNear(o->transform().position(), {10 + 10.0f / 60, 0, 0});
    Frames(59);
    ExpectNear(o->transform().position(), {20, 0, 0});
    EXPECT_TRUE(t.IsComplete());
    EXPECT_FALSE(t.IsActive());
}

// Both tweens have the same length, so they are due to end in the same frame and the final
// position shows which of them decided it.
TEST_F(Tweening, ANewerTweenOnTheSameValueWins) {
    engine::Tweens::Move(o, {10, 0, 0}, 1);
    engine::Tweens::Move(o, {-10, 0, 0}, 1);
    Frames(60);
    ExpectNear(o->transform().position(), {-10, 0, 0});
}

TEST_F(Tweening, ZeroLengthCompletesOnTheFirstUpdate) {
    int completions = 0;
    // -1 lies outside the range 3 to 7, so the check for 7 can only pass if the callback ran.
    float last = -1;
    engine::Tweens::Float(3, 7, 0, [&](float v) { last = v; }).OnComplete([&] { ++completions; });
    // Creating a tween must not complete it on the spot, even with no length; the callbacks wait
    // for the engine's next frame.
    EXPECT_EQ(completions, 0);
    Frames(1);
    EXPECT_EQ(last, 7);
    EXPECT_EQ(completions, 1);
    Frames(5);
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(e.tweens.ActiveCount(), 0u);
}

TEST_F(Tweening, DelayHoldsTheTweenAndTheStartValueIsReadWhenItEnds) {
    auto t = engine::Tweens::Move(o, {0, 10, 0}, 0.5f).SetDelay(0.5f).SetEase(engine::Ease::Linear);
    // The delay of 0.5 s is 30 frames, so after 29 the object must still be where it was.
    Frames(29);
    ExpectNear(o->transform().position(), {0, 0, 0});
    o->transform().SetPosition({0, 5, 0}); // moved during the delay: the tween starts from here
    Frames(1);
    // The 30th frame only uses up the delay. The tween covers 5 units in 0.5 s, so a whole frame
    // of movement would already show 5.167; the wider tolerance leaves room for a sliver of time
    // from rounding.
    EXPECT_NEAR(o->transform().position().y, 5.0f, 1e-3f);
    // 30 frames cover the 0.5 s of movement, and one more allows for rounding.
    Frames(31);
    ExpectNear(o->transform().position(), {0, 10, 0});
    EXPECT_TRUE(t.IsComplete());
}

TEST_F(Tweening, PausedTimeFreezesTweensUnlessTheyRunOnRealTime) {
    float scaled = 0, real = 0;
    bool realDone = false;
    engine::Tweens::Float(0, 1, 0.5f, [&](float v) { scaled = v; });
    engine::Tweens::Float(0, 1, 0.5f, [&](float v) { real = v; }).SetRealTime().OnComplete([&] {
        realDone = true;
    });
    e.SetTimeScale(0);
    // 40 frames are about 0.67 s of real time, more than the 0.5 s the real-time tween needs.
    Frames(40);
    EXPECT_EQ(scaled, 0.0f);
    EXPECT_EQ(real, 1.0f);
    EXPECT_TRUE(realDone);
    e.SetTimeScale(1);
    // The scaled tween still needs its full 0.5 s, 30 frames, because none of the paused time
    // counted.
    Frames(30);
    EXPECT_EQ(scaled, 1.0f);
}

TEST_F(Tweening, EndsWithItsTargetWithoutCompleting) {
    bool completed = false;
    int updates = 0;
    auto t = engine::Tweens::Move(o, {10, 0, 0}, 1).OnUpdate([&] { ++updates; }).OnComplete([&] {
        completed = true;
    });
    auto* owner = e.CreateObject("Owner");
    float value = 0;
    // A Float tween has no object of its own to follow, so the owner passed last ties its life to
    // one; the Move above ends with the object it moves.
    auto f = engine::Tweens::Float(
        0, 1, 1, [&](float v) { value = v; }, owner);
    Frames(10);
    e.Destroy(o);
    e.Destroy(owner);
    Frames(1); // the frame of the destroy still tweens
    // Taken after the frame of the destroy, since that frame may still change both numbers.
    const int updatesAtDestroy = updates;
    const float valueAtDestroy = value;
    // Together with the 11 frames before, this passes the one-second length, so a tween that
    // outlived its object would have completed by now.
    Frames(60);
    EXPECT_FALSE(completed);
    EXPECT_EQ(updates, updatesAtDestroy);
    EXPECT_EQ(value, valueAtDestroy);
    EXPECT_FALSE(t.IsActive());
    EXPECT_FALSE(f.IsActive());
    EXPECT_FALSE(t.IsComplete());
    EXPECT_EQ(e.tweens.ActiveCount(), 0u);
}

TEST_F(Tweening, DefaultEasingIsOutQuadratic) {
    float v = 0;
    engine::Tweens::Float(0, 1, 1, [&](float x) { v = x; });
    Frames(30);
    // Halfway through, linear easing would give 0.5 and InQuad 0.25, so 0.75 tells the default
    // apart from both.
    EXPECT_NEAR(v, 0.75f, 1e-3f); // 1 - (1 - 0.5)^2
    EXPECT_FLOAT_EQ(engine::Evaluate(engine::Ease::OutQuad, 0.25f), 0.4375f);
}

TEST(TweenEase, EveryEaseRunsFromZeroToOne) {
    using E = engine::Ease;
    // The list is written out by hand, so a new ease is only checked once it is added here.
    for (E ease : {E::Linear, E::InQuad, E::OutQuad, E::InOutQuad, E::InCubic, E::OutCubic, E::InOutCubic,
                   E::OutBack, E::InSine, E::OutSine, E::InOutSine}) {
        // Adds the ease's number to a failure message, which would otherwise not say which pass of
        // the loop failed.
        SCOPED_TRACE(static_cast<int>(ease));
        EXPECT_NEAR(engine::Evaluate(ease, 0), 0, 1e-6f);
        EXPECT_NEAR(engine::Evaluate(ease, 1), 1, 1e-6f);
    }
    EXPECT_FLOAT_EQ(engine::Evaluate(E::InOutQuad, 0.5f), 0.5f);
    EXPECT_GT(engine::Evaluate(E::OutBack, 0.8f), 1.0f); // overshoots before settling
}

TEST_F(Tweening, FloatHandsEveryValueToItsCallbackAndCallsOnUpdate) {
    std::vector<float> values;
    int updates = 0, completions = 0;
    engine::Tweens::Float(10, 20, 0.1f, [&](float v) { values.push_back(v); })
        .SetEase(engine::Ease::Linear)
        .OnUpdate([&] { ++updates; })
        .OnComplete([&] { ++completions; });
    Frames(10);
    // Stops the test on a wrong count, because the index and back() below need a filled vector.
    // The four spare frames also show that no calls follow the end.
    ASSERT_EQ(values.size(), 6u); // 0.1 s at 60 frames per second
    for (size_t i = 1; i < values.size(); ++i)
        EXPECT_GT(values[i], values[i - 1]);
    // The first value handed over is already one step in, about 11.667; the start value 10 itself
    // is not passed on.
    EXPECT_NEAR(values[0], 10 + 10 * (1.0f / 6), 1e-4f);
    EXPECT_EQ(values.back(), 20.0f);
    EXPECT_EQ(updates, 6);
    EXPECT_EQ(completions, 1);
}

TEST_F(Tweening, LookAtTurnsTowardsThePointSeenWhenItStarts) {
    engine::Tweens::LookAt(o, {10, 0, 0}, 0.5f);
    // Moved before the first update. From the origin the turn would end facing +x; from here it
    // must end at about (0.707, 0, -0.707).
    o->transform().SetPosition({0, 0, 10}); // now the point lies to the right and behind
    Frames(30);
    engine::Vector3 expected = engine::Vector3{10, 0, -10}.normalized();
    ExpectNear(o->transform().forward(), expected);
    ExpectNear(o->transform().up(), {0, 1, 0});
}

TEST_F(Tweening, TransformTweensReachTheirEnds) {
    auto* parent = e.CreateObject("Parent");
    parent->transform().SetPosition({100, 0, 0});
    auto* child = e.CreateObject("Child", parent);
    engine::Tweens::LocalMove(child, {1, 2, 3}, 0.2f);
    engine::Tweens::Scale(o, {2, 2, 2}, 0.2f);
    engine::Tweens::Rotate(o, engine::Quaternion::Euler(0, 90, 0), 0.2f);
    // 0.2 s is 12 frames, with one to spare. Scale and Rotate share one object and must both
    // arrive.
    Frames(13);
    ExpectNear(child->transform().localPosition(), {1, 2, 3});
    // The tween sets the local position, so the parent's 100 on x is added in world space.
    ExpectNear(child->transform().position(), {101, 2, 3});
    ExpectNear(o->transform().localScale(), {2, 2, 2});
    ExpectNear(o->transform().forward(), {1, 0, 0});
}

TEST_F(Tweening, ToTweensAnyValueThroughGetterAndSetter) {
    engine::Color c = engine::Color::white();
    auto* owner = e.CreateObject("Owner");
    engine::Tweens::To(
        owner, [&] { return c; }, [&](engine::Color x) { c = x; }, engine::Color::clear(), 0.1f);
    Frames(6);
    EXPECT_EQ(c, engine::Color::clear());
}

TEST_F(Tweening, KillStopsWhereItStandsOrJumpsToTheEnd) {
    float a = 0, b = 0;
    int aDone = 0, bDone = 0;
    auto ta = engine::Tweens::Float(0, 1, 1, [&](float v) { a = v; }).OnComplete([&] { ++aDone; });
    auto tb = engine::Tweens::Float(0, 1, 1, [&](float v) { b = v; }).OnComplete([&] { ++bDone; });
    Frames(10);
    const float aAtKill = a;
    ta.Kill();
    tb.Kill(true);
    // Long enough for the remaining 50 frames of either tween, so one that was still running would
    // reach 1 and complete.
    Frames(60);
    EXPECT_EQ(a, aAtKill);
    EXPECT_EQ(aDone, 0);
    EXPECT_EQ(b, 1.0f);
    EXPECT_EQ(bDone, 1);
    EXPECT_TRUE(tb.IsComplete());
    EXPECT_FALSE(ta.IsComplete());
    tb.Kill(true); // already over: nothing more
    EXPECT_EQ(bDone, 1);
}

TEST_F(Tweening, KilledFromItsOwnUpdateItDoesNotComplete) {
    int completions = 0;
    engine::TweenHandle h;
    // With no length, the first update is also the last, so the kill arrives just before
    // completion is due. The lambda holds h by reference and runs only in a later frame, when h
    // has been assigned.
    h = engine::Tweens::Float(0, 1, 0, [](float) {}).OnUpdate([&] { h.Kill(); }).OnComplete([&] {
        ++completions;
    });
    Frames(2);
    EXPECT_EQ(completions, 0);
}

TEST_F(Tweening, TweensMadeByACompletionRunOn) {
    float second = 0;
    engine::Tweens::Float(0, 1, 0.1f, [](float) {}).OnComplete([&] {
        // This tween is created while the engine is updating another. Its callback refers to a
        // variable of the test body, which outlives the completion that created it.
        engine::Tweens::Float(0, 1, 0.1f, [&](float v) { second = v; });
    });
    // The two tweens take 6 frames each, so 20 leave room for the second to start a frame late.
    Frames(20);
    EXPECT_EQ(second, 1.0f);
}
