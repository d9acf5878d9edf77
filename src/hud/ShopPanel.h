#pragma once
#include "engine/Component.h"
#include "engine/Ref.h"
#include "game/FighterShop.h"

#include <functional>
#include <vector>

namespace engine {
class Button;
class Image;
class SceneObject;
class Text;
} // namespace engine

namespace rumbo {
class CharacterSkinController;
}

namespace rumbo::hud {

class ShopPanel;
// Builds the panel, hidden, over the whole of `canvasRoot`; it previews the looks on `fighter`.
ShopPanel* BuildShopPanel(engine::SceneObject* canvasRoot, CharacterSkinController* fighter);

// The fighter's shop on the menu: a modal panel with a row of body colours and a row of eye
// glows (FighterShop), each with its price, and the coins owned. Choosing a look shows it on the
// menu's fighter, who stays in sight beside the card (above it on an upright screen); the action
// button buys it (its price taken in the store's transaction) or wears one already owned, and a
// look worn is worn in every fight. Closing puts back the look worn. Without a pointer: left and
// right choose in a row, up and down change rows, Enter / pad A buys or wears, Escape / pad B
// closes.
class ShopPanel : public engine::Component {
    RUMBO_COMPONENT(ShopPanel, engine::Component)
public:
    using Kind = FighterShop::Kind;
    struct Swatch {
        engine::Ref<engine::Button> button;
        engine::Ref<engine::Image> frame; // shows the choice
        engine::Ref<engine::Text> price;  // the price, or OWNED / WORN
    };
    std::vector<Swatch> body; // as FighterShop::Looks(Kind::Body)
    std::vector<Swatch> eyes;
    engine::Ref<engine::Text> coinsText;
    engine::Ref<engine::Text> nameText;    // the chosen look and its price
    engine::Ref<engine::Text> messageText; // what the last purchase came to
    engine::Ref<engine::Button> actionButton;
    engine::Ref<engine::Text> actionCaption;
    engine::Ref<engine::Button> doneButton;
    engine::Ref<CharacterSkinController> fighter;
    // After a purchase and after the panel hides (the menu shows the coins left).
    std::function<void()> onCoinsChanged;

    // Shows the panel with the worn looks chosen.
    void Open();
    // Puts the worn look back on the fighter and hides the panel.
    void Close();
    bool isOpen() const;
    // Chooses a look and shows it on the fighter.
    void Choose(Kind kind, int index);
    // Buys the chosen look, or wears it when it is owned.
    void TakeChosen();

    Kind row() const { return row_; }
    int chosen(Kind kind) const { return kind == Kind::Body ? body_ : eyes_; }

    void Update() override;

private:
    void Show();
    std::vector<Swatch>& Swatches(Kind kind) { return kind == Kind::Body ? body : eyes; }

    Kind row_ = Kind::Body;
    int body_ = 0, eyes_ = 0;
};

} // namespace rumbo::hud
