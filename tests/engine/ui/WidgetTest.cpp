/*
 * Puts text, slider, image and button widgets on the fixture's canvas and checks their values,
 * their trace records and what they hand over for drawing. The text and slider tests open a
 * recorder before they touch the widget, because a trace sink hears nothing sent before it is
 * added. Fades are stepped frame by frame. The last test builds a small screen and asks the event
 * system for its draw items before and after a touch, since the input device in use changes what a
 * button shows.
 */
#include "engine/Trace.h"
#include "engine/ui/Button.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIDrawItem.h"
#include "engine/ui/UIEventSystem.h"
#include "engine/ui/UiFixture.h"

#include <cmath>

namespace uitest {
namespace {

using engine::UIDrawItem;

// Collects the automation trace records of one kind.
class TraceRecorder {
public:
    // The sink holds this object's address and filters on kind_, so a recorder has to stay where
    // it was built for as long as it listens.
    explicit TraceRecorder(std::string kind) : kind_(std::move(kind)) {
        id_ = engine::Trace::AddSink([this](std::string_view ev, const nlohmann::json& f) {
            if (ev == kind_) records.push_back(f);
        });
    }
    // Without this the trace would go on calling a lambda whose recorder is gone.
    ~TraceRecorder() { engine::Trace::RemoveSink(id_); }
    std::vector<nlohmann::json> records;

private:
    std::string kind_;
    int id_ = 0;
};

using WidgetTest = UiFixture;

TEST_F(WidgetTest, TextReportsEachChangeToTheTrace) {
    TraceRecorder trace("text");
    auto* label = Element("levelText", {0.5f, 1}, {300, 60})->AddComponent<engine::Text>();
    label->SetText("LEVEL 1");
    // Setting the same text again is not a change: three calls leave two records.
    label->SetText("LEVEL 1");
    label->SetText("LEVEL 2");
    ASSERT_EQ(trace.records.size(), 2u);
    EXPECT_EQ(trace.records[0], (nlohmann::json{{"object", "levelText"}, {"text", "LEVEL 1"}}));
    EXPECT_EQ(label->text(), "LEVEL 2");
}

TEST_F(WidgetTest, SliderKeepsItsValueInRangeAndReportsChanges) {
    TraceRecorder trace("slider");
    auto* bar = Element("healthBar", {0.5f, 1}, {400, 30})->AddComponent<engine::Slider>();
    auto* fill =
        Element("fill", {0, 0}, {0, 0}, {}, bar->sceneObject())->GetComponent<engine::RectTransform>();
    // The slider sizes its fill through the right anchor, as a share of the range: 7 of 12 puts
    // anchorMax.x at 7/12.
    bar->fillRect = fill;
    std::vector<float> changes;
    bar->onValueChanged.AddListener([&](float v) { changes.push_back(v); });
    // Widening the range leaves the value at 0 and tells nobody, so the first change heard is the
    // 12 set next.
    bar->SetMaxValue(12);
    bar->SetValue(12);
    bar->SetValue(7);
    EXPECT_FLOAT_EQ(fill->anchorMax.x, 7 / 12.f);
    bar->SetValue(-3); // clamped to the minimum
    EXPECT_EQ(bar->value(), 0);
    // NaN compares false with everything, so a plain clamp may let it through. The slider keeps
    // its 0, and the list of changes below has no entry for this call.
    bar->SetValue(std::nanf(""));
    EXPECT_EQ(bar->value(), 0);
    bar->SetValue(5);
    bar->SetMaxValue(4); // a smaller range pulls the value in
    EXPECT_EQ(bar->value(), 4);
    EXPECT_EQ(changes, (std::vector<float>{12, 7, 0, 5, 4}));
    // The trace follows the listener one for one, so record 1 is the second change, the 7.
    ASSERT_EQ(trace.records.size(), 5u);
    EXPECT_EQ(trace.records[1], (nlohmann::json{{"object", "healthBar"}, {"value", 7.0}}));
}

TEST_F(WidgetTest, ImageFillAndFade) {
    auto* image = Element("loadingBar", {0.5f, 0.5f}, {400, 40})->AddComponent<engine::Image>();
    image->SetFillAmount(1.4f);
    EXPECT_EQ(image->fillAmount(), 1);
    image->SetFillAmount(-0.2f);
    EXPECT_EQ(image->fillAmount(), 0);
    image->SetAlpha(0);
    image->DOFade(1, 0); // at once
    Frame();
    EXPECT_EQ(image->alpha(), 1);
    image->DOFade(0, 0.5f);
    // Fifteen frames land inside the half-second fade, and the twenty after them carry it past its
    // end.
    Frame(15);
    EXPECT_GT(image->alpha(), 0);
    EXPECT_LT(image->alpha(), 1);
    Frame(20);
    EXPECT_EQ(image->alpha(), 0);
}

TEST_F(WidgetTest, DrawItemsListWhatShowsBackToFrontInPixels) {
    engine.device.screenWidth = 2560;
    engine.device.screenHeight = 1440;
    auto* button = Control<engine::Button>("hitButton", {1, 0}, {100, 100}, {-100, 100});
    button->keyboardShortcut = engine::Key::J;
    auto* label =
        Element("label", {0.5f, 0.5f}, {100, 40}, {}, button->sceneObject())->AddComponent<engine::Text>();
    label->SetText("HIT");
    label->fontSize = 20;
    // An inactive panel adds nothing to the draw list, which is why three items are expected
    // below.
    auto* hidden = Panel("pauseUI");
    hidden->SetActive(false);
    auto* top = engine.CreateObject("Overlay");
    top->AddComponent<engine::Canvas>()->sortingOrder = 5;
    engine.CreateObject("damage", top)->AddComponent<engine::RectTransform>()->Stretch();
    auto* overlay = top->children()[0]->AddComponent<engine::Image>();
    overlay->color = {1, 0, 0, 0.5f};
    overlay->raycastTarget = false; // an overlay over the fight must let touches through

    std::vector<UIDrawItem> beforeTouch;
    engine.GetService<engine::UIEventSystem>().CollectDrawItems(beforeTouch);
    ASSERT_FALSE(beforeTouch.empty());
    EXPECT_EQ(beforeTouch[0].shortcutLabel, "J"); // the keyboard, until a finger is used

    // The finger is never lifted, so the button is still held when the items are collected.
    Down(1, Center(button));
    Frame();
    std::vector<UIDrawItem> items;
    engine.GetService<engine::UIEventSystem>().CollectDrawItems(items);
    ASSERT_EQ(items.size(), 3u);
    EXPECT_EQ(items[0].kind, UIDrawItem::Kind::Image);
    // Pixels are twice the canvas units here. The centre lies 100 units in from the right edge,
    // which is 200 pixels, and half the width is another 100, so the left side is at 2560 - 300.
    // The font size of 20 becomes 40 in the same way.
    EXPECT_EQ(items[0].rect, (engine::Rect{2560 - 300, 100, 200, 200}));
    EXPECT_EQ(items[0].shortcutLabel, ""); // pressed by a finger: no key badge
    EXPECT_TRUE(items[0].pressed);
    EXPECT_FLOAT_EQ(items[0].color.r, button->pressedTint.r);
    EXPECT_EQ(items[1].kind, UIDrawItem::Kind::Text);
    EXPECT_EQ(items[1].text, "HIT");
    EXPECT_FLOAT_EQ(items[1].fontSize, 40);
    EXPECT_EQ(items[2].object, top->children()[0]); // the higher canvas comes last
    EXPECT_EQ(items[2].rect, (engine::Rect{0, 0, 2560, 1440}));
}

} // namespace
} // namespace uitest
