// Type lookups: which components the "first of type" and "all of type" searches see, and in what
// order, whatever the engine keeps behind them.
#include "engine/Engine.h"
#include "engine/Scene.h"
#include "engine/SceneObject.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace {

// Checks that type searches list components by the creation order of their objects, then by attach
// order within one object, and pass over inactive objects and whatever is queued for destroy. Each
// row of the table builds a world in a fresh engine and names the labels expected from it. One
// parameterised test runs the row's builder, compares both kinds of search, steps a frame and
// compares again. Two more tests look at lookups on a single object and at searches made while a
// scene is still being built.
constexpr double kStep = 1.0 / 60.0;

class Item : public engine::Component {
    RUMBO_COMPONENT(Item, engine::Component)
public:
    explicit Item(std::string l) : label(std::move(l)) {}
    std::string label;
};
// A search for Item must find this type too, while a search for SpecialItem must leave plain items
// out.
class SpecialItem : public Item {
    RUMBO_COMPONENT(SpecialItem, Item)
public:
    using Item::Item;
};
class Unrelated : public engine::Component {
    RUMBO_COMPONENT(Unrelated, engine::Component)
};

using Labels = std::vector<std::string>;

template <class T> Labels LabelsOf(const std::vector<T*>& items) {
    Labels out;
    for (T* i : items)
        out.push_back(i->label);
    return out;
}

// One row of the table. An empty list also means that the first-of-type search must return null.
struct LookupCase {
    const char* name;
    std::function<void(engine::Engine&)> build;
    Labels items;   // FindObjectsOfType<Item>; its front is FindFirstObjectOfType<Item>
    Labels special; // the same for SpecialItem
    // FindObjectsOfType<Item> once the frame has run, where its end changes them (destroys).
    std::optional<Labels> afterFrame = std::nullopt;
};
// GoogleTest finds this by argument-dependent lookup and prints the case's name in place of the
// struct's raw bytes.
void PrintTo(const LookupCase& c, std::ostream* os) {
    *os << c.name;
}

// The result becomes part of the test's name, so it must be unique in the table and hold just
// letters, digits and underscores.
std::string CaseName(const testing::TestParamInfo<LookupCase>& info) {
    return info.param.name;
}

class TypeLookups : public testing::TestWithParam<LookupCase> {};

// Returns the object, not the component, so that a row can go on to reparent, switch off or
// destroy it in the same expression.
engine::SceneObject* With(engine::Engine& e, const char* name, const char* label,
                          engine::SceneObject* parent = nullptr) {
    auto* o = e.CreateObject(name, parent);
    o->AddComponent<Item>(label);
    return o;
}

const LookupCase kLookupCases[] = {
    {"ObjectsComeInCreationOrderNotInAttachOrder",
     [](engine::Engine& e) {
         // A is created first but gets its component last: attach order would give b, a.
         auto* a = e.CreateObject("A");
         With(e, "B", "b");
         a->AddComponent<Item>("a");
     },
     {"a", "b"},
     {}},
    {"ComponentsOfOneObjectComeInAttachOrder",
     [](engine::Engine& e) {
         auto* o = With(e, "O", "first");
         o->AddComponent<Unrelated>();
         o->AddComponent<Item>("second");
     },
     {"first", "second"},
     {}},
    {"InactiveObjectsAndTheirChildrenAreSkipped",
     [](engine::Engine& e) {
         // C itself stays active; its parent being off is enough to hide it, which leaves Q.
         auto* p = With(e, "P", "parent");
         With(e, "C", "child", p);
         With(e, "Q", "other");
         p->SetActive(false);
     },
     {"other"},
     {}},
    {"AnObjectSwitchedBackOnIsFoundInItsPlace",
     [](engine::Engine& e) {
         // A whole frame passes with A off, and it must still come back ahead of B, not at the
         // end.
         auto* a = With(e, "A", "a");
         With(e, "B", "b");
         a->SetActive(false);
         e.Step(kStep);
         a->SetActive(true);
     },
     {"a", "b"},
     {}},
    {"ReparentingUnderAnInactiveObjectHides",
     [](engine::Engine& e) {
         // The parent is already off when O moves under it, so the move alone has to hide O.
         auto* hidden = e.CreateObject("Hidden");
         hidden->SetActive(false);
         With(e, "O", "moved")->SetParent(hidden);
     },
     {},
     {}},
    {"DisabledComponentsOnActiveObjectsAreFound",
     [](engine::Engine& e) {
         With(e, "O", "off")->GetComponent<Item>()->SetEnabled(false);
         With(e, "P", "on");
     },
     {"off", "on"},
     {}},
    {"AnObjectQueuedForDestroyIsSkippedButNotItsChildren",
     [](engine::Engine& e) {
         // Right after Destroy the child is still found, but the end of the frame takes it away
         // with its parent, hence the empty list for afterFrame.
         auto* d = With(e, "D", "doomed");
         With(e, "C", "child", d);
         e.Destroy(d);
     },
     {"child"},
     {},
     Labels{}},
    {"AComponentQueuedForDestroyIsSkipped",
     [](engine::Engine& e) {
         // GetComponent answers with the component attached first, so "doomed" is the one
         // destroyed.
         auto* o = With(e, "O", "doomed");
         o->AddComponent<Item>("kept");
         e.Destroy(o->GetComponent<Item>());
     },
     {"kept"},
     {}},
    {"DestroyedObjectsAreGoneAfterTheFrame",
     [](engine::Engine& e) {
         e.Destroy(With(e, "A", "a"));
         e.Step(kStep);
         With(e, "B", "b");
     },
     {"b"},
     {}},
    {"AComponentAddedLaterToAnOlderObjectComesBeforeNewerObjects",
     [](engine::Engine& e) {
         // O holds old and mid, loses old at the end of the frame, then gains new. Its list is
         // mid, new, and all of it precedes B, although B's component was attached before new.
         auto* o = With(e, "O", "old");
         o->AddComponent<Item>("mid");
         With(e, "B", "b");
         e.Destroy(o->GetComponent<Item>());
         e.Step(kStep);
         o->AddComponent<Item>("new");
     },
     {"mid", "new", "b"},
     {}},
    {"SurvivorsAreSearchedInCreationOrder",
     [](engine::Engine& e) {
         // Keeper is created between the other two, so being kept across loads must not move it to
         // either end.
         With(e, "Early", "early");
         e.DontDestroyOnLoad(With(e, "Keeper", "keeper"));
         With(e, "Late", "late");
     },
     {"early", "keeper", "late"},
     {}},
    {"ObjectsOfAnAdditiveSceneTakeTheirCreationPlace",
     [](engine::Engine& e) {
         // The scene's object comes into being between A and Z, and its place follows from that,
         // not from the scene it belongs to.
         e.SetBuildList(
             {{"Extra", [](engine::Scene& s) { s.CreateObject("S")->AddComponent<Item>("scene"); }}});
         With(e, "A", "a");
         e.LoadScene("Extra", engine::LoadSceneMode::Additive);
         e.Step(kStep);
         With(e, "Z", "z");
     },
     {"a", "scene", "z"},
     {}},
    {"DerivedClassesAreFoundAsTheirBase",
     [](engine::Engine& e) {
         e.CreateObject("S")->AddComponent<SpecialItem>("special");
         With(e, "B", "base");
         e.CreateObject("U")->AddComponent<Unrelated>();
     },
     {"special", "base"},
     {"special"}},
    {"NothingOfTheType", [](engine::Engine& e) { e.CreateObject("U")->AddComponent<Unrelated>(); }, {}, {}},
};

} // namespace

