/*
 * Builds the buttons for the play options and keeps their captions in step with the store. A press
 * runs a member that reads the stored choice, writes the next one and calls Refresh, which reads
 * the choices back. The component holds no choice itself, so the store is the one place where they
 * live.
 */
#include "hud/PlayOptionRows.h"

#include "engine/SceneObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "game/PlayOptions.h"
#include "hud/UiKit.h"

#include <string>

namespace rumbo::hud {

// The step starts from the stored value, not from the caption: a stored 1 (Hard) is followed by -1
// (Easy).
void PlayOptionRows::CycleDifficulty() {
    PlayOptions::SetDifficulty(PlayOptions::Next(PlayOptions::GetDifficulty()));
    Refresh();
}

void PlayOptionRows::ToggleShake() {
    PlayOptions::SetCameraShake(!PlayOptions::CameraShake());
    Refresh();
}

void PlayOptionRows::ToggleHand() {
    PlayOptions::SetLeftHanded(!PlayOptions::LeftHanded());
    Refresh();
}

void PlayOptionRows::Refresh() {
    // The captions are filled in only after the component has been added, so one that is still
    // unset is skipped.
    if (difficultyCaption)
        difficultyCaption->SetText(std::string("Difficulty: ") +
                                   PlayOptions::Name(PlayOptions::GetDifficulty()));
    if (shakeCaption)
        shakeCaption->SetText(PlayOptions::CameraShake() ? "Camera shake: ON" : "Camera shake: OFF");
    if (handCaption)
        handCaption->SetText(PlayOptions::LeftHanded() ? "Layout: LEFT-HANDED" : "Layout: RIGHT-HANDED");
}

namespace {

// A button whose caption is a cue label (it follows a setting, the trace keeps to decisions).
engine::Text* Row(engine::SceneObject* panel, const std::string& name, const Place& place,
                  PlayOptionRows* rows, void (PlayOptionRows::*press)()) {
    engine::Button* b = MakeButton(panel, name, "", place, Palette::secondary);
    engine::Text* caption = MakeCueLabel(b->sceneObject(), name + "Caption", "",
                                         Place{{0.5f, 0.5f}, place.size}, 28, Palette::text, true);
    // The listener keeps a Ref and tests it at each press, so a press does nothing once the Ref is
    // empty.
    engine::Ref<PlayOptionRows> target(rows);
    b->onClick.AddListener([target, press] {
        if (target) (target.get()->*press)();
    });
    return caption;
}

} // namespace

PlayOptionRows* BuildPlayOptionRows(engine::SceneObject* panel, const Place& difficulty, const Place& shake,
                                    const Place& hand) {
    auto* rows = panel->AddComponent<PlayOptionRows>();
    rows->difficultyCaption =
        Row(panel, "difficultyButton", difficulty, rows, &PlayOptionRows::CycleDifficulty);
    rows->shakeCaption = Row(panel, "cameraShakeButton", shake, rows, &PlayOptionRows::ToggleShake);
    rows->handCaption = Row(panel, "handButton", hand, rows, &PlayOptionRows::ToggleHand);
    // The rows were made with empty captions; this gives them their first text without waiting for
    // the panel to be enabled.
    rows->Refresh();
    return rows;
}

} // namespace rumbo::hud
