/*
 * Puts one tip on the label each time the component is enabled. OnEnable takes the stored level,
 * its own count of showings and the device in use; TipFor turns these into a place in the list
 * that Tips returns. The same three inputs give the same tip.
 */
#include "feedback/LoadingTip.h"

#include "engine/Engine.h"
#include "engine/PersistentStore.h"
#include "engine/input/InputDevices.h"
#include "engine/ui/Text.h"
#include "game/GameManager.h"

#include <cassert>

namespace rumbo::feedback {

// The lists are static, so the references handed out here and by TipFor stay valid after the call.
const std::vector<std::string>& LoadingTip::Tips(engine::InputKind device) {
    static const std::vector<std::string> touch = {
        "TIP: a yellow \"!\" over an enemy means it is about to strike: COUNTER!",
        "TIP: point the stick at an enemy and press HIT to dash at that one.",
        "TIP: chain your blows quickly to build a combo.",
        "TIP: an arrow at the screen's edge shows an attacker you cannot see.",
        "TIP: every landed blow pays 10 coins; a won level keeps them.",
        "TIP: drag on the right of the screen to turn the camera.",
        "TIP: difficulty, camera shake and a left-handed layout are in SETTINGS.",
    };
    // The fight's shortcuts: J and K on its HIT and COUNTER buttons, E / Y the counter-attack.
    static const std::vector<std::string> keys = {
        "TIP: a yellow \"!\" means a blow is coming: press K to COUNTER!",
        "TIP: steer at an enemy with W A S D and press J to dash at that one.",
        "TIP: chain your blows quickly to build a combo.",
        "TIP: an arrow at the screen's edge shows an attacker you cannot see.",
        "TIP: E counter-attacks an enemy that winds up close by.",
        "TIP: drag with the mouse to turn the camera.",
        "TIP: difficulty, camera shake and a left-handed layout are in SETTINGS.",
    };
    // Key and button names are plain text in these lists, not read from the bindings, so a changed
    // binding needs its tips reworded by hand.
    static const std::vector<std::string> pad = {
        "TIP: a yellow \"!\" means a blow is coming: press B to COUNTER!",
        "TIP: point the left stick at an enemy and press X to dash at that one.",
        "TIP: chain your blows quickly to build a combo.",
        "TIP: an arrow at the screen's edge shows an attacker you cannot see.",
        "TIP: Y counter-attacks an enemy that winds up close by.",
        "TIP: the right stick turns the camera.",
        "TIP: difficulty, camera shake and a left-handed layout are in SETTINGS.",
    };
    switch (device) {
    case engine::InputKind::Keyboard:
        return keys;
    case engine::InputKind::Gamepad:
        return pad;
    case engine::InputKind::Touch:
        break;
    }
    return touch;
}

const std::string& LoadingTip::TipFor(long long level, int showing, engine::InputKind device) {
    const auto& tips = Tips(device);
    const long long n = static_cast<long long>(tips.size());
    // In C++ the remainder of a negative number is negative, hence the second step. With 7 tips,
    // level 8 at showing 1 gives 9 % 7 = 2, the third tip; level -3 at showing 0 gives -3 + 7 = 4.
    const long long i = ((level + showing) % n + n) % n;
    return tips[static_cast<size_t>(i)];
}

void LoadingTip::Awake() {
    assert(label);
}

void LoadingTip::OnEnable() {
    engine::Engine& e = engine::Engine::Current();
    // The first showing counts as 0. The level is read anew each time, so if it rises by one
    // between two showings the tips move on by two.
    label->SetText(TipFor(e.store().GetInRange(GameManager::kLevelKey, 0, GameManager::kMaxCount), shown_++,
                          e.GetService<engine::InputDevices>().inUse()));
}

} // namespace rumbo::feedback
