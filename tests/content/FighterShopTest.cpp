// The fighter's shop on the menu: where the fighter and its button stand on every screen, buying
// and wearing a look by pointer and by keys, what is said when the coins are short, and the fight
// wearing what was bought (a fresh save exactly as the fighter is built).
#include "FightLevel.h"

#include "content/Textures.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/FighterShop.h"
#include "sdk/SdkRuntime.h"
#include "sdk/StatlyService.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <filesystem>
#include <memory>

#include <set>

namespace rumbo::contenttest {
namespace {

using Kind = FighterShop::Kind;

// An unknown id records a failure and falls back to the kind's first look, so the caller still
// gets a valid reference. It points into the shop's own list, and tests hold it for their whole
// run.
const FighterShop::Look& LookNamed(Kind kind, const std::string& id) {
    for (const auto& l : FighterShop::Looks(kind))
        if (l.id == id) return l;
    ADD_FAILURE() << "no look " << id;
    return FighterShop::Looks(kind).front();
}

// The running menu, as FightLevel is the running fight. The order of the members matters: they are
// destroyed in reverse, so the engine goes first while the log capture still exists, and the
// static switches are reset last.
struct Menu {
    FightLevel::Switches switches;
    engine::LogCapture log;
    engine::Engine e;

    // Screen size, insets and stored values are set before content::Start, because the menu is
    // laid out and filled from them as it loads. Changing the device after this would test a
    // different path.
    Menu(int width, int height, const std::vector<std::pair<std::string, int>>& stored = {},
         engine::ScreenInsets insets = {}) {
        e.device.screenWidth = width;
        e.device.screenHeight = height;
        e.device.safeAreaInsets = insets;
        for (const auto& [key, value] : stored)
            e.store().SetInt(key, value);
        EXPECT_EQ(content::Start(e, {"MainMenu", ""}), "");
        Step(90); // past the banner's second
        // Turned on only after the 90 start-up frames, a second and a half at 1/60 s, since the
        // tests expect their own click on fighterButton to be the first design event. The switch
        // is static and is cleared again by Switches.
        AdsOnOff::statlyAdsBool = true;
        e.GetService<sdk::SdkRuntime>().statly().Initialize();
    }
    void Step(int frames = 1) {
        for (int i = 0; i < frames; ++i)
            e.Step(kFrame);
    }
    // Steps two frames itself, unlike the Script of FightLevel, so a test may check the result on
    // the next line.
    void Script(const std::string& json) {
        e.GetService<engine::ScriptedInput>().Push(json);
        Step(2);
    }
    void Click(const std::string& button) { Script(R"({"do":"click","target":")" + button + R"("})"); }
    void Key(const std::string& key) { Script(R"({"do":"key","key":")" + key + R"("})"); }
    // False both for an object that is missing and for one hidden by itself or by a parent.
    bool Shown(const char* name) {
        engine::SceneObject* o = e.Find(name);
        return o && o->activeInHierarchy();
    }
    // A missing object reads as empty text, so the comparison in the test fails with a readable
    // message instead of crashing.
    std::string TextOf(const char* name) {
        engine::SceneObject* o = e.Find(name);
        return o ? o->GetComponent<engine::Text>()->text() : "";
    }
    // A missing object records a failure and yields an empty rectangle, so the remaining layout
    // checks still run.
    engine::Rect RectOf(const char* name) {
        engine::SceneObject* o = e.Find(name);
        EXPECT_NE(o, nullptr) << name;
        return o ? o->GetComponent<engine::RectTransform>()->ScreenRect() : engine::Rect{};
    }
    // Gives the ids of everything sent so far, in order, not just those since the last call, so
    // expected lists grow through a test.
    std::vector<std::string> DesignEvents() {
        std::vector<std::string> out;
        for (const auto& ev : e.GetService<sdk::SdkRuntime>().statly().sent())
            if (ev.type == "design") out.push_back(ev.id);
        return out;
    }
};

// The outfit's material of a fighter under `root` (the jacket's chest part).
std::vector<engine::MeshRenderer*> Renderers(engine::SceneObject* root) {
    std::vector<engine::MeshRenderer*> out;
    root->GetComponentsInChildren<engine::MeshRenderer>(out);
    return out;
}

// Returns the shared material itself and not a copy. A test can fetch it once and see later
// previews and purchases through the same pointer, as long as the shop changes that material in
// place.
std::shared_ptr<engine::Material> Jacket(engine::SceneObject* root) {
    for (auto* r : Renderers(root))
        if (r->sceneObject()->name == "ChestMesh") return r->sharedMaterial();
    ADD_FAILURE() << "no jacket under " << root->name;
    return nullptr;
}

// Returns null without recording a failure when there is no "Eyes" mesh, so it is meant for
// fighters known to have one.
std::shared_ptr<engine::Material> EyesOf(engine::SceneObject* root) {
    for (auto* r : Renderers(root))
        if (r->sceneObject()->name == "Eyes") return r->sharedMaterial();
    return nullptr;
}

// Rectangles that touch, or share no more than half a pixel, do not count as overlapping. If a
// ends at x 100, a b starting at 99.6 is clear of it, while one starting at 99.4 overlaps,
// provided they also meet in y.
bool Overlap(const engine::Rect& a, const engine::Rect& b) {
    return a.xMin() < b.xMax() - 0.5f && b.xMin() < a.xMax() - 0.5f && a.yMin() < b.yMax() - 0.5f &&
           b.yMin() < a.yMax() - 0.5f;
}

struct Screen {
    int width, height;
    engine::ScreenInsets insets;
};

class MenuFighterAt : public ::testing::TestWithParam<Screen> {};

TEST_P(MenuFighterAt, StandsInsideTheScreenWithItsShopButtonClearOfTheMenu) {
    const Screen screen = GetParam();
    Menu m(screen.width, screen.height, {}, screen.insets);
    engine::Camera* camera = engine::Camera::main();
    ASSERT_NE(camera, nullptr);
    // The origin of the box below: its corners are offsets in world units from where the showcase
    // stands.
    const engine::Vector3 feet = m.e.Find("menuShowcase")->transform().position();
    // The fighter's box: gloves raised above the head, the stage's rim round the feet.
    engine::Rect fighter{1e9f, 1e9f, 0, 0};
    // The minima start huge and the maxima hugely negative, so the first corner replaces all four
    // and no starting value survives into the rectangle.
    float xMax = -1e9f, yMax = -1e9f;
    for (engine::Vector3 corner :
         {engine::Vector3{-0.8f, -0.23f, -0.8f}, engine::Vector3{0.8f, -0.23f, -0.8f},
          engine::Vector3{-0.6f, 2.3f, 0}, engine::Vector3{0.6f, 2.3f, 0}}) {
        const engine::Vector3 p = camera->WorldToScreenPoint(feet + corner);
        // A point behind the camera can still project to believable x and y values, so the depth
        // is checked before they are used.
        ASSERT_GT(p.z, 0);
        EXPECT_GE(p.x, 0);
        EXPECT_LE(p.x, float(screen.width));
        EXPECT_GE(p.y, 0);
        EXPECT_LE(p.y, float(screen.height));
        fighter.x = std::min(fighter.x, p.x);
        fighter.y = std::min(fighter.y, p.y);
        xMax = std::max(xMax, p.x);
        yMax = std::max(yMax, p.y);
    }
    fighter.width = xMax - fighter.x;
    fighter.height = yMax - fighter.y;

    const engine::Rect button = m.RectOf("fighterButton");
    const engine::ScreenInsets& in = screen.insets;
    // Screen y grows upwards here: the bottom inset limits yMin, and the top inset is taken off
    // the height to limit yMax.
    EXPECT_GE(button.xMin(), in.left);
    EXPECT_LE(button.xMax(), float(screen.width - in.right));
    EXPECT_GE(button.yMin(), in.bottom);
    EXPECT_LE(button.yMax(), float(screen.height - in.top));
    EXPECT_FALSE(Overlap(button, fighter)) << "the button stands beside the fighter, not on him";
    for (const char* other : {"playButton", "settingsButton", "quitButton", "nextLevelText", "coinsBack"}) {
        // Names the menu does not show in this state are passed over, so the list may hold things
        // that appear only sometimes.
        if (!m.e.Find(other)) continue;
        EXPECT_FALSE(Overlap(m.RectOf(other), fighter)) << other << " covers the fighter";
        EXPECT_FALSE(Overlap(m.RectOf(other), button)) << other << " overlaps the shop button";
    }
}

INSTANTIATE_TEST_SUITE_P(Screens, MenuFighterAt,
                         ::testing::Values(Screen{1280, 720, {}}, Screen{720, 1280, {}},
                                           Screen{2560, 1080, {}}, Screen{1080, 2340, {0, 0, 120, 60}},
                                           Screen{2340, 1080, {110, 110, 0, 40}}),
                         [](const auto& p) {
                             // Yields names such as 1280x720, built from letters and digits alone
                             // because GoogleTest restricts test names. Only the top and left
                             // insets decide the suffix, so a screen with just a right or bottom
                             // inset would go without it.
                             return std::to_string(p.param.width) + "x" + std::to_string(p.param.height) +
                                    (p.param.insets.top + p.param.insets.left > 0 ? "WithInsets" : "");
                         });

TEST(FighterShop, ALookIsPreviewedThenBoughtInTheStoreAndWornWhileShortCoinsAreSaidAndTakeNothing) {
    const auto& tiger = LookNamed(Kind::Body, "body.tiger");
    const auto& ember = LookNamed(Kind::Eyes, "eyes.ember");
    // Enough for the tiger with 50 to spare, and those 50 are too few for the ember eyes. One save
    // thus covers both the purchase and the refusal.
    Menu m(1280, 720, {{GameManager::kCurrencyKey, int(tiger.price + 50)}});
    engine::SceneObject* hero = m.e.Find("menuFighter");
    const auto jacket = Jacket(hero);
    // Copied before the first preview, because the material changes under the same pointer. It is
    // compared when body.blue is worn again.
    const engine::Color own = jacket->color();
    m.Click("fighterButton");
    ASSERT_TRUE(m.Shown("shopPanel"));
    EXPECT_EQ(m.TextOf("shopCoinsText"), std::to_string(tiger.price + 50) + " $");

    m.Click(tiger.id);
    EXPECT_EQ(jacket->mainTexture(), content::Textures::Outfit(tiger)) << "shown on the menu's fighter";
    EXPECT_EQ(m.TextOf("shopActionButtonCaption"), "BUY " + std::to_string(tiger.price) + " $");
    EXPECT_FALSE(FighterShop::Owned(tiger)) << "a preview buys nothing";
    m.Click("shopActionButton");
    EXPECT_EQ(m.e.store().GetInt(GameManager::kCurrencyKey), 50);
    EXPECT_EQ(m.e.store().GetInt(FighterShop::OwnedKey(tiger)), 1);
    EXPECT_EQ(FighterShop::Worn(Kind::Body), tiger.index);
    EXPECT_EQ(m.TextOf((tiger.id + ".price").c_str()), "WORN");
    // Opening the shop and buying each send an event; choosing a look to preview sends none.
    EXPECT_EQ(m.DesignEvents(), (std::vector<std::string>{"fighterButton", "shop:buy:body.tiger"}));
    EXPECT_EQ(m.TextOf("coinsText"), "50 $") << "the menu's coins follow at once";

    m.Click(ember.id);
    EXPECT_EQ(EyesOf(hero)->GetColor("_EmissionColor"), ember.color);
    m.Click("shopActionButton");
    EXPECT_EQ(m.TextOf("shopMessageText"),
              "Not enough coins: " + std::to_string(ember.price - 50) + " $ more to go");
    EXPECT_EQ(m.e.store().GetInt(GameManager::kCurrencyKey), 50);
    // HasKey and not GetInt, since a refused purchase must leave no entry at all, not even one
    // holding 0.
    EXPECT_FALSE(m.e.store().HasKey(FighterShop::OwnedKey(ember)));
    EXPECT_EQ(m.DesignEvents().size(), 2u) << "no event for a purchase refused";

    // An owned look is worn again without paying.
    m.Click("body.blue");
    EXPECT_EQ(m.TextOf("shopActionButtonCaption"), "WEAR");
    m.Click("shopActionButton");
    EXPECT_EQ(FighterShop::Worn(Kind::Body), 0);
    EXPECT_EQ(jacket->color(), own);
    m.Click(tiger.id);
    m.Click("shopActionButton");
    // The tiger was put on a second time here, and the balance is still what was left after its
    // purchase.
    EXPECT_EQ(m.e.store().GetInt(GameManager::kCurrencyKey), 50);

    // Closing takes the unbought glow off and shows the coins left.
    m.Key("escape");
    EXPECT_FALSE(m.Shown("shopPanel"));
    // The ember glow was only a preview, so closing returns the eyes to the worn first look, which
    // is black, while the paid tiger jacket stays on.
    EXPECT_EQ(EyesOf(hero)->GetColor("_EmissionColor"), engine::Color::black());
    EXPECT_EQ(jacket->mainTexture(), content::Textures::Outfit(tiger));
    EXPECT_EQ(m.TextOf("coinsText"), "50 $");
}

TEST(FighterShop, APurchaseTheSaveCannotTakeIsSaidAndTakesNothing) {
    const auto& gi = LookNamed(Kind::Body, "body.gi");
    std::string dir = (std::filesystem::temp_directory_path() / "rumbo-shop-XXXXXX").string();
    // mkdtemp writes the final name over the six X characters, so it needs the string's own
    // writable buffer, and dir holds the real path afterwards.
    ASSERT_NE(mkdtemp(dir.data()), nullptr);
    const std::filesystem::path file = std::filesystem::path(dir) / "save.db";
    {
        // The inner scope destroys the engine and its open store before the directory is removed.
        Menu m(1280, 720);
        // The store is swapped after the menu has started, so the coins are written to the new
        // one, and before the lock below is taken, which would otherwise block that write too.
        m.e.SetStore(std::make_unique<engine::PersistentStore>(file));
        m.e.store().SetInt(GameManager::kCurrencyKey, 400);
        m.Click("fighterButton");
        m.Click(gi.id);
        // Another program holds the save's write lock.
        sqlite3* other = nullptr;
        ASSERT_EQ(sqlite3_open(file.c_str(), &other), SQLITE_OK);
        // BEGIN IMMEDIATE takes SQLite's write lock at once without changing anything, so the
        // shop's write fails while the file remains readable and intact.
        ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
        m.Click("shopActionButton");
        EXPECT_EQ(m.TextOf("shopMessageText"), "Could not save the purchase, nothing was spent: try again");
        EXPECT_EQ(m.TextOf("shopCoinsText"), "400 $");
        EXPECT_FALSE(FighterShop::Owned(gi));
        EXPECT_EQ(m.DesignEvents(), (std::vector<std::string>{"fighterButton"}));
        // Once the lock is released, the same button in the same open shop must succeed: the
        // refusal may leave nothing behind that blocks a second try.
        sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr);
        sqlite3_close(other);
        m.Click("shopActionButton");
        EXPECT_TRUE(FighterShop::Owned(gi));
        EXPECT_EQ(m.TextOf("shopCoinsText"), std::to_string(400 - gi.price) + " $");
    }
    std::filesystem::remove_all(dir);
}

TEST(FighterShop, KeysOpenChooseBuyAndClose) {
    const auto& ice = LookNamed(Kind::Eyes, "eyes.ice");
    // Exactly the price, the edge case: a balance equal to the price must be enough, and it leaves
    // 0.
    Menu m(720, 1280, {{GameManager::kCurrencyKey, int(ice.price)}});
    m.Key("f");
    ASSERT_TRUE(m.Shown("shopPanel"));
    m.Key("downArrow"); // the glow row
    m.Key("rightArrow");
    EXPECT_EQ(m.TextOf("shopLookText"), ice.name + "  " + std::to_string(ice.price) + " $");
    m.Key("enter");
    EXPECT_EQ(FighterShop::Worn(Kind::Eyes), ice.index);
    EXPECT_EQ(m.e.store().GetInt(GameManager::kCurrencyKey), 0);
    m.Key("leftArrow");
    m.Key("leftArrow"); // held at the row's start
    // The first look is free, so the line shows its name alone, without the price that followed
    // the ice glow before it was bought.
    EXPECT_EQ(m.TextOf("shopLookText"), FighterShop::Looks(Kind::Eyes).front().name);
    m.Key("escape");
    EXPECT_FALSE(m.Shown("shopPanel"));
    EXPECT_FALSE(m.Shown("quitPanel")) << "Escape leaves the shop, not the game";
    // The selection was last on the first glow, so this also shows that closing restores the worn
    // look and not the one being looked at.
    EXPECT_EQ(EyesOf(m.e.Find("menuFighter"))->GetColor("_EmissionColor"), ice.color)
        << "the bought glow stays";
}

TEST(FighterShop, TheFightWearsTheLookBoughtAndAFreshSaveTheFighterAsBuilt) {
    const auto& gold = LookNamed(Kind::Body, "body.gold");
    const auto& ruby = LookNamed(Kind::Eyes, "eyes.ruby");
    {
        FightLevel fresh("Environment1");
        const auto jacket = Jacket(fresh.player());
        EXPECT_EQ(jacket->color(), engine::Color(0.12f, 0.3f, 0.78f));
        EXPECT_EQ(jacket->mainTexture(), content::Textures::White());
        // A fresh save must leave the eye material without the property altogether; a glow set to
        // black would not pass.
        EXPECT_FALSE(EyesOf(fresh.player())->HasProperty("_EmissionColor"));
    }
    {
        // A look is worn only when both entries are there: the owned key for the look and the worn
        // index for its kind.
        FightLevel dressed("Environment2", 3,
                           {{FighterShop::OwnedKey(gold), 1},
                            {FighterShop::OwnedKey(ruby), 1},
                            {FighterShop::kWornBodyKey, gold.index},
                            {FighterShop::kWornEyesKey, ruby.index}});
        EXPECT_EQ(Jacket(dressed.player())->mainTexture(), content::Textures::Outfit(gold));
        EXPECT_EQ(EyesOf(dressed.player())->GetColor("_EmissionColor"), ruby.color);
    }
    // A worn look the save does not own (edited, or from a list that changed) is not worn.
    FightLevel edited("Environment3", 3,
                      {{FighterShop::kWornBodyKey, gold.index}, {FighterShop::kWornEyesKey, 99}});
    // Gold is a real look but has no owned key here, so the jacket falls back to the plain
    // texture. The eye index 99 likewise falls back to 0.
    EXPECT_EQ(Jacket(edited.player())->mainTexture(), content::Textures::White());
    EXPECT_EQ(FighterShop::Worn(Kind::Eyes), 0);
}

TEST(FighterShop, EveryLookHasItsOwnIdAndOnlyTheFirstOfAKindIsFree) {
    // One set for both kinds, so a body and a glow cannot share an id either. Ids also name the
    // shop's buttons and the store's entries, where a duplicate would mix up two looks.
    std::set<std::string> ids;
    for (Kind kind : {Kind::Body, Kind::Eyes}) {
        const auto& looks = FighterShop::Looks(kind);
        ASSERT_GE(looks.size(), 2u);
        for (const auto& look : looks) {
            EXPECT_TRUE(ids.insert(look.id).second) << look.id;
            // Compares two truths, so it fails both ways: for a free look further down the list
            // and for a first look with a price.
            EXPECT_EQ(look.price == 0, look.index == 0) << look.id;
            // Needed beside the line above: a price of -5 at index 2 makes both of its sides false
            // and would pass there.
            EXPECT_GE(look.price, 0) << look.id;
        }
    }
}

} // namespace
} // namespace rumbo::contenttest
