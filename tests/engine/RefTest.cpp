// Weak handles: "none" for empty handles and for destroyed objects and components.
#include "engine/Ref.h"
#include "engine/Engine.h"
#include "engine/SceneObject.h"

#include <gtest/gtest.h>

namespace {
constexpr double kStep = 1.0 / 60.0;
// Base and Derived form a two-level hierarchy, so that handles can be converted from the derived
// type to the base type.
class Base : public engine::Component {
    RUMBO_COMPONENT(Base, engine::Component)
};
class Derived : public Base {
    RUMBO_COMPONENT(Derived, Base)
};
} // namespace

TEST(Ref, EmptyHandleIsNone) {
    engine::Ref<engine::SceneObject> r;
    EXPECT_EQ(r, nullptr);
    EXPECT_TRUE(nullptr == r);
    EXPECT_FALSE(r);
    EXPECT_EQ(r.get(), nullptr);
    engine::Ref<engine::SceneObject> fromNull(nullptr);
    // A handle built from a null pointer equals a default-constructed one.
    EXPECT_EQ(fromNull, r);
}

TEST(Ref, DestroyedObjectAndItsComponentsBecomeNoneAfterTheFrame) {
    engine::Engine e;
    auto* o = e.CreateObject("O");
    auto* d = o->AddComponent<Derived>();
    engine::Ref<engine::SceneObject> ro(o);
    engine::Ref<Derived> rd(d);
    engine::Ref<Base> rb(rd); // through the base type, same target
    // Continues the chain Ref<Derived> to Ref<Base> to Ref<Component>; all three must follow the
    // one component and become none together.
    engine::Ref<engine::Component> copy = rb;

    EXPECT_TRUE(ro);
    EXPECT_NE(ro, nullptr);
    EXPECT_EQ(ro, o);
    EXPECT_EQ(rb.get(), d);
    e.Destroy(o);
    EXPECT_TRUE(ro); // until the end of the frame
    // Runs the frame at whose end the destroy takes effect; the component handles must turn to
    // none although only the object was destroyed.
    e.Step(kStep);
    for (bool alive :
         {static_cast<bool>(ro), static_cast<bool>(rd), static_cast<bool>(rb), static_cast<bool>(copy)})
        EXPECT_FALSE(alive);
    EXPECT_EQ(ro, nullptr);
    EXPECT_EQ(rd, nullptr);
    EXPECT_EQ(rb, nullptr);
    EXPECT_EQ(copy.get(), nullptr);
    // Called by its full name to look at the returned pointer; writing ro->member would
    // dereference the null.
    EXPECT_EQ(ro.operator->(), nullptr);
    // Two handles to different dead things are both none, hence equal.
    EXPECT_TRUE(rd == engine::Ref<Derived>());
}

TEST(Ref, ComponentDestroyedAloneIsNoneWhileItsObjectLivesOn) {
    engine::Engine e;
    auto* o = e.CreateObject("O");
    engine::Ref<Base> rb(o->AddComponent<Base>());
    engine::Ref<engine::SceneObject> ro(o);
    e.Destroy(rb.get());
    e.Step(kStep);
    EXPECT_EQ(rb, nullptr);
    EXPECT_TRUE(ro);
    // The object's own lookup must forget the component too, not just the handles.
    EXPECT_EQ(o->GetComponent<Base>(), nullptr);
}

TEST(Ref, ReassigningAndClearing) {
    engine::Engine e;
    auto* a = e.CreateObject("A");
    auto* b = e.CreateObject("B");
    engine::Ref<engine::SceneObject> r(a);
    r = b;
    EXPECT_EQ(r->name, "B");
    // Destroys the former target to prove that the assignment cut the link to a and that r now
    // depends on b alone.
    e.Destroy(a);
    e.Step(kStep);
    EXPECT_TRUE(r); // only a's handles died
    r = nullptr;
    EXPECT_FALSE(r);
}
