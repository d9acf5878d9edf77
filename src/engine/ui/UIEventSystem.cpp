/*
 * Turns touches and the left mouse button into one list of pointers per frame and delivers them to
 * controls. A press is resolved by Raycast, which searches the hittable objects that Walk lists in
 * back-to-front order. The result is kept in held_, so later drags and the release go to that same
 * control wherever the pointer moves. Update handles the pointers first, then drops those that
 * vanished, and last makes the per-frame calls, so a control's OnInputFrame already knows of this
 * frame's presses. The held_ count inside each target rises and falls together with its ownership
 * of an entry.
 */
#include "engine/ui/UIEventSystem.h"

#include "engine/Engine.h"
#include "engine/SceneObject.h"
#include "engine/input/InputDevices.h"
#include "engine/input/InputPipeline.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/PointerTarget.h"
#include "engine/ui/RectTransform.h"

#include <algorithm>

namespace engine {
namespace {

enum class PointerKind { Down, Drag, Up, Cancel };
struct FramePointer {
    PointerKind kind;
    PointerEventData data;
};

PointerTarget* EnabledTarget(const SceneObject* o) {
    for (const auto& c : o->components())
        if (auto* t = ComponentCast<PointerTarget>(c.get()); t && t->enabled()) return t;
    return nullptr;
}

bool BlocksPointers(const SceneObject* o) {
    for (const auto& c : o->components())
        if (auto* g = ComponentCast<Graphic>(c.get()); g && g->enabled() && g->raycastTarget) return true;
    return false;
}

// `target` is null for a graphic that only blocks what lies below it.
struct Candidate {
    const SceneObject* object;
    Rect rect;
    PointerTarget* target;
};

// Parents come before their children and siblings keep their order, so a later entry lies on top
// of an earlier one. An inactive object hides its whole subtree, while one without a RectTransform
// is left out but its children are still visited.
void Walk(const SceneObject* o, std::vector<Candidate>& out) {
    if (!o->activeInHierarchy()) return;
    if (const RectTransform* rt = o->GetComponent<RectTransform>()) {
        PointerTarget* t = EnabledTarget(o);
        if (t || BlocksPointers(o)) out.push_back({o, rt->ScreenRect(), t});
    }
    for (const SceneObject* ch : o->children())
        Walk(ch, out);
}

// The control that handles a pointer on `o`: the first one on it or its ancestors, up to its
// canvas. A control that is not interactable swallows the pointer.
PointerTarget* Handler(const SceneObject* o) {
    for (; o; o = o->parent()) {
        // The climb ends at the first enabled control even if it is not interactable, so a press
        // on a greyed-out button does not reach a control that encloses it.
        if (PointerTarget* t = EnabledTarget(o)) return t->interactable ? t : nullptr;
        // Tested after the control, so that a control on the canvas object itself can still take
        // the pointer.
        if (o->GetComponent<Canvas>()) break;
    }
    return nullptr;
}

} // namespace

UIEventSystem::UIEventSystem(Engine& engine) : engine_(engine) {
    engine.GetService<InputDevices>();
    // The callback captures `this`, so the system must stay alive for as long as the pipeline may
    // run it.
    engine.GetService<InputPipeline>().Add(InputStage::Pointer, [this] { Update(); });
}

void UIEventSystem::AddCanvas(Canvas* c) {
    // Adding the same canvas twice has no effect, so it is neither drawn nor hit twice.
    if (std::find(canvases_.begin(), canvases_.end(), c) == canvases_.end()) canvases_.push_back(c);
}

void UIEventSystem::RemoveCanvas(Canvas* c) {
    canvases_.erase(std::remove(canvases_.begin(), canvases_.end(), c), canvases_.end());
}

void UIEventSystem::AddTarget(PointerTarget* t) {
    if (std::find(targets_.begin(), targets_.end(), t) == targets_.end()) targets_.push_back(t);
}

void UIEventSystem::RemoveTarget(PointerTarget* t) {
    targets_.erase(std::remove(targets_.begin(), targets_.end(), t), targets_.end());
    for (auto& h : held_) {
        if (h.owner.get() != t) continue;
        // The entry stays, without an owner, so a finger still on the screen is not handed to
        // another control. Owner and count are updated before the callback, which therefore sees
        // the pointer as already let go.
        h.owner = nullptr;
        --t->held_;
        t->OnPointerCancel(h.pointerId);
    }
}

std::vector<Canvas*> UIEventSystem::SortedCanvases() const {
    std::vector<Canvas*> out;
    for (Canvas* c : canvases_) {
        if (!c->isActiveAndEnabled()) continue;
        // A canvas inside another is drawn and hit as part of its root.
        const SceneObject* p = c->sceneObject()->parent();
        if (p && p->GetComponentInParent<Canvas>()) continue;
        out.push_back(c);
    }
    // The sort is stable: canvases of equal sortingOrder keep the order they were added in, and
    // the later one is on top.
    std::stable_sort(out.begin(), out.end(),
                     [](Canvas* a, Canvas* b) { return a->sortingOrder < b->sortingOrder; });
    return out;
}

void UIEventSystem::CollectDrawItems(std::vector<UIDrawItem>& out) const {
    for (Canvas* c : SortedCanvases())
        c->CollectDrawItems(out);
}

PointerTarget* UIEventSystem::Raycast(Vector2 p) const {
    std::vector<Candidate> list;
    for (Canvas* c : SortedCanvases())
        Walk(c->sceneObject(), list);
    // Index of the topmost object whose own rectangle holds the point. If it is 3 in a list of
    // six, only entries 5 and 4 may win by their widened area; if it stays -1, every entry may.
    int exact = -1;
    for (int i = static_cast<int>(list.size()) - 1; i >= 0; --i)
        if (list[static_cast<size_t>(i)].rect.Contains(p)) {
            exact = i;
            break;
        }
    // A small control's widened area wins only over what lies below it.
    for (int i = static_cast<int>(list.size()) - 1; i > exact; --i) {
        PointerTarget* t = list[static_cast<size_t>(i)].target;
        if (t && t->interactable && t->expandsHitArea() && t->HitRect().Contains(p)) return t;
    }
    // The hit may be a mere label or picture; Handler climbs from it to the control it belongs to.
    return exact < 0 ? nullptr : Handler(list[static_cast<size_t>(exact)].object);
}

UIEventSystem::Held* UIEventSystem::Find(int pointerId) {
    for (auto& h : held_)
        if (h.pointerId == pointerId) return &h;
    return nullptr;
}

PointerTarget* UIEventSystem::OwnerOf(int pointerId) const {
    for (const auto& h : held_)
        if (h.pointerId == pointerId) return h.owner.get();
    return nullptr;
}

// Also true for a pointer that went down on nothing, for which OwnerOf gives null.
bool UIEventSystem::IsPointerDown(int pointerId) const {
    return std::any_of(held_.begin(), held_.end(), [&](const Held& h) { return h.pointerId == pointerId; });
}

void UIEventSystem::Release(size_t index, const PointerEventData* up) {
    // Copied and erased before the callback, because the callback may change held_ and make the
    // index stale.
    Held h = held_[index];
    held_.erase(held_.begin() + static_cast<std::ptrdiff_t>(index));
    PointerTarget* t = h.owner.get();
    if (!t) return;
    --t->held_;
    if (up)
        t->OnPointerUp(*up);
    else
        t->OnPointerCancel(h.pointerId);
}

void UIEventSystem::Update() {
    const InputDevices& d = engine_.GetService<InputDevices>();
    std::vector<FramePointer> pointers;
    for (const Touch& t : d.touches()) {
        // Any other phase counts as a drag, so a finger at rest stays in the list and is not taken
        // for a vanished one below.
        PointerKind k = t.phase == TouchPhase::Began      ? PointerKind::Down
                        : t.phase == TouchPhase::Ended    ? PointerKind::Up
                        : t.phase == TouchPhase::Canceled ? PointerKind::Cancel
                                                          : PointerKind::Drag;
        pointers.push_back({k, {t.fingerId, t.position, t.deltaPosition, t.startPosition}});
    }
    const bool mouseDown = d.GetMouseButtonDown(MouseButton::Left),
               mouseUp = d.GetMouseButtonUp(MouseButton::Left);
    // The frame of the release is included, since the control still has to be told of it.
    if (mouseDown || mouseUp || d.GetMouseButton(MouseButton::Left)) {
        PointerKind k = mouseDown ? PointerKind::Down : mouseUp ? PointerKind::Up : PointerKind::Drag;
        pointers.push_back(
            {k,
             {kMousePointerId, d.mousePosition(), d.mouseDelta(), d.mousePressPosition(MouseButton::Left)}});
    }

    for (const FramePointer& p : pointers) {
        const int id = p.data.pointerId;
        // Searched again for each pointer, as callbacks for an earlier one may have shifted the
        // entries.
        auto index = [&]() -> std::ptrdiff_t {
            for (size_t i = 0; i < held_.size(); ++i)
                if (held_[i].pointerId == id) return static_cast<std::ptrdiff_t>(i);
            return -1;
        };
        switch (p.kind) {
        case PointerKind::Down: {
            // A repeated press of a held id cancels the old hold first, which keeps one entry per
            // id.
            if (auto i = index(); i >= 0) Release(static_cast<size_t>(i), nullptr);
            PointerTarget* t = Raycast(p.data.position);
            // Recorded even when nothing was hit, so a finger that later slides onto a button does
            // not press it. It is stored before OnPointerDown, so OwnerOf already answers inside
            // that call.
            held_.push_back({id, Ref<PointerTarget>(t)});
            if (t) {
                ++t->held_;
                t->OnPointerDown(p.data);
            }
            break;
        }
        case PointerKind::Drag: {
            Held* h = Find(id);
            if (!h) {
                // Down before the interface existed: it belongs to nothing until lifted.
                held_.push_back({id, nullptr});
                break;
            }
            PointerTarget* t = h->owner.get();
            // A disabled owner misses the drag but keeps the pointer.
            if (t && t->isActiveAndEnabled()) t->OnPointerDrag(p.data);
            break;
        }
        case PointerKind::Up:
        case PointerKind::Cancel:
            // A release with no entry is ignored.
            if (auto i = index(); i >= 0)
                Release(static_cast<size_t>(i), p.kind == PointerKind::Up ? &p.data : nullptr);
            break;
        }
    }
    // Pointers that vanished without an "up" (a device reset) let go of their controls.
    for (size_t i = held_.size(); i-- > 0;) {
        const int id = held_[i].pointerId;
        // An up or cancel does not count as present; its entry was normally removed in the loop
        // above.
        bool present = std::any_of(pointers.begin(), pointers.end(), [&](const FramePointer& p) {
            return p.data.pointerId == id && (p.kind == PointerKind::Down || p.kind == PointerKind::Drag);
        });
        // Going from the back, erasing entry i leaves the lower ones still to be checked in place.
        if (!present && i < held_.size()) Release(i, nullptr);
    }

    // Iterates over a copy, since a control's call may lead to AddTarget or RemoveTarget; a
    // control added meanwhile waits for the next frame.
    frameTargets_.assign(targets_.begin(), targets_.end());
    for (auto& ref : frameTargets_)
        if (PointerTarget* t = ref.get(); t && t->isActiveAndEnabled()) t->OnInputFrame();
    frameTargets_.clear();
}

} // namespace engine
