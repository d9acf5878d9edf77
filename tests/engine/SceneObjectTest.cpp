// The hierarchy: activation, re-parenting and component lookups.
#include "engine/SceneObject.h"
#include "engine/Engine.h"

#include <gtest/gtest.h>

namespace {
// The id tells several components of one type apart, so a lookup test can check which of them was
// found.
class Tagged : public engine::Component {
    RUMBO_COMPONENT(Tagged, engine::Component)
public:
    explicit Tagged(std::string n) : id(std::move(n)) {}
    std::string id;
};
// Never added to an object, so looking it up must give null.
class Untouched : public engine::Component {
    RUMBO_COMPONENT(Untouched, engine::Component)
};
} // namespace

TEST(SceneObject, Defaults) {
    engine::Engine e;
    auto* o = e.CreateObject("Player");
    EXPECT_EQ(o->name, "Player");
    EXPECT_EQ(o->tag, "Untagged");
    EXPECT_EQ(o->layer, 0);
    EXPECT_TRUE(o->activeSelf());
    EXPECT_TRUE(o->activeInHierarchy());
    EXPECT_EQ(o->parent(), nullptr);
    // An object without a parent is its own root.
    EXPECT_EQ(o->root(), o);
}

TEST(SceneObject, ActivationFollowsTheParentChain) {
    engine::Engine e;
    auto* a = e.CreateObject("A");
    auto* b = e.CreateObject("B", a);
    auto* c = e.CreateObject("C", b);
    b->SetActive(false);
    EXPECT_TRUE(a->activeInHierarchy());
    EXPECT_FALSE(b->activeInHierarchy());
    EXPECT_FALSE(c->activeInHierarchy());
    // Switching b off leaves C's own flag set; only the state derived from its parents changes.
    EXPECT_TRUE(c->activeSelf());
    auto* late = e.CreateObject("Late", c); // born under an inactive parent
    EXPECT_FALSE(late->activeInHierarchy());
    b->SetActive(true);
    // Switching b on is enough to bring Late back, since its own flag was never cleared.
    EXPECT_TRUE(late->activeInHierarchy());
}

TEST(SceneObject, LookupsFollowTheHierarchyOrderDepthFirst) {
    engine::Engine e;
    auto* root = e.CreateObject("Root");
    auto* left = e.CreateObject("Left", root);
    auto* leftLeaf = e.CreateObject("LeftLeaf", left);
    auto* right = e.CreateObject("Right", root);
    // Right gets its component first although Left comes earlier in the hierarchy. The expected
    // order can therefore not come from the order of adding. Within one object, leftLeaf before
    // leftLeaf2, the order of adding does show.
    right->AddComponent<Tagged>("right");
    leftLeaf->AddComponent<Tagged>("leftLeaf");
    leftLeaf->AddComponent<Tagged>("leftLeaf2");

    EXPECT_EQ(root->GetComponentInChildren<Tagged>()->id, "leftLeaf");
    std::vector<Tagged*> all;
    root->GetComponentsInChildren(all);
    ASSERT_EQ(all.size(), 3u);
    EXPECT_EQ(all[0]->id, "leftLeaf");
    EXPECT_EQ(all[1]->id, "leftLeaf2");
    EXPECT_EQ(all[2]->id, "right");

    left->SetActive(false); // inactive branches are skipped unless asked for
    EXPECT_EQ(root->GetComponentInChildren<Tagged>()->id, "right");
    // Passing true includes inactive objects, so the depth-first order applies again and leftLeaf
    // comes before right.
    EXPECT_EQ(root->GetComponentInChildren<Tagged>(true)->id, "leftLeaf");

    // The upward search starts at the object itself, and here it finds the component although the
    // branch is switched off.
    EXPECT_EQ(leftLeaf->GetComponentInParent<Tagged>()->id, "leftLeaf");
    EXPECT_EQ(left->GetComponentInParent<Tagged>(), nullptr);
    root->AddComponent<Tagged>("root");
    EXPECT_EQ(left->GetComponentInParent<Tagged>()->id, "root");
    EXPECT_EQ(root->GetComponent<Untouched>(), nullptr);
    EXPECT_EQ(root->FindDescendant("LeftLeaf"), leftLeaf);
    // FindChild looks at direct children only, while FindDescendant above reaches the grandchild.
    EXPECT_EQ(root->FindChild("LeftLeaf"), nullptr);
    EXPECT_EQ(root->FindChild("Right"), right);
    EXPECT_EQ(leftLeaf->root(), root);
    EXPECT_EQ(leftLeaf->GetComponents<Tagged>().size(), 2u);
}

TEST(SceneObject, ReparentingKeepsTheWorldPlacementAndRefusesCycles) {
    engine::Engine e;
    auto* a = e.CreateObject("A");
    auto* b = e.CreateObject("B");
    auto* c = e.CreateObject("C", b);
    a->transform().SetPosition({5, 0, 0});
    // The new parent is both moved and turned, so keeping C's world position requires a different
    // local one. With a at the origin and unrotated, simply copying the local position would pass
    // as well.
    a->transform().SetRotation(engine::Quaternion::Euler(0, 90, 0));
    c->transform().SetPosition({1, 2, 3});
    c->SetParent(a);
    EXPECT_EQ(c->parent(), a);
    EXPECT_TRUE(b->children().empty());
    EXPECT_EQ(c->transform().position(), engine::Vector3(1, 2, 3));
    // With false the world placement need not be kept, so only the parent is checked.
    c->SetParent(nullptr, false);
    EXPECT_EQ(c->parent(), nullptr);

    c->SetParent(a);
    // c is a child of a at this point, so accepting the call would make each the ancestor of the
    // other. The refused call leaves a without a parent.
    a->SetParent(c); // would be a cycle
    EXPECT_EQ(a->parent(), nullptr);
    // Becoming its own parent is the shortest cycle and is refused in the same way.
    a->SetParent(a);
    EXPECT_EQ(a->parent(), nullptr);

    // Moving under an inactive parent switches the child off.
    b->SetActive(false);
    c->SetParent(b);
    EXPECT_FALSE(c->activeInHierarchy());
}
