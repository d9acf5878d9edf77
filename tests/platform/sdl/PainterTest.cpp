/*
 * Checks the painters by what they leave in a UiDrawList, without opening a window: the tests
 * count vertices by mode, measure rectangles and look at the textures that the commands name.
 * Coordinates are pixels with y growing upwards, so the top edge of a 720-pixel screen is y = 720.
 * The painters share one set of fonts, built on first use. Sprites come from a SpriteBook, and the
 * caller's texture list holds them while the draw commands point at them.
 */
#include "platform/sdl/AdPainter.h"
#include "platform/sdl/CanvasPainter.h"
#include "platform/sdl/FontAtlas.h"
#include "platform/sdl/SpriteBook.h"

#include "engine/Engine.h"
#include "engine/SceneObject.h"
#include "engine/render/Texture.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIDrawItem.h"

#include <gtest/gtest.h>

using namespace platform::sdl;

namespace {

// A font that cannot be built is reported with its reason through EXPECT, which does not end the
// test, so later checks that count glyphs may fail as well.
struct Fonts {
    FontAtlas regular, bold;
    Fonts() {
        std::string why;
        EXPECT_TRUE(regular.BuildFromFile(FontAtlas::kDefaultFontFile, 32, why)) << why;
        EXPECT_TRUE(bold.BuildFromFile(FontAtlas::kBoldFontFile, 32, why)) << why;
    }
    // The result points into this object, so the object must outlive every use of it. The static
    // in TheFonts sees to that.
    CanvasPainter::Fonts get() const { return {&regular, &bold}; }
};

// The fonts are built on the first call and kept until the process ends, so a build failure shows
// up in whichever test asks first.
const Fonts& TheFonts() {
    static Fonts f;
    return f;
}

// This counts vertices, not quads. A glyph takes four, which is where the factor 4 in the expected
// numbers comes from. A vertex carries its mode as a float, hence the cast.
size_t CountMode(const UiDrawList& l, UiDrawList::Mode m) {
    size_t n = 0;
    for (auto& v : l.vertices())
        if (v.mode == float(m)) ++n;
    return n;
}

} // namespace

TEST(CanvasPainter, ButtonsGetARaisedEdgeAndAKeyCapWithTheirShortcut) {
    engine::Engine e;
    e.device.screenWidth = 1280;
    e.device.screenHeight = 720;
    auto* canvas = e.CreateObject("Canvas");
    canvas->AddComponent<engine::RectTransform>();
    canvas->AddComponent<engine::Canvas>();
    auto* b = e.CreateObject("hitButton", canvas);
    b->AddComponent<engine::RectTransform>()->Place({0.5f, 0.5f}, {200, 100});
    b->AddComponent<engine::Image>()->shape = engine::ImageShape::RoundedRectangle;
    auto* button = b->AddComponent<engine::Button>();
    e.Step(1.0 / 60);

    SpriteBook sprites;
    std::vector<std::shared_ptr<const engine::Texture>> textures;
    UiDrawList plain;
    CanvasPainter::Paint(e, plain, TheFonts().get(), sprites, textures, 1280, 720);
    EXPECT_EQ(CountMode(plain, UiDrawList::Mode::BoldText), 0u);

    // Both shortcuts are set but a single letter is expected, so the cap shows the one for the
    // device in use and not both.
    button->keyboardShortcut = engine::Key::J;
    button->gamepadShortcut = engine::GamepadButton::West;
    UiDrawList withKey;
    CanvasPainter::Paint(e, withKey, TheFonts().get(), sprites, textures, 1280, 720);
    // "J" (the keyboard is in use) in bold on the key cap.
    EXPECT_EQ(CountMode(withKey, UiDrawList::Mode::BoldText), 1u * 4u);
    EXPECT_GT(withKey.vertices().size(), plain.vertices().size());

    // The cap sits on the top-right corner, half outside the button.
    UiDrawList::Rect r{100, 100, 200, 100};
    // The button covers x 100 to 300 and y 100 to 200, so the cap has to straddle x = 300 and rise
    // above y = 200.
    auto cap = CanvasPainter::ShortcutRect(r, 30, 30, 1280, 720);
    EXPECT_GT(cap.x + cap.width, r.x + r.width);
    EXPECT_LT(cap.x, r.x + r.width);
    EXPECT_GT(cap.y + cap.height, r.y + r.height);
    // A button in the top corner keeps its cap on the screen.
    auto corner = CanvasPainter::ShortcutRect({1180, 640, 100, 80}, 60, 30, 1280, 720);
    // This button already ends at 1280 and 720, the screen's own edges, so a cap half outside it
    // would be cut off unless it is moved in.
    EXPECT_LE(corner.x + corner.width, 1280);
    EXPECT_LE(corner.y + corner.height, 720);
}

