#pragma once
#include "engine/PersistentStore.h"
#include "engine/math/Color.h"

#include <cstdint>
#include <string>
#include <vector>

namespace rumbo {

// The looks the player's fighter can wear, sold for coins on the menu: body colours (textures of
// the skin component's body list) and eye glows (its glow list). The first look of each kind is
// the fighter's own, free and worn by a fresh save. Looks are only ever added at the end of a
// list: the store keeps the worn look by its place in the list.
//
// What was bought is kept per look ("Owned.<id>" = 1), what is worn per kind ("WornBody",
// "WornEyes"); a price is paid inside the store's transaction (PersistentStore::Buy).
class FighterShop {
public:
    enum class Kind { Body, Eyes };
    // How a body look's texture is drawn (content makes them).
    enum class Pattern { Own, Weave, Plain, Stripes, Camo, Shine };

    struct Look {
        Kind kind;
        int index;            // in its kind's list, and in the skin component's list of that kind
        std::string id;       // stable: the store key and the analytics event name carry it
        std::string name;     // shown
        int64_t price;        // coins
        engine::Color color;  // body: the main colour; eyes: the glow
        engine::Color accent; // body: the pattern's second colour
        Pattern pattern = Pattern::Plain;
    };

    static const std::vector<Look>& Looks(Kind kind);

    static constexpr const char* kWornBodyKey = "WornBody";
    static constexpr const char* kWornEyesKey = "WornEyes";
    static std::string OwnedKey(const Look& look) { return "Owned." + look.id; }
    // Design event sent for each purchase: "shop:buy:<id>".
    static std::string PurchaseEvent(const Look& look) { return "shop:buy:" + look.id; }

    static bool Owned(const Look& look);
    // The worn look's index; the fighter's own look when what is stored is not a look of the list
    // or not owned (an edited or older save).
    static int Worn(Kind kind);
    // Wears an owned look (false, and nothing stored, for one not owned).
    static bool Wear(const Look& look);
    // Buys `look` with the stored coins and wears it; a look already owned (bought by another game
    // on the same save, say) is worn and costs nothing. The purchase's design event is sent once
    // the purchase is stored.
    static engine::PersistentStore::Purchase Buy(const Look& look);
    // The stored coins, as the menu shows them.
    static int64_t Coins();
};

} // namespace rumbo
