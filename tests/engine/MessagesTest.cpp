// Named operations reached by SendMessage, animation events and delayed calls.
#include "engine/Messages.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/SceneObject.h"

#include <gtest/gtest.h>

namespace {

// Checks that a message sent by name reaches the operations that components declare, with its
// argument converted to the parameter's type. Receiver writes down each call with the value it
// got, so a test can compare the whole sequence, while Bystander declares nothing and must be
// passed over quietly. A message to an object goes to every component on it that declares the
// name, disabled ones included, but not to one queued for destroy. Arguments that do not convert
// are logged, and so is a missing receiver when the sender demands one.
class Receiver : public engine::Component {
    RUMBO_COMPONENT(Receiver, engine::Component)
public:
    std::vector<std::string> got;
    void HitEvent() { got.push_back("HitEvent"); }
    void TakeDamage(int amount) { got.push_back("TakeDamage " + std::to_string(amount)); }
    // std::to_string writes six decimals, so 0.5f is recorded as "0.500000".
    void SetSpeed(float s) { got.push_back("SetSpeed " + std::to_string(s)); }
    void Say(const std::string& text) { got.push_back("Say " + text); }
    void Toggle(bool on) { got.push_back(on ? "Toggle on" : "Toggle off"); }
    void OnMove(engine::Vector2 v) {
        got.push_back("OnMove " + std::to_string(v.x) + "," + std::to_string(v.y));
    }
    RUMBO_MESSAGES(RUMBO_MESSAGE(Receiver, HitEvent), RUMBO_MESSAGE(Receiver, TakeDamage),
                   RUMBO_MESSAGE(Receiver, SetSpeed), RUMBO_MESSAGE(Receiver, Say),
                   RUMBO_MESSAGE(Receiver, Toggle), RUMBO_MESSAGE(Receiver, OnMove))
};

class Bystander : public engine::Component {
    RUMBO_COMPONENT(Bystander, engine::Component)
};

} // namespace

TEST(Messages, ArgumentsOfEachKindReachTheOperation) {
    engine::Engine e;
    auto* o = e.CreateObject("O");
    auto* r = o->AddComponent<Receiver>();
    o->AddComponent<Bystander>();
    engine::LogCapture log;
    o->SendMessage("HitEvent");
    o->SendMessage("TakeDamage", 5);
    o->SendMessage("TakeDamage", 2.9f); // numbers convert, toward zero
    o->SendMessage("SetSpeed", 0.5f);
    o->SendMessage("SetSpeed", 2);
    o->SendMessage("Say", "hello");
    o->SendMessage("Say", std::string("there"));
    o->SendMessage("Toggle", true);
    o->SendMessage("OnMove", engine::Vector2{1, -1});
    r->SendMessage("TakeDamage"); // no argument: the type's zero
    EXPECT_EQ(r->got,
              (std::vector<std::string>{"HitEvent", "TakeDamage 5", "TakeDamage 2", "SetSpeed 0.500000",
                                        "SetSpeed 2.000000", "Say hello", "Say there", "Toggle on",
                                        "OnMove 1.000000,-1.000000", "TakeDamage 0"}));
    // Neither the number conversions, the missing argument nor the Bystander without operations
    // may cause a log line.
    EXPECT_TRUE(log.Lines().empty());
}

TEST(Messages, EveryComponentThatDeclaresItGetsIt) {
    engine::Engine e;
    auto* o = e.CreateObject("O");
    auto* a = o->AddComponent<Receiver>();
    auto* b = o->AddComponent<Receiver>();
    b->SetEnabled(false); // messages reach disabled components too
    o->SendMessage("HitEvent");
    EXPECT_EQ(a->got.size(), 1u);
    EXPECT_EQ(b->got.size(), 1u);
}

TEST(Messages, WrongArgumentsAndMissingReceiversAreLogged) {
    engine::Engine e;
    auto* o = e.CreateObject("Enemy");
    auto* r = o->AddComponent<Receiver>();
    engine::LogCapture log;
    // Text does not convert to a number: the operation is skipped and the mismatch logged, rather
    // than called with zero.
    o->SendMessage("TakeDamage", "five");
    o->SendMessage("Nobody"); // plain messages may go unanswered
    // The last argument demands a receiver, so this one is logged.
    o->SendMessage("Nobody", {}, true);
    EXPECT_TRUE(r->got.empty());
    EXPECT_EQ(log.Count("Message TakeDamage on Enemy has an argument of the wrong type"), 1);
    EXPECT_EQ(log.Count("Message Nobody has no receiver on Enemy"), 1);
    // Two lines in all, so the plain message to Nobody stayed silent.
    EXPECT_EQ(log.Lines().size(), 2u);
}

TEST(Messages, DestroyedComponentsNoLongerReceive) {
    engine::Engine e;
    auto* o = e.CreateObject("O");
    auto* r = o->AddComponent<Receiver>();
    e.Destroy(r);
    o->SendMessage("HitEvent");
    // No frame has run since Destroy, so the component can still be read although messages already
    // pass it over.
    EXPECT_TRUE(r->got.empty());
}
