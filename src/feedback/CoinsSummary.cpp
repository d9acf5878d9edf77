/*
 * On each enable, writes the coins earned into its own object's label, 25 as "+25 $"; without a
 * GameManager the text stays.
 */
#include "feedback/CoinsSummary.h"

#include "engine/Engine.h"
#include "engine/ui/Text.h"
#include "game/GameManager.h"

#include <string>

namespace rumbo::feedback {

void CoinsSummary::OnEnable() {
    auto* text = GetComponent<engine::Text>();
    auto* game = engine::Engine::Current().FindFirstObjectOfType<GameManager>();
    if (!text || !game) return;
    text->SetText("+" + std::to_string(game->coinsEarned()) + " $");
}

} // namespace rumbo::feedback