TEST(CanvasPainter, ItemsMapToShapesFillsSpritesAndText) {
    SpriteBook sprites;
    std::vector<std::shared_ptr<const engine::Texture>> textures;
    engine::UIDrawItem bar;
    bar.rect = {0, 0, 400, 40};
    bar.shape = engine::ImageShape::RoundedRectangle;
    bar.cornerRadius = 20;
    bar.imageType = engine::ImageType::Filled;
    // The fill shortens the quad itself: 0.5 of 400 brings the right edge to 200.
    bar.fillAmount = 0.5f;
    UiDrawList l;
    CanvasPainter::PaintItem(bar, l, TheFonts().get(), sprites, textures, 1280, 720);
    // One quad is enough for a rounded bar, because the corner radius travels in the vertices and
    // adds no geometry.
    ASSERT_EQ(l.vertices().size(), 4u);
    float maxX = 0;
    for (auto& v : l.vertices())
        maxX = std::max(maxX, v.x);
    EXPECT_FLOAT_EQ(maxX, 200); // half the bar
    EXPECT_FLOAT_EQ(l.vertices()[0].radius, 20);

    engine::UIDrawItem coin;
    coin.rect = {0, 0, 64, 64};
    coin.shape = engine::ImageShape::Sprite;
    coin.sprite = "coin";
    UiDrawList l2;
    CanvasPainter::PaintItem(coin, l2, TheFonts().get(), sprites, textures, 1280, 720);
    // The painter adds the sprite's texture to the caller's list, and the command keeps a raw
    // pointer to it. The list must therefore live until the commands have been drawn.
    ASSERT_EQ(textures.size(), 1u);
    ASSERT_EQ(l2.commands().size(), 1u);
    EXPECT_EQ(l2.commands()[0].texture, textures[0].get());

    engine::UIDrawItem text;
    text.kind = engine::UIDrawItem::Kind::Text;
    text.rect = {0, 0, 300, 60};
    // Four characters, but the space draws nothing, which leaves three glyphs: 3 * 4 * 2 = 24
    // vertices.
    text.text = "30 $";
    text.fontSize = 40;
    text.color = engine::Color(1, 0.9f, 0.2f, 1);
    UiDrawList l3;
    CanvasPainter::PaintItem(text, l3, TheFonts().get(), sprites, textures, 1280, 720);
    // Three glyphs, each twice: a dark edge under the light text.
    EXPECT_EQ(CountMode(l3, UiDrawList::Mode::Text), 3u * 4u * 2u);
}

TEST(SpriteBook, MakesEveryNamedSpriteOnceAndNothingForUnknownNames) {
    SpriteBook book;
    for (const auto& name : SpriteBook::Names()) {
        auto t = book.Get(name);
        ASSERT_TRUE(t) << name;
        int clear = 0, solid = 0;
        // The alpha is the fourth byte of each pixel, so the loop starts at 3 and goes on by 4.
        // Values between the two limits, such as soft edges, count as neither clear nor solid.
        for (size_t i = 3; i < t->pixels().size(); i += 4) {
            clear += t->pixels()[i] < 8;
            solid += t->pixels()[i] > 247;
        }
        // These three are excused from having solid pixels, but like the others they must have
        // clear ones.
        if (name != "glow" && name != "gradient" && name != "vignette") {
            EXPECT_GT(solid, 200) << name;
        }
        EXPECT_GT(clear, 200) << name;
        EXPECT_EQ(book.Get(name), t);
    }
    // Each name has been asked for twice by now, so a count equal to the number of names shows
    // that the second call made nothing.
    EXPECT_EQ(book.made(), SpriteBook::Names().size());
    EXPECT_EQ(book.Get("no-such-sprite"), nullptr);
}

TEST(AdPainter, BannersSitAtTheirAnchorsAndAFullScreenAdHasACloseButton) {
    const int W = 1280, H = 720;
    sdk::BannerState top{"unit", sdk::AdSize::Banner(), sdk::AdPosition::Top, true};
    auto r = AdPainter::BannerRect(top, W, H);
    // With y growing upwards, a banner at the top ends at H, and the one at the bottom right
    // starts at 0.
    EXPECT_FLOAT_EQ(r.y + r.height, float(H));
    EXPECT_FLOAT_EQ(r.x + r.width / 2, W / 2.0f);
    EXPECT_NEAR(r.height / r.width, 50.0f / 320.0f, 1e-4f);
    sdk::BannerState br{"unit", {300, 250}, sdk::AdPosition::BottomRight, true};
    auto b = AdPainter::BannerRect(br, W, H);
    EXPECT_FLOAT_EQ(b.x + b.width, float(W));
    EXPECT_FLOAT_EQ(b.y, 0);

    UiDrawList l;
    const FontAtlas& font = TheFonts().regular;
    sdk::BannerState hidden = top;
    // A hidden banner leaves no rectangle in the layout and no vertices in the list.
    hidden.visible = false;
    auto none = AdPainter::Paint(l, font, W, H, {hidden}, std::nullopt, 0);
    EXPECT_FALSE(none.overlay);
    EXPECT_TRUE(none.banners.empty());
    EXPECT_TRUE(l.vertices().empty());

    sdk::AdOverlay ad;
    ad.network = "AdMob";
    ad.format = "rewarded";
    ad.unit = "ca-app-pub-3940256099942544/5224354917";
    ad.shownAt = 10;
    ad.duration = 5;
    // The ad was shown at 10 for 5 seconds and is painted at 12, so the close button is in the
    // layout before the ad has run out.
    auto layout = AdPainter::Paint(l, font, W, H, {top}, ad, 12);
    EXPECT_TRUE(layout.overlay);
    ASSERT_EQ(layout.banners.size(), 1u);
    const auto& c = layout.closeButton;
    // The button's lower left corner lies beyond x = 1024 and y = 576, so all of it is in the
    // upper right of the screen.
    EXPECT_GT(c.x, W * 0.8f);
    EXPECT_GT(c.y, H * 0.8f);
    EXPECT_TRUE(AdPainter::Contains(c, c.x + c.width / 2, c.y + c.height / 2));
    EXPECT_FALSE(AdPainter::Contains(c, W / 2.0f, H / 2.0f));
    EXPECT_FALSE(l.vertices().empty());
}
