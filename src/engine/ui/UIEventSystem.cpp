#include "engine/ui/UIEventSystem.h"

#include "engine/Engine.h"
#include "engine/SceneObject.h"
#include "engine/input/InputActionSystem.h"
#include "engine/input/InputDevices.h"
#include "engine/input/InputPipeline.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Modal.h"
#include "engine/ui/PointerTarget.h"
#include "engine/ui/RectTransform.h"

#include <algorithm>
#include <unordered_set>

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

struct Candidate {
    const SceneObject* object;
    Rect rect;
    PointerTarget* target;
};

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
// canvas (or the modal panel it belongs to). A control that is not interactable swallows the
// pointer.
PointerTarget* Handler(const SceneObject* o) {
    for (; o; o = o->parent()) {
        if (PointerTarget* t = EnabledTarget(o)) return t->interactable ? t : nullptr;
        if (o->GetComponent<Canvas>() || o->GetComponent<Modal>()) break;
    }
    return nullptr;
}

bool IsWithin(const SceneObject* o, const SceneObject* root) {
    for (; o; o = o->parent())
        if (o == root) return true;
    return false;
}

} // namespace

UIEventSystem::UIEventSystem(Engine& engine) : engine_(engine) {
    engine.GetService<InputDevices>();
    engine.GetService<InputPipeline>().Add(InputStage::Pointer, [this] { Update(); });
    // The player's actions rest while a panel has the screen: no blow starts behind a menu.
    engine.GetService<InputActionSystem>().HoldWhile([this] { return TopModal() != nullptr; });
}

void UIEventSystem::OpenModal(Modal* m) {
    modals_.erase(std::remove(modals_.begin(), modals_.end(), m), modals_.end());
    modals_.push_back(m);
    // Fingers already down elsewhere (on the stick, dragging the camera) let go of their controls:
    // the panel has every pointer now. They belong to nothing until lifted.
    for (auto& [pointerId, owner] : held_) {
        PointerTarget* t = owner.get();
        if (!t || IsWithin(t->sceneObject(), m->sceneObject())) continue;
        owner = nullptr;
        --t->held_;
        t->OnPointerCancel(pointerId);
    }
}

void UIEventSystem::CloseModal(Modal* m) {
    modals_.erase(std::remove(modals_.begin(), modals_.end(), m), modals_.end());
}

Modal* UIEventSystem::TopModal() const {
    for (auto it = modals_.rbegin(); it != modals_.rend(); ++it)
        if ((*it)->isActiveAndEnabled()) return *it;
    return nullptr;
}

bool UIEventSystem::ReachableUnderModal(const SceneObject* o) const {
    const Modal* top = TopModal();
    return !top || IsWithin(o, top->sceneObject());
}

void UIEventSystem::QueueShortcutClick(Button* b) {
    shortcutClicks_.emplace_back(b);
}

