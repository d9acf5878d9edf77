#include "feedback/LoadingTip.h"

#include "engine/Engine.h"
#include "engine/PersistentStore.h"
#include "engine/ui/Text.h"
#include "game/GameManager.h"

#include <cassert>

namespace rumbo::feedback {

const std::vector<std::string>& LoadingTip::Tips() {
    static const std::vector<std::string> tips = {
        "TIP: a yellow \"!\" over an enemy means it is about to strike: COUNTER!",
        "TIP: point the stick at an enemy and press HIT to dash at that one.",
        "TIP: chain your blows quickly to build a combo.",
        "TIP: an arrow at the screen's edge shows an attacker you cannot see.",
        "TIP: every landed blow pays 10 coins; a won level keeps them.",
        "TIP: drag on the right of the screen to turn the camera.",
        "TIP: difficulty, camera shake and a left-handed layout are in SETTINGS.",
    };
    return tips;
}

const std::string& LoadingTip::TipFor(long long level, int showing) {
    const auto& tips = Tips();
    const long long n = static_cast<long long>(tips.size());
    const long long i = ((level + showing) % n + n) % n;
    return tips[static_cast<size_t>(i)];
}

void LoadingTip::Awake() {
    assert(label);
}

void LoadingTip::OnEnable() {
    label->SetText(TipFor(
        engine::Engine::Current().store().GetInRange(GameManager::kLevelKey, 0, GameManager::kMaxCount),
        shown_++));
}

} // namespace rumbo::feedback
