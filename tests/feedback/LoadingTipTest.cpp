#include "feedback/LoadingTip.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace {

TEST(LoadingTip, TipsGoRoundWithoutTheGamesRandomNumbers) {
    const auto& tips = rumbo::feedback::LoadingTip::Tips();
    std::set<std::string> seen;
    for (int i = 0; i < static_cast<int>(tips.size()); ++i)
        seen.insert(rumbo::feedback::LoadingTip::TipFor(4, i));
    EXPECT_EQ(seen.size(), tips.size());
    EXPECT_EQ(rumbo::feedback::LoadingTip::TipFor(0, 1), rumbo::feedback::LoadingTip::TipFor(1, 0));
    EXPECT_FALSE(rumbo::feedback::LoadingTip::TipFor(-3, 0).empty());
}

} // namespace
