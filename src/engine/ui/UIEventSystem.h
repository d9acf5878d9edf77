#pragma once
#include "engine/Ref.h"
#include "engine/math/Vector2.h"
#include "engine/ui/PointerTarget.h"

#include <vector>

namespace engine {

class Canvas;
class Engine;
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
//  - then every enabled control gets its per-frame call (buttons check their shortcuts there).
// It also lists the canvases for the front-end to draw.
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
    struct Held {
        int pointerId;
        Ref<PointerTarget> owner; // none: the pointer went down on nothing, or its control went away
    };
    Held* Find(int pointerId);
    // Forgets the pointer and tells its control: lifted (with `up`) or taken away.
    void Release(size_t index, const PointerEventData* up);

    Engine& engine_;
    std::vector<Canvas*> canvases_; // in the order they were enabled
    std::vector<PointerTarget*> targets_;
    std::vector<Held> held_;
    std::vector<Ref<PointerTarget>> frameTargets_; // scratch for the per-frame calls
};

} // namespace engine
