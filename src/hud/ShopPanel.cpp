/*
 * Turns swatch clicks, arrow keys and pad presses into one pending choice per row, kept apart from
 * what FighterShop reports as owned or worn. BuildShopPanel creates the hidden card and wires its
 * buttons; Open loads the worn looks as choices, Choose changes one, and TakeChosen wears or buys
 * it. All three end in Show, which redraws the swatches, captions and coins from FighterShop and
 * dresses the fighter in the pending pair. Close dresses the fighter from FighterShop again, so a
 * look that was only tried on comes off.
 */
#include "hud/ShopPanel.h"

#include "combat/CharacterSkinController.h"
#include "engine/Engine.h"
#include "engine/input/InputDevices.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "hud/PortraitPlacement.h"
#include "hud/UiKit.h"

#include <algorithm>

namespace rumbo::hud {

using engine::GamepadButton;
using engine::Key;
using Purchase = engine::PersistentStore::Purchase;

namespace {

// Reference units. The card keeps beside the fighter on a wide screen (the fighter stands at the
// right) and under it on an upright one; it fits the shortest canvas (21:9) under its banner.
constexpr engine::Vector2 kCard{800, 540};
constexpr float kSwatch = 64;
// Neighbouring swatches are 16 units apart, and their 76-unit frames (kSwatch + 12) still clear
// each other by 4.
constexpr float kPitch = 80;
constexpr float kBodyRowY = -160; // from the card's top
// 138 below the body row: the body prices sit 50 under their row and the eye heading 50 above its
// own, which leaves 38 between those two lines.
constexpr float kEyesRowY = -298;
constexpr engine::Color kInk{0.06f, 0.05f, 0.09f, 1};
// Face of the eye swatch at index 0, used in place of that look's own colour.
constexpr engine::Color kNoGlow{0.32f, 0.32f, 0.38f, 1};

bool Pressed(const engine::InputDevices& d, Key k, GamepadButton b) {
    return d.GetKeyDown(k) || d.GetGamepadButtonDown(b);
}

// Formats an amount, so 250 reads "250 $"; the balance itself comes from FighterShop::Coins().
std::string Coins(int64_t n) {
    return std::to_string(n) + " $";
}

} // namespace

void ShopPanel::Open() {
    // Show reads the row and both choices, so they are set first; whatever was pending at an
    // earlier visit is dropped.
    row_ = Kind::Body;
    body_ = FighterShop::Worn(Kind::Body);
    eyes_ = FighterShop::Worn(Kind::Eyes);
    if (messageText) messageText->SetText("");
    sceneObject()->SetActive(true);
    Show();
}

void ShopPanel::Close() {
    // A second Close must not dress the fighter or report the coins again.
    if (!isOpen()) return;
    // Reads the worn looks from FighterShop, not body_ and eyes_, which may hold looks that were
    // never bought.
    if (fighter) fighter->Wear(FighterShop::Worn(Kind::Body), FighterShop::Worn(Kind::Eyes));
    sceneObject()->SetActive(false);
    if (onCoinsChanged) onCoinsChanged();
}

bool ShopPanel::isOpen() const {
    return sceneObject()->activeInHierarchy();
}

// Makes `kind` the active row as well, so a click on a swatch moves the keyboard's row with it.
// The index stops at the ends instead of wrapping: with 8 looks, stepping right from 7 asks for 8
// and stays at 7. Each kind needs at least one look, since std::clamp requires its upper bound not
// to be below the lower.
void ShopPanel::Choose(Kind kind, int index) {
    const int count = static_cast<int>(FighterShop::Looks(kind).size());
    row_ = kind;
    (kind == Kind::Body ? body_ : eyes_) = std::clamp(index, 0, count - 1);
    if (messageText) messageText->SetText("");
    Show();
}

void ShopPanel::TakeChosen() {
    const FighterShop::Look& look = FighterShop::Looks(row_)[static_cast<size_t>(chosen(row_))];
    // An owned look returns here, so it never reaches Buy and no coins message is written for it.
    if (FighterShop::Owned(look)) {
        FighterShop::Wear(look);
        Show();
        return;
    }
    const Purchase result = FighterShop::Buy(look);
    std::string message;
    switch (result) {
    case Purchase::Bought:
        message = look.name + " is yours: worn in every fight";
        break;
    case Purchase::AlreadyOwned:
        message = look.name + " was bought already: now worn";
        break;
    case Purchase::NotEnough: {
        // A price of 300 against 220 coins gives 80. The floor of 1 keeps the message sensible if
        // the balance read here already covers the price.
        const int64_t missing = std::max<int64_t>(look.price - FighterShop::Coins(), 1);
        message = "Not enough coins: " + Coins(missing) + " more to go";
        break;
    }
    case Purchase::NotSaved:
        message = "Could not save the purchase, nothing was spent: try again";
        break;
    }
    if (messageText) {
        messageText->SetText(message);
        messageText->color =
            result == Purchase::Bought || result == Purchase::AlreadyOwned ? Palette::gold : Palette::danger;
    }
    // Ownership, worn look and balance may all have changed, so everything is read again before
    // the callback runs.
    Show();
    // AlreadyOwned is coloured as a success too, but only a new purchase is reported here.
    if (result == Purchase::Bought && onCoinsChanged) onCoinsChanged();
}

// The single place where the widgets catch up with the shop. A swatch's position in its list is
// compared with the chosen and worn indices, while clicks and layout use look.index, so each
// look's index must equal its position in FighterShop::Looks.
void ShopPanel::Show() {
    const int wornBody = FighterShop::Worn(Kind::Body), wornEyes = FighterShop::Worn(Kind::Eyes);
    for (Kind kind : {Kind::Body, Kind::Eyes}) {
        const auto& looks = FighterShop::Looks(kind);
        auto& swatches = Swatches(kind);
        const int worn = kind == Kind::Body ? wornBody : wornEyes;
        for (size_t i = 0; i < swatches.size() && i < looks.size(); ++i) {
            const Swatch& s = swatches[i];
            const bool picked = static_cast<int>(i) == chosen(kind);
            // Both rows keep their choice marked: full strength in the active row, 0.35 in the
            // other, and invisible on swatches not chosen.
            if (s.frame) s.frame->SetAlpha(!picked ? 0 : kind == row_ ? 1 : 0.35f);
            if (!s.price) continue;
            const bool owned = FighterShop::Owned(looks[i]);
            // Worn is tested before owned, so the worn look doesn't read as merely OWNED.
            s.price->SetText(static_cast<int>(i) == worn ? "WORN" : owned ? "OWNED" : Coins(looks[i].price));
            s.price->color = static_cast<int>(i) == worn ? Palette::gold : Palette::text;
        }
    }
    const FighterShop::Look& look = FighterShop::Looks(row_)[static_cast<size_t>(chosen(row_))];
    const bool owned = FighterShop::Owned(look);
    const bool worn = look.index == (row_ == Kind::Body ? wornBody : wornEyes);
    if (nameText) nameText->SetText(owned ? look.name : look.name + "  " + Coins(look.price));
    if (actionCaption) actionCaption->SetText(worn ? "WORN" : owned ? "WEAR" : "BUY " + Coins(look.price));
    // Nothing is left to do for a look already worn, so the button rests until another is chosen.
    if (actionButton) actionButton->interactable = !worn;
    if (coinsText) coinsText->SetText(Coins(FighterShop::Coins()));
    // Previews the choices of both rows together, bought or not.
    if (fighter) fighter->Wear(body_, eyes_);
}

void ShopPanel::Update() {
    // Keys and pad without a pointer; the modal panel keeps them from the menu behind.
    const auto& d = engine::Engine::Current().GetService<engine::InputDevices>();
    // Passing the row's current choice changes only the active row (and clears the message).
    if (Pressed(d, Key::UpArrow, GamepadButton::DpadUp)) Choose(Kind::Body, body_);
    if (Pressed(d, Key::DownArrow, GamepadButton::DpadDown)) Choose(Kind::Eyes, eyes_);
    // Right wins when both directions are pressed in the same frame.
    const int step = Pressed(d, Key::RightArrow, GamepadButton::DpadRight) ? 1
                     : Pressed(d, Key::LeftArrow, GamepadButton::DpadLeft) ? -1
                                                                           : 0;
    // Runs after the row change, so up and right pressed together step within the body row.
    if (step) Choose(row_, chosen(row_) + step);
}

ShopPanel* BuildShopPanel(engine::SceneObject* canvasRoot, CharacterSkinController* fighter) {
    // A light backdrop: the fighter behind it shows what is chosen.
    auto [root, card] =
        MakeModalCard(canvasRoot, "shopPanel", "FIGHTER", kCard, Palette::text, {0, 0, 0, 0.3f});
    auto* panel = root->AddComponent<ShopPanel>();
    panel->fighter = fighter;
    auto* place = card->AddComponent<PortraitPlacement>();
    place->landscape = {{0.5f, 0.5f}, kCard, {-180, 0}};
    // On an upright screen the card hangs from the bottom edge: 540 / 2 + 80 = 350 up to its
    // centre, leaving 80 below it.
    place->portrait = {{0.5f, 0}, {700, kCard.y}, {0, kCard.y / 2 + 80}};

    panel->coinsText =
        MakeLabel(card, "shopCoinsText", "0 $", {{1, 1}, {200, 50}, {-110, -58}}, 34, Palette::gold, true);
    panel->coinsText->alignment = engine::TextAnchor::MiddleRight;
    // The listeners capture this reference by value and test it before each use, rather than
    // holding the raw pointer.
    engine::Ref<ShopPanel> self(panel);
    for (ShopPanel::Kind kind : {ShopPanel::Kind::Body, ShopPanel::Kind::Eyes}) {
        const bool isBody = kind == ShopPanel::Kind::Body;
        const float y = isBody ? kBodyRowY : kEyesRowY;
        engine::Text* heading =
            MakeLabel(card, isBody ? "shopBodyLabel" : "shopEyesLabel", isBody ? "BODY" : "EYE GLOW",
                      {{0, 1}, {300, 36}, {190, y + 50}}, 26, {1, 1, 1, 0.75f}, true);
        heading->alignment = engine::TextAnchor::MiddleLeft;
        const auto& looks = FighterShop::Looks(kind);
        // Centres the row on the card: 5 looks start at -160 and end at 160.
        const float left = -kPitch * static_cast<float>(looks.size() - 1) / 2;
        for (const FighterShop::Look& look : looks) {
            const std::string name = look.id;
            const engine::Vector2 at{left + kPitch * static_cast<float>(look.index), y};
            ShopPanel::Swatch s;
            // Made before the button at the same spot, and 12 units larger, so it shows as a
            // 6-unit rim around it.
            s.frame = MakeImage(card, name + ".frame", Palette::text,
                                {{0.5f, 1}, {kSwatch + 12, kSwatch + 12}, at});
            s.frame->shape = engine::ImageShape::RoundedRectangle;
            s.frame->cornerRadius = 18;
            s.frame->raycastTarget = false;
            const engine::Color face = isBody ? look.color : look.index == 0 ? kNoGlow : look.color;
            s.button = MakeButton(card, name, "", {{0.5f, 1}, {kSwatch, kSwatch}, at}, face);
            if (!isBody) s.button->GetComponent<engine::Image>()->shape = engine::ImageShape::Circle;
            // Eyes: a dark pupil inside the glow; patterned bodies: their second colour.
            const bool inner = !isBody || look.pattern == FighterShop::Pattern::Stripes ||
                               look.pattern == FighterShop::Pattern::Camo ||
                               look.pattern == FighterShop::Pattern::Shine;
            if (inner) {
                engine::Image* dot =
                    MakeImage(s.button->sceneObject(), name + ".inner", isBody ? look.accent : kInk,
                              {{0.5f, 0.5f}, {isBody ? 26.0f : 40.0f, isBody ? 26.0f : 40.0f}});
                dot->shape = engine::ImageShape::Circle;
                // The dot lies over the middle of the button and would otherwise take the clicks
                // meant for it.
                dot->raycastTarget = false;
            }
            // Left empty here; Show fills it in when the panel opens.
            s.price = MakeLabel(card, name + ".price", "", {{0.5f, 1}, {kPitch, 28}, {at.x, y - 50}}, 20);
            // Copied so that the listener doesn't refer to the loop's `look`.
            const int index = look.index;
            s.button->onClick.AddListener([self, kind, index] {
                if (self) self->Choose(kind, index);
            });
            (isBody ? panel->body : panel->eyes).push_back(s);
        }
    }
    panel->nameText = MakeLabel(card, "shopLookText", "", {{0.5f, 1}, {kCard.x - 40, 40}, {0, -392}}, 32,
                                Palette::text, true);
    panel->messageText =
        MakeLabel(card, "shopMessageText", "", {{0.5f, 1}, {kCard.x - 40, 32}, {0, -430}}, 24);
    // The caption must not be empty: MakeButton adds the caption child only for a non-empty one,
    // and the next statement takes the first child as that text.
    panel->actionButton = MakeButton(card, "shopActionButton", "BUY", {{0.5f, 0}, {260, 72}, {-140, 52}},
                                     Palette::primary, Key::Enter, GamepadButton::South, 30);
    panel->actionCaption =
        panel->actionButton->sceneObject()->children().front()->GetComponent<engine::Text>();
    panel->actionButton->onClick.AddListener([self] {
        if (self) self->TakeChosen();
    });
    panel->doneButton = MakeButton(card, "closeShopButton", "DONE", {{0.5f, 0}, {220, 72}, {140, 52}},
                                   Palette::secondary, Key::Escape, GamepadButton::East, 30);
    panel->doneButton->onClick.AddListener([self] {
        if (self) self->Close();
    });
    // Hidden only once everything is built; Open switches it on.
    root->SetActive(false);
    return panel;
}

} // namespace rumbo::hud
