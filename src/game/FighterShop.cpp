/*
 * Holds the fixed catalogue of looks and keeps what is owned and worn in the persistent store.
 * Looks builds the lists, and the other methods take a look from them or an index into them.
 * Buying goes through the store's purchase call and then Wear, which checks ownership again before
 * it writes. The class has no state of its own besides the catalogue, so each question about
 * owning, wearing or coins is answered from the store.
 */
#include "game/FighterShop.h"

#include "engine/Engine.h"
#include "engine/Log.h"
#include "game/GameManager.h"
#include "monetisation/Instance.h"
#include "monetisation/MX_Manager.h"

namespace rumbo {

namespace {

using Kind = FighterShop::Kind;
using Pattern = FighterShop::Pattern;

// A kind's looks numbered in the order listed.
struct Entry {
    const char* id;
    const char* name;
    int64_t price;
    engine::Color color, accent;
    Pattern pattern;
};
// The list's size before each push is the look's index, so the first entry gets 0 and
// "body.tiger", the sixth, gets 5. Reordering entries would change what a stored index means.
std::vector<FighterShop::Look> List(Kind kind, std::initializer_list<Entry> entries) {
    std::vector<FighterShop::Look> looks;
    for (const Entry& e : entries)
        looks.push_back(
            {kind, static_cast<int>(looks.size()), e.id, e.name, e.price, e.color, e.accent, e.pattern});
    return looks;
}

const char* WornKey(Kind kind) {
    return kind == Kind::Body ? FighterShop::kWornBodyKey : FighterShop::kWornEyesKey;
}

} // namespace

// Both lists are built on the first call and live until the program ends, so callers may keep
// references to them.
const std::vector<FighterShop::Look>& FighterShop::Looks(Kind kind) {
    // The first body look keeps the fighter's own colours (its swatch is the fight's jacket); the
    // first glow is none. Prices climb with how much a look stands out.
    static const std::vector<Look> body =
        List(Kind::Body,
             {
                 {"body.blue", "Blue", 0, {0.12f, 0.3f, 0.78f}, {}, Pattern::Own},
                 {"body.gi", "White gi", 150, {0.96f, 0.96f, 0.94f}, {}, Pattern::Weave},
                 {"body.crimson", "Crimson", 200, {0.78f, 0.1f, 0.14f}, {}, Pattern::Plain},
                 {"body.jungle", "Jungle", 250, {0.16f, 0.56f, 0.26f}, {}, Pattern::Plain},
                 {"body.midnight", "Midnight", 300, {0.17f, 0.15f, 0.22f}, {}, Pattern::Plain},
                 {"body.tiger", "Tiger", 450, {0.96f, 0.55f, 0.12f}, {0.1f, 0.07f, 0.06f}, Pattern::Stripes},
                 {"body.camo", "Camo", 450, {0.4f, 0.46f, 0.24f}, {0.2f, 0.23f, 0.12f}, Pattern::Camo},
                 {"body.gold", "Gold", 900, {1.0f, 0.76f, 0.18f}, {1.0f, 0.96f, 0.72f}, Pattern::Shine},
             });
    // The empty braces for the pattern give the enum's first value, Own, not the Plain default of
    // Look.
    static const std::vector<Look> eyes =
        List(Kind::Eyes, {
                             {"eyes.dark", "No glow", 0, engine::Color::black(), {}, {}},
                             {"eyes.ice", "Ice glow", 100, {0.2f, 0.8f, 1.0f}, {}, {}},
                             {"eyes.ember", "Ember glow", 150, {1.0f, 0.45f, 0.1f}, {}, {}},
                             {"eyes.toxic", "Toxic glow", 150, {0.35f, 1.0f, 0.2f}, {}, {}},
                             {"eyes.violet", "Violet glow", 200, {0.7f, 0.3f, 1.0f}, {}, {}},
                             {"eyes.ruby", "Ruby glow", 250, {1.0f, 0.15f, 0.25f}, {}, {}},
                             {"eyes.sun", "Sun glow", 350, {1.0f, 0.9f, 0.3f}, {}, {}},
                         });
    return kind == Kind::Body ? body : eyes;
}

bool FighterShop::Owned(const Look& look) {
    // Index 0 is owned without any key in the store.
    return look.index == 0 || engine::Engine::Current().store().GetInt(OwnedKey(look)) != 0;
}

int FighterShop::Worn(Kind kind) {
    const auto& looks = Looks(kind);
    auto& store = engine::Engine::Current().store();
    const int64_t stored = store.GetInt(WornKey(kind));
    // Compared as 64-bit before narrowing, so a huge stored number can't wrap into a valid index.
    // With eight body looks, 1 to 7 pass and everything else falls back to 0.
    if (stored <= 0 || stored >= static_cast<int64_t>(looks.size())) return 0;
    // The index alone is not enough: a look that is in the list but has no ownership key also
    // falls back to 0.
    return Owned(looks[static_cast<size_t>(stored)]) ? static_cast<int>(stored) : 0;
}

bool FighterShop::Wear(const Look& look) {
    if (!Owned(look)) return false;
    engine::Engine::Current().store().SetInt(WornKey(look.kind), look.index);
    return true;
}

engine::PersistentStore::Purchase FighterShop::Buy(const Look& look) {
    using P = engine::PersistentStore::Purchase;
    // The free look is only put on; no purchase is made and no ownership key is written for it.
    if (look.index == 0) {
        Wear(look);
        return P::AlreadyOwned;
    }
    // The coin key, the price and the ownership key go in one call, so the payment and the
    // ownership are stored together.
    const P result =
        engine::Engine::Current().store().Buy(GameManager::kCurrencyKey, look.price, OwnedKey(look));
    // Any other result leaves the worn look as it was.
    if (result == P::Bought || result == P::AlreadyOwned) Wear(look);
    // Only a new purchase is logged and reported, so choosing an owned look again sends no second
    // event.
    if (result == P::Bought) {
        engine::Log::Infof("Bought the look {} for {} coins", look.id, look.price);
        // Without the analytics manager the event is skipped and the purchase still stands.
        if (Instance* inst = Instance::GetInstance(); inst && inst->mx_Manager)
            inst->mx_Manager->TriggerDesignEvent(PurchaseEvent(look));
    }
    return result;
}

int64_t FighterShop::Coins() {
    // The same key that Buy pays from and GameManager::SaveCoins adds to, with the same bounds of
    // 0 and kMaxCount.
    return engine::Engine::Current().store().GetInRange(GameManager::kCurrencyKey, 0, GameManager::kMaxCount);
}

} // namespace rumbo
