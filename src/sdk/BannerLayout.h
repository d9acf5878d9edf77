#pragma once
#include "sdk/AdMobNetwork.h"

namespace sdk {

// Where a banner sits on a screen of width x height pixels, in pixels from the bottom left: the
// rule the front-end draws it by and the game keeps its interface clear of. Phones lay ads out on
// about 360 density-independent pixels of the short side, so a desktop window gets the same
// proportions.
struct BannerLayout {
    struct Rect {
        float x = 0, y = 0, width = 0, height = 0;
    };
    // Pixels per density-independent pixel.
    static float DpScale(int width, int height);
    static Rect Place(const BannerState& banner, int width, int height);
    // Along the top edge or the bottom one (the others sit elsewhere).
    static bool AtTop(AdPosition p);
    static bool AtBottom(AdPosition p);
};

} // namespace sdk
