/*
 * Builds the scenes around the fight in code: the splash, the main menu and a page that fires
 * advertisement and analytics calls. Each builder creates objects, adds components and hands them
 * pointers to one another, so the links between menu, panels and buttons are made here and nowhere
 * in a data file. The first scene also calls BuildSurvivors, whose objects are meant to outlast
 * it. The menu reads the level, the best gauntlet and the platform while it is being built, so
 * those are a snapshot; coins are refreshed later through a callback. Button listeners hold raw
 * pointers to components of their own scene.
 */
#include "content/FrontScenes.h"

#include "combat/CharacterSkinController.h"
#include "content/FighterControllers.h"
#include "content/FighterRig.h"
#include "content/MeshKit.h"
#include "content/Sounds.h"
#include "content/Textures.h"
#include "engine/ApplicationEvents.h"
#include "engine/Engine.h"
#include "engine/animation/Animator.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderSettings.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "feedback/LoadingTip.h"
#include "feedback/SaveNotice.h"
#include "game/FighterShop.h"
#include "game/GameManager.h"
#include "game/GauntletScores.h"
#include "game/InitialLoading.h"
#include "game/LoadingInstance.h"
#include "game/LoadingScreen.h"
#include "game/MenuManager.h"
#include "game/MusicController.h"
#include "hud/MenuStage.h"
#include "hud/PlayOptionRows.h"
#include "hud/PortraitPlacement.h"
#include "hud/ScreenFrame.h"
#include "hud/SettingsPanel.h"
#include "hud/ShopPanel.h"
#include "hud/UiKit.h"
#include "monetisation/AdsOnOff.h"
#include "monetisation/Instance.h"
#include "monetisation/MX_Manager.h"
#include "monetisation/TestCalling.h"
#include "monetisation/myAdManager.h"

