#include "feedback/LoadingTip.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace {

using rumbo::feedback::LoadingTip;

// Each device has its own words for the same tips, in the same order, so the round is the same.
TEST(LoadingTip, TipsGoRoundWithoutTheGamesRandomNumbers) {
    using engine::InputKind;
    for (InputKind device : {InputKind::Touch, InputKind::Keyboard, InputKind::Gamepad}) {
        const auto& tips = LoadingTip::Tips(device);
        std::set<std::string> seen;
        for (int i = 0; i < static_cast<int>(tips.size()); ++i)
            seen.insert(LoadingTip::TipFor(4, i, device));
        EXPECT_EQ(seen.size(), tips.size());
        EXPECT_EQ(LoadingTip::TipFor(0, 1, device), LoadingTip::TipFor(1, 0, device));
        EXPECT_FALSE(LoadingTip::TipFor(-3, 0, device).empty());
    }
}

} // namespace
