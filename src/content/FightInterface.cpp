#include "content/FightInterface.h"

#include "combat/CombatScript.h"
#include "content/FightTuning.h"
#include "content/Sounds.h"
#include "engine/Engine.h"
#include "engine/audio/AudioSource.h"
#include "engine/input/PlayerInput.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Joystick.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/TouchField.h"
#include "feedback/CoinPop.h"
#include "feedback/CoinsSummary.h"
#include "feedback/ComboCounter.h"
#include "feedback/CounterReward.h"
#include "feedback/FightHints.h"
#include "feedback/InputWords.h"
#include "feedback/OffscreenArrows.h"
#include "feedback/PromptPulse.h"
#include "feedback/SaveNotice.h"
#include "feedback/TouchControlsFade.h"
#include "game/DamageScreenController.h"
#include "game/GameManager.h"
#include "game/MenuManager.h"
#include "game/PlayOptions.h"
#include "game/PlayerHealth.h"
#include "hud/PortraitPlacement.h"
#include "hud/ScreenFrame.h"
#include "hud/SettingsPanel.h"
#include "hud/StartPromptBack.h"
#include "hud/UiKit.h"
#include "player/MovementInput.h"

namespace rumbo::content {

using namespace rumbo::hud;
using namespace rumbo::feedback;

using engine::Color;
using engine::GamepadButton;
using engine::Key;
using engine::SceneObject;
using engine::Vector2;

namespace {

constexpr int kMainMenuIndex = 1;
// The counter's word: the COUNTER button's green made light enough to carry a dark edge.
constexpr Color kCounterColor{0.62f, 1.0f, 0.82f, 1};

// A layout group: stretched over its parent, draws nothing, stops no pointer.
SceneObject* Group(SceneObject* parent, const std::string& name) {
    SceneObject* o = parent->scene()->CreateObject(name, parent);
    o->AddComponent<engine::RectTransform>()->Stretch();
    return o;
}

engine::Image* Icon(SceneObject* parent, const std::string& name, const std::string& sprite, Color color,
                    Place place) {
    engine::Image* img = MakeImage(parent, name, color, place);
    img->shape = engine::ImageShape::Sprite;
    img->sprite = sprite;
    img->raycastTarget = false;
    return img;
}

// On an upright screen the element takes `portrait` instead of the place it was built with.
void Upright(SceneObject* o, Place portrait) {
    const auto* rt = o->GetComponent<engine::RectTransform>();
    auto* p = o->AddComponent<PortraitPlacement>();
    p->landscape = Place{rt->anchorMin, rt->sizeDelta, rt->anchoredPosition};
    p->portrait = portrait;
}

// The left-handed layout: the same place seen in a mirror.
Place Mirrored(Place p, bool mirror) {
    if (!mirror) return p;
    p.anchor.x = 1 - p.anchor.x;
    p.offset.x = -p.offset.x;
    return p;
}

// A sound that plays whenever its object is shown (a result panel opening).
void SoundOnShow(SceneObject* o, std::shared_ptr<const engine::AudioClip> clip) {
    auto* a = o->AddComponent<engine::AudioSource>();
    a->clip = std::move(clip);
    a->playOnAwake = true;
    a->volume = 0.8f;
}

} // namespace

FightInterface BuildFightInterface(engine::Scene& s) {
    FightInterface ui;
    const bool leftHanded = PlayOptions::LeftHanded();
    SceneObject* canvas = MakeCanvas(s, "Canvas")->sceneObject();

    // What is laid out against the screen's edges keeps inside the safe area and clear of banners.
    SceneObject* hud = Group(canvas, "hud");
    hud->AddComponent<ScreenFrame>();
    // The player controls come first (filled below), so the pause button is drawn over the camera
    // drag area and wins the pointer and its shortcuts in both layouts: the left-handed drag area
    // covers the left of the screen, where the pause button is.
    ui.playerUI = Group(hud, "playerUI");

    // ---- In-fight group: coins and the pause button.
    ui.gameplayUI = Group(hud, "gameplayUI");
    ui.coinsText = MakeLabel(ui.gameplayUI, "coinsText", "0 $", Place{{1, 1}, {220, 64}, {-130, -52}}, 44,
                             Palette::gold, true);
    ui.coinsText->alignment = engine::TextAnchor::MiddleRight;
    Upright(ui.coinsText->sceneObject(), Place{{1, 1}, {196, 64}, {-118, -52}});
    // The coin that pops at every reward.
    engine::Image* coin =
        Icon(ui.gameplayUI, "animateCoins", "coin", Palette::gold, Place{{1, 1}, {56, 56}, {-272, -52}});
    ui.animateCoins = coin->sceneObject();
    // Upright, the row is narrower: the coin closes up on its count, clear of the health bar.
    Upright(ui.animateCoins, Place{{1, 1}, {50, 50}, {-250, -52}});
    ui.animateCoins->AddComponent<CoinPop>();
    ui.pauseButton = MakeButton(ui.gameplayUI, "pauseButton", "", Place{{0, 1}, {84, 84}, {62, -78}},
                                Palette::panel, Key::Escape, GamepadButton::Start);
    Icon(ui.pauseButton->sceneObject(), "pauseButtonIcon", "pause", Palette::text,
         Place{{0.5f, 0.5f}, {44, 44}});
    ui.gameplayUI->SetActive(false);

    // ---- Player controls. The touch field goes first so every control drawn over it wins the
    // pointer; it covers the right part of the screen, where the camera thumb rests.
    {
        SceneObject* field = s.CreateObject("touch", ui.playerUI);
        auto* rt = field->AddComponent<engine::RectTransform>();
        rt->anchorMin = {leftHanded ? 0.0f : 0.42f, 0};
        rt->anchorMax = {leftHanded ? 0.58f : 1.0f, 1};
        rt->sizeDelta = {0, 0};
        ui.touch = field->AddComponent<engine::TouchField>();
    }
    {
        engine::Image* base = MakeImage(ui.playerUI, "joystick", {1, 1, 1, 0.18f},
                                        Mirrored(Place{{0, 0}, {250, 250}, {190, 185}}, leftHanded));
        base->shape = engine::ImageShape::Circle;
        Icon(base->sceneObject(), "joystickRing", "ring", {1, 1, 1, 0.45f}, Place{{0.5f, 0.5f}, {250, 250}});
        engine::Image* knob = MakeImage(base->sceneObject(), "joystickHandle", {1, 1, 1, 0.85f},
                                        Place{{0.5f, 0.5f}, {104, 104}});
        knob->shape = engine::ImageShape::Circle;
        knob->raycastTarget = false;
        ui.joystick = base->sceneObject()->AddComponent<engine::Joystick>();
        ui.joystick->handle = knob->sceneObject()->GetComponent<engine::RectTransform>();
        ui.joystick->handleRange = 0.7f;
    }
    ui.hitButton = MakeButton(ui.playerUI, "hitButton", "HIT",
                              Mirrored(Place{{1, 0}, {180, 180}, {-135, 140}}, leftHanded), Palette::danger,
                              Key::J, GamepadButton::West, 40);
    ui.hitButton->sceneObject()->GetComponent<engine::Image>()->shape = engine::ImageShape::Circle;
    ui.counterButton = MakeButton(ui.playerUI, "counterButton", "COUNTER",
                                  Mirrored(Place{{1, 0}, {140, 140}, {-330, 96}}, leftHanded), Palette::calm,
                                  Key::K, GamepadButton::East, 24);
    ui.counterButton->sceneObject()->GetComponent<engine::Image>()->shape = engine::ImageShape::Circle;
    {
        Icon(ui.playerUI, "healthIcon", "heart", Palette::danger, Place{{0, 1}, {44, 44}, {136, -78}});
        ui.healthBar = MakeSlider(ui.playerUI, "healthBar", Place{{0, 1}, {300, 26}, {320, -78}}, 0,
                                  static_cast<float>(FightTuning::kMaxHealth),
                                  static_cast<float>(FightTuning::kMaxHealth));
        Upright(ui.healthBar->sceneObject(), Place{{0, 1}, {220, 26}, {280, -78}});
        // A gauge, not a control: it neither takes nor blocks a finger.
        ui.healthBar->interactable = false;
        for (auto* img : ui.healthBar->sceneObject()->GetComponents<engine::Image>())
            img->raycastTarget = false;
        if (auto* fill = ui.healthBar->fillRect.get())
            fill->sceneObject()->GetComponent<engine::Image>()->color = {0.35f, 0.85f, 0.35f, 1};
        if (auto* handle = ui.healthBar->handleRect.get()) handle->sceneObject()->SetActive(false);
    }
    {
        // Chained blows, under the coins.
        SceneObject* comboObject = Group(ui.playerUI, "combo");
        ui.combo = comboObject->AddComponent<ComboCounter>();
        ui.combo->label = MakeCueLabel(comboObject, "comboText", "", Place{{1, 1}, {300, 80}, {-170, -140}},
                                       52, Palette::gold, true);
        // Upright, the level's number takes the row under the coins; the count goes below it.
        Upright(ui.combo->label->sceneObject(), Place{{1, 1}, {340, 80}, {-190, -230}});
        // Warned attackers out of sight: an arrow in a dark disc at the edge, pointing their way.
        auto* arrows = comboObject->AddComponent<OffscreenArrows>();
        for (int i = 0; i < 3; ++i) {
            engine::Image* disc = MakeImage(comboObject, "attackArrow" + std::to_string(i),
                                            {0.05f, 0.05f, 0.08f, 0.8f}, Place{{0, 0}, {92, 92}});
            disc->shape = engine::ImageShape::Circle;
            disc->raycastTarget = false;
            engine::Image* pointer =
                Icon(disc->sceneObject(), "attackArrowPointer" + std::to_string(i), "arrowUp",
                     FightTuning::kMarkerColor, Place{{0.5f, 0.5f}, {60, 60}});
            disc->SetEnabled(false);
            pointer->SetEnabled(false);
            arrows->arrows.emplace_back(disc);
        }
        // One hint at a time, in the band under the level's number: above the fighters' heads,
        // clear of the combo count beside it and of the thumbs at the bottom.
        engine::Image* back = MakeImage(comboObject, "hintBack", {0.05f, 0.06f, 0.1f, 0.7f},
                                        Place{{0.5f, 1}, {640, 64}, {0, -140}});
        back->shape = engine::ImageShape::RoundedRectangle;
        back->cornerRadius = 20;
        back->raycastTarget = false;
        ui.hints = comboObject->AddComponent<FightHints>();
        ui.hints->backing = back;
        ui.hints->hitButton = ui.hitButton;
        ui.hints->counterButton = ui.counterButton;
        ui.hints->label = MakeCueLabel(back->sceneObject(), "hintText", "", Place{{0.5f, 0.5f}, {620, 60}},
                                       28, Palette::text, true);
        // Upright, two lines inside the margins, under the level's number and the combo count.
        Upright(back->sceneObject(), Place{{0.5f, 1}, {620, 104}, {0, -330}});
        Upright(ui.hints->label->sceneObject(), Place{{0.5f, 0.5f}, {590, 96}});

        // A counter that worked: the word pops over the fight (and the enemy flashes, a chime).
        ui.counterReward = comboObject->AddComponent<CounterReward>();
        ui.counterReward->label = MakeCueLabel(comboObject, "counterRewardText", "COUNTER!",
                                               Place{{0.5f, 0.66f}, {520, 100}}, 64, kCounterColor, true);
        ui.counterReward->sound = comboObject->AddComponent<engine::AudioSource>();
        ui.counterReward->sound->clip = Sounds::Counter();
        ui.counterReward->sound->playOnAwake = false;
        ui.counterReward->sound->volume = 0.8f;
    }
    // For fingers only: faded out while keys or a pad play; HIT and COUNTER, whose badges name
    // their keys, only once the player has countered (the last of their lessons).
    auto* fade = ui.playerUI->AddComponent<TouchControlsFade>();
    fade->groups.emplace_back(ui.joystick->sceneObject()->AddComponent<engine::CanvasGroup>());
    for (SceneObject* o : {ui.hitButton->sceneObject(), ui.counterButton->sceneObject()})
        fade->lessons.emplace_back(o->AddComponent<engine::CanvasGroup>());
    fade->lessonKey = FightHints::kCounterKey;
    ui.playerUI->SetActive(false);

    // ---- The red flash of a blow, over the controls, under the panels.
    engine::Image* overlay = MakePanel(canvas, "damageScreen", {0.85f, 0.04f, 0.04f, 0});
    overlay->shape = engine::ImageShape::Sprite;
    overlay->sprite = "vignette";
    overlay->raycastTarget = false;
    ui.damageScreen = overlay->sceneObject()->AddComponent<DamageScreenController>();
    ui.damageScreen->fadeSpeed = FightTuning::kFadeSpeed;

    ui.levelText = MakeLabel(hud, "levelText", "LEVEL 1", Place{{0.5f, 1}, {320, 70}, {0, -52}}, 48,
                             Palette::text, true);
    Upright(ui.levelText->sceneObject(), Place{{0.5f, 1}, {320, 60}, {0, -150}});

    // ---- Start prompt: a touch anywhere starts the fight; Enter, Space or gamepad A on a desktop.
    ui.startButton = MakeButton(hud, "gameStartText", "TOUCH TO START", Place{{0.5f, 0.16f}, {560, 96}},
                                {0.07f, 0.08f, 0.13f, 0.72f}, Key::Enter, GamepadButton::South, 42);
    ui.startButton->moreKeys = {Key::Space};
    ui.gameStartText = ui.startButton->sceneObject();
    ui.gameStartText->AddComponent<PromptPulse>();
    {
        auto* words = ui.gameStartText->AddComponent<InputWords>();
        words->label = ui.gameStartText->GetComponentInChildren<engine::Text>();
        words->button = ui.startButton;
        words->touch = "TOUCH TO START";
        words->keys = "PRESS {} TO START";
        words->capitals = true;
    }
    // Where the pause button will be: back to the menu before the fight starts.
    ui.startMenuButton = MakeButton(hud, "startMenuButton", "MENU", Place{{0, 1}, {170, 72}, {104, -78}},
                                    Palette::panel, Key::Escape, GamepadButton::East, 30);
    ui.startMenuButton->sceneObject()->AddComponent<StartPromptBack>();

    // ---- Pause panel: back to the fight (Escape / B, or Start again), the settings, the level
    // again, the menu.
    {
        auto [panel, card] = MakeModalCard(canvas, "pauseUI", "PAUSED", {520, 470});
        ui.pauseUI = panel;
        ui.resumeButton = MakeButton(card, "resumeButton", "RESUME", Place{{0.5f, 1}, {340, 84}, {0, -150}},
                                     Palette::primary, Key::Escape, GamepadButton::East);
        ui.resumeButton->moreGamepadButtons = {GamepadButton::Start};
        ui.pauseSettingsButton =
            MakeButton(card, "pauseSettingsButton", "SETTINGS", Place{{0.5f, 1}, {340, 72}, {0, -244}},
                       Palette::secondary, Key::O, GamepadButton::North, 30);
        ui.restartButton =
            MakeButton(card, "restartButton", "RESTART", Place{{0.5f, 1}, {340, 72}, {0, -328}},
                       Palette::secondary, Key::R, GamepadButton::West, 30);
        ui.pauseMenuButton =
            MakeButton(card, "pauseMenuButton", "MENU", Place{{0.5f, 1}, {340, 72}, {0, -412}},
                       Palette::panel, Key::M, GamepadButton::Select, 30);
    }
    ui.pauseUI->SetActive(false);

    // ---- Result panels: the way on (Enter / A), the menu (Escape / B, back).
    {
        auto [panel, card] = MakeModalCard(canvas, "levelCompletePanel", "LEVEL COMPLETE", {560, 400},
                                           Palette::gold, {0, 0, 0, 0.45f});
        ui.levelCompletePanel = panel;
        SoundOnShow(ui.levelCompletePanel, Sounds::Win());
        MakeLabel(card, "levelCompleteCoins", "+0 $", Place{{0.5f, 0.5f}, {400, 60}, {0, 50}}, 40,
                  Palette::gold, true)
            ->sceneObject()
            ->AddComponent<CoinsSummary>();
        ui.nextButton = MakeButton(card, "nextButton", "NEXT", Place{{0.5f, 0.5f}, {340, 90}, {0, -45}},
                                   Palette::primary, Key::Enter, GamepadButton::South);
        ui.completeMenuButton =
            MakeButton(card, "completeMenuButton", "MENU", Place{{0.5f, 0.5f}, {340, 76}, {0, -145}},
                       Palette::secondary, Key::Escape, GamepadButton::East);
    }
    ui.levelCompletePanel->SetActive(false);

    {
        auto [panel, card] = MakeModalCard(canvas, "levelFailedPanel", "LEVEL FAILED", {560, 400},
                                           Palette::danger, {0.2f, 0, 0, 0.5f});
        ui.levelFailedPanel = panel;
        SoundOnShow(ui.levelFailedPanel, Sounds::Loss());
        // The tip names the cue the fight shows (the "!") and the control at hand.
        constexpr const char* kTouchTip = "See a \"!\"? Press COUNTER!";
        engine::Text* tip =
            MakeLabel(card, "levelFailedHint", kTouchTip, Place{{0.5f, 0.5f}, {520, 50}, {0, 50}}, 28);
        auto* words = tip->sceneObject()->AddComponent<InputWords>();
        words->label = tip;
        words->button = ui.counterButton;
        words->touch = kTouchTip;
        words->keys = "See a \"!\"? Press {} to COUNTER!";
        ui.retryButton = MakeButton(card, "retryButton", "RETRY", Place{{0.5f, 0.5f}, {340, 90}, {0, -45}},
                                    Palette::primary, Key::Enter, GamepadButton::South);
        ui.failedMenuButton =
            MakeButton(card, "failedMenuButton", "MENU", Place{{0.5f, 0.5f}, {340, 76}, {0, -145}},
                       Palette::secondary, Key::Escape, GamepadButton::East);
    }
    ui.levelFailedPanel->SetActive(false);

    // Over the pause panel when opened from it.
    ui.settings = BuildSettingsPanel(canvas, Sounds::Click());

    // Last, so it shows over the result panels too: progress is saved as they appear.
    SaveNotice::Make(canvas, 104);
    return ui;
}

void BindFightCues(const FightInterface& ui, CombatScript* combat, PlayerHealth* health,
                   MovementInput* movement) {
    if (ui.combo) {
        ui.combo->combat = combat;
        ui.combo->health = health;
    }
    if (ui.hints) {
        ui.hints->combat = combat;
        ui.hints->health = health;
        ui.hints->movement = movement;
    }
    if (ui.counterReward) ui.counterReward->combat = combat;
}

void WireFightInterface(const FightInterface& ui, GameManager* game, PlayerHealth* health,
                        engine::PlayerInput* input) {
    engine::Ref<GameManager> gm(game);
    engine::Ref<PlayerHealth> hp(health);
    engine::Ref<engine::PlayerInput> actions(input);
    engine::Ref<engine::Button> pause(ui.pauseButton), hit(ui.hitButton), counter(ui.counterButton);

    ui.startButton->onClick.AddListener([gm] {
        if (gm && !gm->hasStarted()) gm->PlayGame();
    });
    ui.startMenuButton->sceneObject()->GetComponent<StartPromptBack>()->game = gm;
    ui.pauseButton->onClick.AddListener([gm, pause, hit, counter, actions] {
        if (!gm) return;
        gm->ButtonClick();
        gm->GamePause();
        // The resume button takes the same shortcut; only one of the two is on screen at a time.
        if (pause) pause->sceneObject()->SetActive(false);
        if (hit) hit->interactable = false;
        if (counter) counter->interactable = false;
        if (actions) actions->SetEnabled(false);
    });
    ui.resumeButton->onClick.AddListener([gm, pause, hit, counter, actions, hp] {
        if (!gm) return;
        gm->ButtonClick();
        gm->SetupResumeGame();
        if (pause) pause->sceneObject()->SetActive(true);
        if (hit) hit->interactable = true;
        if (counter) counter->interactable = true;
        if (actions && !(hp && hp->IsDead())) actions->SetEnabled(true);
    });
    ui.pauseSettingsButton->onClick.AddListener([gm, settings = engine::Ref<SettingsPanel>(ui.settings)] {
        if (!gm || !settings) return;
        gm->ButtonClick();
        settings->Open();
    });
    // A new camera speed counts from the next drag.
    ui.settings->onClosed = [gm] {
        if (gm && gm->movementInput) {
            gm->movementInput->touchSpeed = FightTuning::kTouchSpeed * MenuManager::CameraSensitivity();
            gm->movementInput->dragSpeed = FightTuning::kDragSpeed * MenuManager::CameraSensitivity();
        }
    };
    ui.restartButton->onClick.AddListener([gm] {
        if (!gm) return;
        gm->ButtonClick();
        gm->RetryLevel();
    });
    auto toMenu = [gm] {
        if (!gm) return;
        gm->ButtonClick();
        gm->LoadScene(kMainMenuIndex);
    };
    ui.pauseMenuButton->onClick.AddListener(toMenu);
    ui.startMenuButton->onClick.AddListener([gm, toMenu] {
        if (gm && !gm->hasStarted()) toMenu();
    });
    ui.completeMenuButton->onClick.AddListener(toMenu);
    ui.failedMenuButton->onClick.AddListener(toMenu);
    ui.nextButton->onClick.AddListener([gm] {
        if (!gm) return;
        gm->ButtonClick();
        gm->SetupNextLevel();
    });
    ui.retryButton->onClick.AddListener([gm] {
        if (!gm) return;
        gm->ButtonClick();
        gm->RetryLevel();
    });
}

} // namespace rumbo::content
