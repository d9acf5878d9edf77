/*
 * Make builds a label and puts the component on the label's own object. From then on Update turns
 * the store's current problem into a sentence through TextFor and writes it to the label each
 * frame, so nothing has to announce that a problem began or ended.
 */
#include "feedback/SaveNotice.h"

#include "engine/Engine.h"
#include "engine/SceneObject.h"
#include "engine/ui/Text.h"
#include "hud/UiKit.h"

namespace rumbo::feedback {

using namespace rumbo::hud;

// The offset is negated because the label hangs from the top edge and y grows upwards.
SaveNotice* SaveNotice::Make(engine::SceneObject* canvas, float offsetFromTop) {
    engine::Text* text = MakeLabel(canvas, "saveNotice", "", Place{{0.5f, 1}, {760, 30}, {0, -offsetFromTop}},
                                   24, engine::Color{1.0f, 0.78f, 0.72f, 1});
    auto* notice = text->sceneObject()->AddComponent<SaveNotice>();
    notice->label = text;
    return notice;
}

std::string SaveNotice::TextFor(engine::PersistentStore::Problem problem) {
    using P = engine::PersistentStore::Problem;
    switch (problem) {
    case P::None:
        return {};
    case P::DiskFull:
        return "Progress not saved \u2014 disk full";
    case P::Locked:
        return "Progress not saved \u2014 save in use by another program";
    case P::ReadOnly:
        return "Progress not saved \u2014 save folder is read-only";
    case P::Other:
        return "Progress not saved \u2014 cannot write the save";
    }
    // Reached only by a value outside the cases above, which then reads as no problem.
    return {};
}

void SaveNotice::Update() {
    if (!label) return;
    engine::Engine& e = engine::Engine::Current();
    // The store's own problem comes first; the device's is looked at only when this text is empty.
    std::string text = TextFor(e.store().problem());
    // The save reached the page's memory but not the browser's storage: as good as not saved.
    if (text.empty() && !e.device.saveCopyProblem.empty())
        text = "Progress not saved \u2014 " + e.device.saveCopyProblem;
    label->SetText(text);
}

} // namespace rumbo::feedback