void UIEventSystem::AddCanvas(Canvas* c) {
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
    for (auto& [pointerId, owner] : held_) {
        if (owner.get() != t) continue;
        owner = nullptr;
        --t->held_;
        t->OnPointerCancel(pointerId);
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
    std::stable_sort(out.begin(), out.end(),
                     [](Canvas* a, Canvas* b) { return a->sortingOrder < b->sortingOrder; });
    return out;
}

void UIEventSystem::CollectDrawItems(std::vector<UIDrawItem>& out) const {
    std::vector<const SceneObject*> open;
    for (const Modal* m : modals_)
        if (m->isActiveAndEnabled()) open.push_back(m->sceneObject());
    for (Canvas* c : SortedCanvases())
        c->CollectDrawItems(out, open);
    // Over everything else, in the order they opened; each as part of its own canvas (its scale).
    for (const SceneObject* o : open) {
        const Canvas* c = o->GetComponentInParent<Canvas>();
        if (c && c->isActiveAndEnabled()) Canvas::CollectSubtree(o, out);
    }
}

PointerTarget* UIEventSystem::Raycast(Vector2 p) const {
    std::vector<Candidate> list;
    if (const Modal* top = TopModal())
        Walk(top->sceneObject(), list);
    else
        for (Canvas* c : SortedCanvases())
            Walk(c->sceneObject(), list);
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
    return exact < 0 ? nullptr : Handler(list[static_cast<size_t>(exact)].object);
}

PointerTarget* UIEventSystem::OwnerOf(int pointerId) const {
    auto it = held_.find(pointerId);
    return it == held_.end() ? nullptr : it->second.get();
}

bool UIEventSystem::IsPointerDown(int pointerId) const {
    return held_.count(pointerId) > 0;
}

void UIEventSystem::Release(HeldMap::iterator held, const PointerEventData* up) {
    const int pointerId = held->first;
    PointerTarget* t = held->second.get();
    held_.erase(held);
    if (!t) return;
    --t->held_;
    if (up)
        t->OnPointerUp(*up);
    else
        t->OnPointerCancel(pointerId);
}

void UIEventSystem::Update() {
    const InputDevices& d = engine_.GetService<InputDevices>();
    std::vector<FramePointer> pointers;
    for (const Touch& t : d.touches()) {
        PointerKind k = t.phase == TouchPhase::Began      ? PointerKind::Down
                        : t.phase == TouchPhase::Ended    ? PointerKind::Up
                        : t.phase == TouchPhase::Canceled ? PointerKind::Cancel
                                                          : PointerKind::Drag;
        pointers.push_back({k, {t.fingerId, t.position, t.deltaPosition, t.startPosition}});
    }
    const bool mouseDown = d.GetMouseButtonDown(MouseButton::Left),
               mouseUp = d.GetMouseButtonUp(MouseButton::Left);
    if (mouseDown || mouseUp || d.GetMouseButton(MouseButton::Left)) {
        PointerKind k = mouseDown ? PointerKind::Down : mouseUp ? PointerKind::Up : PointerKind::Drag;
        pointers.push_back(
            {k,
             {kMousePointerId, d.mousePosition(), d.mouseDelta(), d.mousePressPosition(MouseButton::Left)}});
    }

    for (const FramePointer& p : pointers) {
        const int id = p.data.pointerId;
        switch (p.kind) {
        case PointerKind::Down: {
            if (auto it = held_.find(id); it != held_.end()) Release(it, nullptr);
            PointerTarget* t = Raycast(p.data.position);
            held_.emplace(id, Ref<PointerTarget>(t));
            if (t) {
                ++t->held_;
                t->OnPointerDown(p.data);
            }
            break;
        }
        case PointerKind::Drag: {
            auto h = held_.find(id);
            if (h == held_.end()) {
                // Down before the interface existed: it belongs to nothing until lifted.
                held_.emplace(id, nullptr);
                break;
            }
            PointerTarget* t = h->second.get();
            if (t && t->isActiveAndEnabled()) t->OnPointerDrag(p.data);
            break;
        }
        case PointerKind::Up:
        case PointerKind::Cancel:
            if (auto it = held_.find(id); it != held_.end())
                Release(it, p.kind == PointerKind::Up ? &p.data : nullptr);
            break;
        }
    }
    // Pointers that vanished without an "up" (a device reset) let go of their controls.
    std::unordered_set<int> present;
    for (const FramePointer& p : pointers)
        if (p.kind == PointerKind::Down || p.kind == PointerKind::Drag) present.insert(p.data.pointerId);
    std::vector<int> gone;
    for (const auto& [pointerId, owner] : held_)
        if (!present.count(pointerId)) gone.push_back(pointerId);
    for (int pointerId : gone) // a control's cancel may have let go of others meanwhile
        if (auto it = held_.find(pointerId); it != held_.end()) Release(it, nullptr);

    frameTargets_.assign(targets_.begin(), targets_.end());
    for (auto& ref : frameTargets_)
        if (PointerTarget* t = ref.get(); t && t->isActiveAndEnabled()) t->OnInputFrame();
    frameTargets_.clear();

    // Decided against the screen as it was when the keys went down; a click that hid a later
    // button (or its panel) stops that one.
    std::vector<Ref<Button>> clicks;
    clicks.swap(shortcutClicks_);
    for (auto& ref : clicks)
        if (Button* b = ref.get(); b && b->isActiveAndEnabled() && b->interactable) b->onClick.Invoke();
}

} // namespace engine