namespace rumbo::content {

using namespace rumbo::hud;
using namespace rumbo::feedback;

using engine::Color;
using engine::Key;
using engine::Vector2;
using engine::Vector3;

namespace {

// The camera object also carries the audio listener, so a scene built through here can hear its
// sounds without adding one. A second call in the same scene would leave it with two listeners and
// two objects tagged as the main camera.
engine::Camera* MakeCamera(engine::Scene& s, Vector3 at, Vector3 lookAt, Color background) {
    engine::SceneObject* o = s.CreateObject("Main Camera");
    o->tag = "MainCamera";
    o->transform().SetPosition(at);
    // The direction is worked out from where the object stands, so the position has to be set
    // first. In the other order the camera would aim from its old place and then be moved without
    // turning.
    o->transform().LookAt(lookAt);
    auto* cam = o->AddComponent<engine::Camera>();
    cam->backgroundColor = background;
    o->AddComponent<engine::AudioListener>();
    return cam;
}

// A directional light shines along its rotation, so no position is set; the angles are in degrees.
void MakeSun(engine::Scene& s, Vector3 euler, Color color, float intensity) {
    engine::SceneObject* o = s.CreateObject("Directional Light");
    o->transform().SetEulerAngles(euler);
    auto* l = o->AddComponent<engine::Light>();
    l->color = color;
    l->intensity = intensity;
}

} // namespace

// Everything hangs from three root objects: the locator, the music and the loading keeper. No
// camera or sky is made here, which lets the set be built beside another scene's own. There is no
// check for an earlier set, so a run should call this once.
void BuildSurvivors(engine::Scene& s) {
    // The service locator carries the switchboard, the ad manager and analytics with it.
    engine::SceneObject* locator = s.CreateObject("Instance");
    auto* inst = locator->AddComponent<Instance>();
    engine::SceneObject* switches = s.CreateObject("AdsOnOff", locator);
    // Switchboard, ad manager and analytics are children of the locator, so they share its
    // lifetime, and the locator's fields are how other code reaches them. A new service needs
    // both: the parent and the field.
    inst->ads_OnOff = switches->AddComponent<AdsOnOff>();
    inst->ads_OnOff->UseThisPlugin = true; // the switches come from the remote configuration
    engine::SceneObject* ads = s.CreateObject("myAdManager", locator);
    auto* adManager = ads->AddComponent<myAdManager>();
    // The ids are plain fields filled after AddComponent returns. Whatever the manager does while
    // it is being added cannot see them yet, so work that needs an id has to happen later.
    adManager->bannerID = "ca-app-pub-3940256099942544/6300978111";
    adManager->bigBannerID = "ca-app-pub-3940256099942544/6300978111";
    adManager->interstitialID = "ca-app-pub-3940256099942544/1033173712";
    adManager->rewardedVideoID = "ca-app-pub-3940256099942544/5224354917";
    adManager->appOpenId = "ca-app-pub-3940256099942544/3419835294";
    adManager->SetVelaGameIds("5511320", "5511321");
    inst->my_AdManager = adManager;
    inst->mx_Manager = s.CreateObject("MX_Manager", locator)->AddComponent<MX_Manager>();

    // The music plays from here for the whole run; this scene is loaded once.
    engine::SceneObject* music = s.CreateObject("MusicController");
    auto* musicSource = music->AddComponent<engine::AudioSource>();
    musicSource->clip = Sounds::Music();
    musicSource->loop = true;
    // The source does not start by itself. Clip, loop and volume are all set, and the volumes
    // applied, before MusicController is added to the same object, so that component never meets a
    // half-prepared source.
    musicSource->playOnAwake = false;
    musicSource->volume = 0.55f;
    musicSource->isMusic = true;
    MenuManager::ApplyVolumes();
    music->AddComponent<MusicController>();

    // The loading screen, on the object that survives every load.
    engine::SceneObject* keeper = s.CreateObject("LoadingInstance");
    keeper->AddComponent<LoadingInstance>();
    auto* screen = keeper->AddComponent<LoadingScreen>();
    auto* canvas = MakeCanvas(s, "LoadingCanvas", 100);
    // MakeCanvas puts the canvas in the scene, not under the keeper, so it has to be moved there.
    // Left where it was, it would go with the first scene and the loading screen would have
    // nothing to show.
    canvas->sceneObject()->SetParent(keeper, false);
    engine::Image* panel = MakePanel(canvas->sceneObject(), "loadingScreen", {0.05f, 0.06f, 0.10f, 1});
    MakeLabel(panel->sceneObject(), "loadingTitle", "RUMBO", {{0.5f, 0.62f}, {800, 160}}, 120,
              Palette::primary, true);
    // The pale back and the coloured bar have the same place and size, and the bar is made second
    // so that it lies on top. As it fills, it covers the back from one side.
    MakeImage(panel->sceneObject(), "loadingBarBack", {1, 1, 1, 0.15f}, {{0.5f, 0.35f}, {700, 28}});
    engine::Image* bar =
        MakeImage(panel->sceneObject(), "loadingBar", Palette::primary, {{0.5f, 0.35f}, {700, 28}});
    // A filled image keeps its rectangle and shows a share of it: an amount of 0.5 would draw 350
    // of the 700 units. Without this type the bar would appear complete whatever the amount.
    bar->type = engine::ImageType::Filled;
    bar->fillMethod = engine::FillMethod::Horizontal;
    bar->SetFillAmount(0);
    screen->loadingScreen = panel->sceneObject();
    screen->loadingBar = bar;
    screen->progressText =
        MakeLabel(panel->sceneObject(), "progressText", "0%", {{0.5f, 0.27f}, {300, 60}}, 40);
    engine::Text* tip = MakeCueLabel(panel->sceneObject(), "loadingTip", "", {{0.5f, 0.14f}, {1000, 60}}, 30,
                                     {1, 1, 1, 0.85f});
    // The tip component sits on the very object whose label it holds, so the two come and go
    // together and the pointer cannot outlive its text.
    tip->sceneObject()->AddComponent<LoadingTip>()->label = tip;
    // Hidden once all its children exist. LoadingScreen is on the keeper, outside this panel, so
    // it stays active and can show the panel again.
    panel->sceneObject()->SetActive(false);
}

void BuildFirstScene(engine::Scene& s) {
    // The sky is written to this scene's own settings and then to the active ones, so the splash
    // has it whether or not this scene is already the active one while it is built.
    engine::RenderSettings::For(s).skybox = engine::RenderSettings::GradientSky(
        "splashSky", {0.10f, 0.12f, 0.30f}, {0.85f, 0.45f, 0.25f}, {0.08f, 0.06f, 0.10f});
    engine::RenderSettings::Active().skybox = engine::RenderSettings::For(s).skybox;
    // Camera and target share the height 1.5, so the view is level, looking along +z from six
    // units away.
    MakeCamera(s, {0, 1.5f, -6}, {0, 1.5f, 0}, {0.08f, 0.09f, 0.16f});

    s.CreateObject("InitialLoading")->AddComponent<InitialLoading>();

    BuildSurvivors(s);
    // The splash's two seconds are time enough for a sound device to make every sound, so that
    // none waits for its samples when first played.
    auto& audio = engine::Engine::Current().GetService<engine::AudioSystem>();
    // The list decides what is prepared: a sound missing from Sounds::All() would still have to
    // wait for its samples at first use.
    for (const auto& clip : Sounds::All())
        audio.Prepare(clip);

    // The splash shown for the two seconds before the menu.
    auto* splash = MakeCanvas(s, "SplashCanvas");
    // This canvas is not put under the loading keeper, so it leaves with the first scene while the
    // survivors stay.
    MakeLabel(splash->sceneObject(), "title", "RUMBO", {{0.5f, 0.58f}, {900, 200}}, 150, Palette::primary,
              true);
    MakeLabel(splash->sceneObject(), "subtitle", "a brawler", {{0.5f, 0.42f}, {600, 60}}, 40,
              {1, 1, 1, 0.8f});
}

// MenuManager is the hub: the builder fills its fields with the buttons, sliders, labels and
// sounds it works on, and the listeners report back to it by button name. The level in the store
// counts from 0 and is shown plus one, so a fresh save reads LEVEL 1; GetInRange holds the stored
// value between 0 and kMaxCount before the addition.
void BuildMainMenu(engine::Scene& s) {
    MakeCamera(s, {0, 1.6f, -5}, {0, 1.2f, 0}, {0.2f, 0.3f, 0.5f});
    MakeSun(s, {50, -30, 0}, {1, 0.96f, 0.9f}, 1.1f);

    // The hero, grinning on a little stage beside the buttons (above them on an upright screen),
    // in the look bought in the shop.
    engine::SceneObject* showcase = s.CreateObject("menuShowcase");
    // Stage and hero are children of this one object, so moving the showcase moves both. MenuStage
    // relies on that when it is given the showcase further down.
    showcase->transform().SetPosition({3.1f, 0, 0.8f});
    engine::SceneObject* stage = s.CreateObject("menuStage", showcase);
    // Sunk below the showcase's origin, because that is where the hero's feet are.
    stage->transform().SetLocalPosition({0, -0.15f, 0});
    stage->transform().SetLocalScale({1.6f, 0.15f, 1.6f});
    auto stageMat = std::make_shared<engine::Material>("Standard", "menuStage");
    stageMat->SetColor({0.18f, 0.2f, 0.28f, 1});
    stage->AddComponent<engine::MeshRenderer>(MeshKit::Cylinder(), stageMat);
    engine::SceneObject* hero = s.CreateObject("menuFighter", showcase);
    // A turn of 180 degrees would face the camera, which looks along +z; the 20 beyond that show
    // the hero slightly from the side.
    hero->transform().SetEulerAngles({0, 200, 0});
    FighterLook look;
    look.top = {0.15f, 0.35f, 0.85f};
    look.pants = {0.1f, 0.12f, 0.25f};
    look.eyes = Textures::kHappyEyes;
    look.playerEyes = true;
    // The rig is built before the animator and the skin controller are added, so both join a body
    // that already has its parts. The colours above are the starting look, over which the shop's
    // choice is put.
    FighterRig heroRig = BuildFighterRig(hero, look);
    auto* anim = hero->AddComponent<engine::Animator>(FighterControllers::Player());
    // The controller is the one the fight uses, so the menu asks for its own state by name. The
    // name must exist in FighterControllers::Player().
    anim->Play("Happy Idle");
    auto* heroSkin = hero->AddComponent<CharacterSkinController>();
    DressFromTheShop(*heroSkin, heroRig);

    engine::SceneObject* o = s.CreateObject("MenuManager");
    auto* menu = o->AddComponent<MenuManager>();
    menu->audioSource = o->AddComponent<engine::AudioSource>();
    menu->audioSource->playOnAwake = false;
    menu->buttonClipSound = Sounds::Click();
    // The skies are handed over as a list and none is made active here, unlike in the first scene.
    menu->skyboxes = {
        engine::RenderSettings::GradientSky("menuSkyDawn", {0.36f, 0.55f, 0.90f}, {1.0f, 0.75f, 0.55f},
                                            {0.25f, 0.22f, 0.28f}),
        engine::RenderSettings::GradientSky("menuSkyDusk", {0.20f, 0.12f, 0.40f}, {0.95f, 0.45f, 0.35f},
                                            {0.12f, 0.08f, 0.14f}),
        engine::RenderSettings::GradientSky("menuSkyNight", {0.03f, 0.04f, 0.12f}, {0.20f, 0.25f, 0.50f},
                                            {0.02f, 0.02f, 0.05f}),
    };
    engine::SceneObject* bg = s.CreateObject("mainMenuBg");
    menu->mainMenuBg = bg->AddComponent<engine::AudioSource>();
    menu->mainMenuBg->clip = Sounds::MenuBackground();
    menu->mainMenuBg->loop = true;
    menu->mainMenuBg->volume = 0.6f;
    menu->mainMenuBg->isMusic = true;

    auto* canvas = MakeCanvas(s, "MenuCanvas");
    engine::SceneObject* root = canvas->sceneObject();
    engine::Text* title =
        MakeLabel(root, "title", "RUMBO", {{0.5f, 0.74f}, {900, 200}}, 150, Palette::primary, true);
    // Upright, the title and the level's number make room for the fighter between them.
    auto* titlePlace = title->sceneObject()->AddComponent<PortraitPlacement>();
    // The landscape place repeats the one given to MakeLabel, so the two must be changed together.
    // The level label below follows the same pattern, while the gauntlet button shares a constant
    // instead.
    titlePlace->landscape = {{0.5f, 0.74f}, {900, 200}};
    titlePlace->portrait = {{0.5f, 0.8f}, {900, 200}};
    menu->playButton = MakeButton(root, "playButton", "PLAY", {{0.5f, 0.42f}, {360, 110}}, Palette::primary,
                                  Key::Enter, engine::GamepadButton::South, 52);
    // The string is how ButtonClick tells the buttons apart, so it has to match what that method
    // expects; a typing slip would still compile.
    menu->playButton->onClick.AddListener([menu] { menu->ButtonClick("playButton"); });
    // The second mode, beside the first: left of it on a wide screen, under it upright.
    const Place gauntletWide{{0.22f, 0.42f}, {300, 96}};
    menu->gauntletButton = MakeButton(root, "gauntletButton", "", gauntletWide, Palette::danger, Key::G,
                                      engine::GamepadButton::West, 38);
    // A fixed caption, kept out of the trace, which follows what the level cycle decides; under it
    // the best gauntlet kept, once there is one.
    const int64_t gauntletBest = GauntletScores::Best(engine::Engine::Current().store());
    // With a best of 1200 the caption shrinks to 34 and moves up by 11, and "BEST 1200" goes 22
    // below the middle. With no score the caption stays centred at 38 and the second label is not
    // made.
    MakeCueLabel(menu->gauntletButton->sceneObject(), "gauntletButtonCaption", "GAUNTLET",
                 Place{{0.5f, 0.5f}, {300, 56}, {0, gauntletBest > 0 ? 11.0f : 0.0f}},
                 gauntletBest > 0 ? 34 : 38, Palette::text, true);
    if (gauntletBest > 0)
        MakeCueLabel(menu->gauntletButton->sceneObject(), "gauntletBestText",
                     "BEST " + std::to_string(gauntletBest), Place{{0.5f, 0.5f}, {300, 28}, {0, -22}}, 22,
                     Palette::gold, true);
    auto* gauntletPlace = menu->gauntletButton->sceneObject()->AddComponent<PortraitPlacement>();
    gauntletPlace->landscape = gauntletWide;
    gauntletPlace->portrait = Place{{0.5f, 0.333f}, {300, 80}};
    menu->gauntletButton->onClick.AddListener([menu] { menu->ButtonClick("gauntletButton"); });
    // The level the play button starts.
    engine::Text* nextLevel =
        MakeCueLabel(root, "nextLevelText",
                     "LEVEL " + std::to_string(engine::Engine::Current().store().GetInRange(
                                                   GameManager::kLevelKey, 0, GameManager::kMaxCount) +
                                               1),
                     {{0.5f, 0.545f}, {360, 50}}, 34, Palette::text, true);
    auto* nextLevelPlace = nextLevel->sceneObject()->AddComponent<PortraitPlacement>();
    nextLevelPlace->landscape = {{0.5f, 0.545f}, {360, 50}};
    nextLevelPlace->portrait = {{0.5f, 0.51f}, {360, 50}};
    // The coins keep clear of the banner that comes a second later (and of a notch).
    engine::SceneObject* frame = s.CreateObject("menuFrame", root);
    // The frame first fills the whole canvas and ScreenFrame then works on that rectangle. What
    // must keep clear of the banner or a notch has to be a child of the frame, not of the root.
    frame->AddComponent<engine::RectTransform>()->Stretch();
    frame->AddComponent<ScreenFrame>();
    // Anchored to the top right corner and placed by its centre: 140 in from the right less half
    // of the 240 width leaves a margin of 20, and 55 down less half of the 70 height leaves 20 as
    // well.
    engine::Image* coinBack =
        MakePanel(frame, "coinsBack", Palette::panel, Place{{1, 1}, {240, 70}, {-140, -55}});
    menu->coinsText = MakeLabel(coinBack->sceneObject(), "coinsText", "0 $", {{0.5f, 0.5f}, {220, 60}}, 38,
                                Palette::gold, true);

    // The fighter's shop, from a button under the fighter. Its caption, like the panel that is
    // built when first opened, stays out of the trace: a run that never shops records what it
    // did before there was a shop.
    engine::Button* shop = MakeButton(root, "fighterButton", "", {{0.5f, 0.5f}, {220, 64}}, Palette::calm,
                                      Key::F, engine::GamepadButton::RightShoulder);
    MakeCueLabel(shop->sceneObject(), "fighterButtonCaption", "FIGHTER", {{0.5f, 0.5f}, {220, 64}}, 30,
                 Palette::text, true);
    // The button's place in the middle of the screen is provisional. MenuStage gets its rectangle
    // together with the showcase, so that the button can stay under the fighter when the screen's
    // shape changes.
    auto* placement = showcase->AddComponent<MenuStage>();
    placement->showcase = showcase;
    placement->shopButton = shop->GetComponent<engine::RectTransform>();
    // The listener has to remember the panel between presses, but a lambda's copies are const and
    // may be several. The shared pointer gives them one common slot that can be filled on the
    // first press.
    auto shopPanel = std::make_shared<engine::Ref<ShopPanel>>();
    // A Ref instead of a raw pointer, because the panel may be built long after this function has
    // returned.
    engine::Ref<CharacterSkinController> skinRef(heroSkin);
    shop->onClick.AddListener([menu, root, shopPanel, skinRef] {
        menu->ButtonClick("fighterButton");
        // The first press builds the panel and hooks up the coins; later presses find the slot
        // filled and go straight to Open().
        if (!*shopPanel) {
            *shopPanel = BuildShopPanel(root, skinRef.get());
            (*shopPanel)->onCoinsChanged = [menu] {
                // The label does not follow the purse by itself, so the shop reports a change and
                // the text is written anew in the same form as its first "0 $".
                menu->coinsText->SetText(std::to_string(FighterShop::Coins()) + " $");
            };
        }
        (*shopPanel)->Open();
    });

    engine::Button* open = MakeButton(root, "settingsButton", "SETTINGS", {{0.5f, 0.25f}, {300, 80}},
                                      Palette::secondary, Key::O, engine::GamepadButton::North, 32);

    // Settings: the rows of SettingsRows(), kept in the store when the panel closes.
    SettingsPanel* settings = BuildSettingsPanel(root, Sounds::Click());
    // Unlike the shop, this panel is built at once, because the menu needs its sliders from the
    // start.
    menu->settingsPanel = settings->sceneObject();
    // The rows are taken by position: 0 is the camera's sensitivity, 1 the music, 2 the sound.
    // Reordering SettingsRows() without changing these lines would tie a slider to the wrong
    // setting, and fewer than three rows would read past the end.
    menu->cameraSensitivitySlider = settings->rows[0].slider;
    menu->musicVolumeSlider = settings->rows[1].slider;
    menu->soundVolumeSlider = settings->rows[2].slider;
    open->onClick.AddListener([menu, settings] {
        menu->ButtonClick("settingsButton");
        settings->Open();
    });

    // A desktop game can be left from its menu (Escape / pad B), after a question; a phone's is
    // left with the system's own controls.
    if (engine::Engine::Current().device.platform == engine::RuntimePlatform::LinuxPlayer) {
        // The menu and the card below share keys: Escape is bound to QUIT and CANCEL, Enter to
        // PLAY and the confirming button. Keep both sets in mind when giving a key to a new
        // button.
        engine::Button* quit = MakeButton(root, "quitButton", "QUIT", {{0.5f, 0.11f}, {220, 64}},
                                          Palette::panel, Key::Escape, engine::GamepadButton::East, 28);
        // Named apart (not a structured binding): lambdas capture it, which Clang 14 refuses.
        auto modal = MakeModalCard(root, "quitPanel", "Quit Rumbo?", {560, 260});
        // The panel is what gets shown and hidden as a whole; the card inside it is the parent of
        // the two answers, so their places are measured from the card.
        engine::SceneObject* confirm = modal.panel;
        engine::SceneObject* card = modal.card;
        // The two answers mirror each other around the card's middle. Each is 220 wide and 130 off
        // centre, so this one spans -240 to -20 and the other 20 to 240: a gap of 40 between them
        // and 40 to either edge of the 560 wide card.
        engine::Button* yes =
            MakeButton(card, "quitConfirmButton", "QUIT", {{0.5f, 0}, {220, 76}, {-130, 70}}, Palette::danger,
                       Key::Enter, engine::GamepadButton::South, 32);
        engine::Button* no = MakeButton(card, "quitCancelButton", "CANCEL", {{0.5f, 0}, {220, 76}, {130, 70}},
                                        Palette::secondary, Key::Escape, engine::GamepadButton::East, 32);
        quit->onClick.AddListener([menu, confirm] {
            menu->ButtonClick("quitButton");
            confirm->SetActive(true);
        });
        no->onClick.AddListener([confirm] { confirm->SetActive(false); });
        yes->onClick.AddListener(
            [] { engine::Engine::Current().GetService<engine::ApplicationEvents>().RequestQuit(); });
        confirm->SetActive(false);
    }
    SaveNotice::Make(root, 24);
}

void BuildAdTestScene(engine::Scene& s) {
    MakeCamera(s, {0, 1.5f, -6}, {0, 1.5f, 0}, {0.15f, 0.15f, 0.18f});
    engine::SceneObject* o = s.CreateObject("TestCalling");
    auto* calls = o->AddComponent<TestCalling>();
    auto* canvas = MakeCanvas(s, "AdTestCanvas");
    engine::SceneObject* root = canvas->sceneObject();
    MakeLabel(root, "title", "Advertisement test", {{0.5f, 0.92f}, {900, 80}}, 50, Palette::text, true);
    // One button of the page: its object's name, the text on it and what a press runs.
    struct Entry {
        const char* name;
        const char* caption;
        std::function<void()> call;
    };
    // The order of this list is the order on the screen, left to right and then down, so a new
    // call belongs beside its kind.
    const std::vector<Entry> entries = {
        {"showBannerButton", "Show banner", [calls] { calls->showBanner(); }},
        {"hideBannerButton", "Hide banner", [calls] { calls->hideBanner(); }},
        {"showBigBannerButton", "Show big banner", [calls] { calls->showBigBanner(); }},
        {"hideBigBannerButton", "Hide big banner", [calls] { calls->hideBigBanner(); }},
        {"interstitialButton", "Interstitial", [calls] { calls->ShowBothInterstitial(); }},
        {"rewardedButton", "Rewarded", [calls] { calls->showRewardVideo(); }},
        {"appOpenButton", "App open", [calls] { calls->ShowAppOpen(); }},
        {"designEventButton", "Design event", [calls] { calls->ClickButton("designEventButton"); }},
        {"levelStartButton", "Level start", [calls] { calls->LevelStart(0); }},
        {"levelWinButton", "Level win", [calls] { calls->LevelWin(0); }},
        {"levelFailButton", "Level fail", [calls] { calls->LevelFail(0); }},
    };
    // Even entries go left and odd ones right, and the whole-number i / 2 gives both of a pair the
    // same row. Entry 5 lands at column 0.7, row 0.78 - 2 * 0.13 = 0.52; the last, entry 10,
    // stands alone at 0.3, 0.13. There is room for a twelfth beside it, but a thirteenth would sit
    // on the bottom edge at 0.
    for (size_t i = 0; i < entries.size(); ++i) {
        float col = i % 2 == 0 ? 0.3f : 0.7f;
        float row = 0.78f - static_cast<float>(i / 2) * 0.13f;
        // No key or pad button is given, so these are pressed by pointer or touch.
        engine::Button* b = MakeButton(root, entries[i].name, entries[i].caption, {{col, row}, {420, 72}},
                                       Palette::secondary, std::nullopt, std::nullopt, 30);
        b->onClick.AddListener(entries[i].call);
    }
}

} // namespace rumbo::content