TEST_P(TypeLookups, SeeActiveObjectsInCreationOrder) {
    engine::Engine e;
    GetParam().build(e);
    // Generic in both arguments, so the same checks serve Item and SpecialItem.
    auto check = [&](auto* first, const auto& all, const Labels& want) {
        EXPECT_EQ(LabelsOf(all), want);
        if (want.empty()) {
            EXPECT_EQ(first, nullptr);
        } else {
            // A failed ASSERT leaves just this lambda: it prevents the null dereference below, and
            // the remaining checks of the case still run.
            ASSERT_NE(first, nullptr) << "expected " << want.front();
            EXPECT_EQ(first->label, want.front());
        }
    };
    check(e.FindFirstObjectOfType<Item>(), e.FindObjectsOfType<Item>(), GetParam().items);
    check(e.FindFirstObjectOfType<SpecialItem>(), e.FindObjectsOfType<SpecialItem>(), GetParam().special);
    // Nothing the frame does reorders them.
    e.Step(kStep);
    // An unset afterFrame falls back to items, whereas a set but empty one demands that nothing is
    // found.
    check(e.FindFirstObjectOfType<Item>(), e.FindObjectsOfType<Item>(),
          GetParam().afterFrame.value_or(GetParam().items));
}

INSTANTIATE_TEST_SUITE_P(Engine, TypeLookups, testing::ValuesIn(kLookupCases), CaseName);

// The special item is attached before the plain one, so it answers for Item as well until it is
// destroyed.
TEST(ComponentLookups, OnOneObjectByExactAndBaseType) {
    engine::Engine e;
    auto* o = e.CreateObject("O");
    o->AddComponent<Unrelated>();
    auto* special = o->AddComponent<SpecialItem>("special");
    auto* plain = o->AddComponent<Item>("plain");

    EXPECT_EQ(o->GetComponent<Item>(), special);
    EXPECT_EQ(o->GetComponent<SpecialItem>(), special);
    EXPECT_EQ(LabelsOf(o->GetComponents<Item>()), (Labels{"special", "plain"}));
    EXPECT_EQ(LabelsOf(o->GetComponents<SpecialItem>()), (Labels{"special"}));
    // Every component matches the root type, so the first one attached, the Unrelated, answers.
    EXPECT_EQ(o->GetComponent<engine::Component>(), o->components().front().get());
    EXPECT_EQ(plain->GetComponent<SpecialItem>(), special);

    // One queued for destroy is passed over at once, and the next of the type answers.
    e.Destroy(special);
    EXPECT_EQ(o->GetComponent<Item>(), plain);
    EXPECT_EQ(o->GetComponent<SpecialItem>(), nullptr);
    e.Step(kStep);
    EXPECT_EQ(o->GetComponent<Item>(), plain);
    // Three were attached and the frame has removed the destroyed one, which leaves two.
    EXPECT_EQ(o->components().size(), 2u);
}

// The builder runs inside the engine's load and searches twice: after the first object it finds
// "first", after the second it counts 2.
TEST(ComponentLookups, ASearchDuringASceneBuildSeesTheObjectsBuiltSoFar) {
    engine::Engine e;
    std::vector<std::string> seen;
    e.SetBuildList({{"Level", [&](engine::Scene& s) {
                         s.CreateObject("First")->AddComponent<Item>("first");
                         if (auto* i = e.FindFirstObjectOfType<Item>()) seen.push_back(i->label);
                         s.CreateObject("Second")->AddComponent<Item>("second");
                         seen.push_back(std::to_string(e.FindObjectsOfType<Item>().size()));
                     }}});
    e.LoadScene(0);
    e.Step(kStep);
    EXPECT_EQ(seen, (Labels{"first", "2"}));
}
