#pragma once
#include "engine/Ref.h"
#include "engine/math/Vector2.h"
#include "engine/ui/PointerTarget.h"

#include <map>
#include <vector>

namespace engine {

class Button;
class Canvas;
class Engine;
class Modal;
class SceneObject;
struct UIDrawItem;

// Engine service that routes pointers to the user interface, once per frame in the input step
// after the input actions (InputStage::Pointer):
//  - a pointer that goes down is given to the topmost control under it (canvases by sorting
//    order, then hierarchy order; a graphic with raycastTarget blocks what lies below it; a
//    control's widened touch area counts only where no control above it is hit), and stays with
//    that control until it is lifted;
//  - the mouse's left button is a pointer too (id kMousePointerId), so a desktop plays with the
//    same controls;
//  - then every enabled control gets its per-frame call (buttons check their shortcuts there);
//    the shortcut clicks of the frame run after all of them, so a click that changes the screen
//    (closes a panel, gives the controls back) cannot let the same key press work a second button;
//  - while a modal panel is open (see Modal), only its controls get pointers and shortcuts, and
//    the input actions rest.
// It also lists the canvases for the front-end to draw, open modal panels last.
class UIEventSystem {
public:
    static constexpr int kMousePointerId = -1;

    explicit UIEventSystem(Engine& engine);
    UIEventSystem(const UIEventSystem&) = delete;
    UIEventSystem& operator=(const UIEventSystem&) = delete;

    void AddCanvas(Canvas* c);
    void RemoveCanvas(Canvas* c);
    void AddTarget(PointerTarget* t);
    // Cancels the pointers it holds; they stay taken until lifted.
    void RemoveTarget(PointerTarget* t);

    // Open modal panels, in the order they opened (the last one is in charge).
    void OpenModal(Modal* m);
    void CloseModal(Modal* m);
    Modal* TopModal() const;
    // Whether `o` is part of the modal panel in charge (true for everything when none is open).
    bool ReachableUnderModal(const SceneObject* o) const;

    // A button's shortcut went down this frame; it clicks once every control has had its turn.
    void QueueShortcutClick(Button* b);

    // Active canvases, back to front.
    std::vector<Canvas*> SortedCanvases() const;
    // Everything the canvases show, back to front.
    void CollectDrawItems(std::vector<UIDrawItem>& out) const;

    // The control a pointer going down at this point would be given, or null.
    PointerTarget* Raycast(Vector2 screenPoint) const;
    // The control that holds the pointer now, or null (also when the pointer is up).
    PointerTarget* OwnerOf(int pointerId) const;
    bool IsPointerDown(int pointerId) const;
    // The first enabled control of that type on an active object, else null.
    template <class T> T* FindControl() const {
        for (PointerTarget* t : targets_)
            if (auto* c = ComponentCast<T>(t); c && c->isActiveAndEnabled()) return c;
        return nullptr;
    }

    void Update();

private:
    // Pointer id -> its control; none: the pointer went down on nothing, or its control went
    // away. A map, so a burst of thousands of fingers costs no scan per finger.
    using HeldMap = std::map<int, Ref<PointerTarget>>;
    // Forgets the pointer and tells its control: lifted (with `up`) or taken away.
    void Release(HeldMap::iterator held, const PointerEventData* up);

    Engine& engine_;
    std::vector<Canvas*> canvases_; // in the order they were enabled
    std::vector<PointerTarget*> targets_;
    HeldMap held_;
    std::vector<Modal*> modals_;                   // open ones, in the order they opened
    std::vector<Ref<PointerTarget>> frameTargets_; // scratch for the per-frame calls
    std::vector<Ref<Button>> shortcutClicks_;      // clicks of this frame's shortcuts, in order
};

} // namespace engine
