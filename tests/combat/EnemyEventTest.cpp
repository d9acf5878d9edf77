/*
 * Checks the listener list of EnemyEvent without any fight around it: listeners run in the order
 * they were added, a listener tied to a component falls silent once that component's object is
 * destroyed, and one added in the middle of a raise first runs on the next raise.
 */
#include "combat/EnemyEvent.h"

#include "engine/Component.h"
#include "engine/Engine.h"
#include "engine/SceneObject.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using rumbo::EnemyEvent;
using rumbo::EnemyScript;

TEST(EnemyEvent, RaisesListenersInOrderWithTheNamedEnemy) {
    EnemyEvent ev;
    std::vector<std::string> calls;
    // The listeners only compare this pointer and never follow it, so a made-up address serves and
    // no enemy has to be built.
    auto* named = reinterpret_cast<EnemyScript*>(0x10);
    ev.AddListener([&](EnemyScript* e) { calls.push_back(e == named ? "first" : "?"); });
    ev.AddListener([&](EnemyScript* e) { calls.push_back(e == named ? "second" : "?"); });
    ev.Invoke(named);
    ev.Invoke(nullptr);
    EXPECT_EQ(calls, (std::vector<std::string>{"first", "second", "?", "?"}));
}

TEST(EnemyEvent, ListenerOfADestroyedOwnerIsSkipped) {
    engine::Engine e;
    auto* o = e.CreateObject("Enemy");
    auto* owner = o->AddComponent<engine::Component>();
    EnemyEvent ev;
    int ownerCalls = 0, freeCalls = 0;
    ev.AddListener(owner, [&](EnemyScript*) { ++ownerCalls; });
    ev.AddListener([&](EnemyScript*) { ++freeCalls; });
    ev.Invoke(nullptr);
    e.Destroy(o);
    e.Step(1.0 / 60);
    ev.Invoke(nullptr);
    EXPECT_EQ(ownerCalls, 1);
    EXPECT_EQ(freeCalls, 2);
    // Gone for good with the next owner's listener: enemies that come and go leave no trail.
    auto* next = e.CreateObject("NextEnemy")->AddComponent<engine::Component>();
    ev.AddListener(next, [&](EnemyScript*) { ++ownerCalls; });
    // Two, not three: the free listener and the new one. The destroyed owner's entry no longer
    // counts.
    EXPECT_EQ(ev.ListenerCount(), 2u);
    ev.Invoke(nullptr);
    EXPECT_EQ(ownerCalls, 2);
    EXPECT_EQ(freeCalls, 3);
}

TEST(EnemyEvent, ListenerAddedDuringARaiseWaitsForTheNextOne) {
    EnemyEvent ev;
    int late = 0;
    ev.AddListener([&](EnemyScript*) {
        // The count guard lets only the first raise add a listener, so the second raise gives
        // exactly one late call.
        if (ev.ListenerCount() == 1) ev.AddListener([&](EnemyScript*) { ++late; });
    });
    ev.Invoke(nullptr);
    EXPECT_EQ(late, 0);
    ev.Invoke(nullptr);
    EXPECT_EQ(late, 1);
}

} // namespace
