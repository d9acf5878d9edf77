/*
 * Keeps the object tree consistent: parent links, child and root lists, scene membership and the
 * effective active flag. SetActive and SetParent both end in RefreshActive, which carries the flag
 * down the subtree and reports each change to the engine. Attach reports new components to it as
 * well, so a current engine is needed by then.
 */
#include "engine/SceneObject.h"

#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/Scene.h"
#include "engine/Trace.h"

#include <algorithm>
#include <cassert>

namespace engine {
namespace {
// Bits of a component's creation order given to its place on its object.
constexpr unsigned kAttachBits = 20;
} // namespace

SceneObject::SceneObject(std::string n, Scene* scene) : name(std::move(n)), transform_(this), scene_(scene) {}

SceneObject::~SceneObject() = default;

void SceneObject::Attach(std::unique_ptr<Component> c, const ComponentType& type) {
    Component* raw = c.get();
    raw->object_ = this;
    raw->type_ = &type;
    // Creation order of all components: by object, then by attach within the object.
    assert(attachCount_ < (1u << kAttachBits) && "too many components on one object");
    // The object's number fills the high bits and the attach number the low 20, so object 3's
    // second component gets 3 * 1048576 + 1 = 3145729.
    raw->creationOrder_ = (creation_ << kAttachBits) | attachCount_++;
    components_.push_back(std::move(c));
    // Comes last, so the engine receives a component that already knows its object, type and
    // order.
    Engine::Current().OnAttached(raw);
}

void SceneObject::SetActive(bool on) {
    if (activeSelf_ == on) return;
    activeSelf_ = on;
    if (Trace::Enabled()) Trace::Emit("active", {{"object", name}, {"active", on}});
    RefreshActive(parent_ ? parent_->activeInHierarchy_ : true);
}

void SceneObject::RefreshActive(bool parentActive) {
    bool now = activeSelf_ && parentActive;
    // Descendants depend only on this combined flag, so an unchanged value ends the walk.
    // Switching an object off under an inactive parent alters activeSelf_ alone and reports
    // nothing.
    if (now == activeInHierarchy_) return;
    activeInHierarchy_ = now;
    if (now) everActive_ = true;
    Engine::Current().OnActiveChanged(this, now);
    // Children are copied: a life point may re-parent or create objects.
    auto kids = children_;
    // The member is read afresh for each child, since the engine call above may have switched this
    // object again.
    for (auto* ch : kids)
        ch->RefreshActive(activeInHierarchy_);
}

void SceneObject::SetParent(SceneObject* newParent, bool worldPositionStays) {
    if (newParent == parent_ || newParent == this) return;
    for (SceneObject* p = newParent; p; p = p->parent_)
        if (p == this) return; // would make a cycle
    // World values are computed through the parent chain, so they must be read before the links
    // change.
    Vector3 wp = transform_.position();
    Quaternion wr = transform_.rotation();
    Vector3 ws = transform_.lossyScale();
    if (parent_) {
        auto& sib = parent_->children_;
        sib.erase(std::remove(sib.begin(), sib.end(), this), sib.end());
    } else if (scene_) {
        auto& roots = scene_->roots_;
        roots.erase(std::remove(roots.begin(), roots.end(), this), roots.end());
    }
    parent_ = newParent;
    if (parent_) {
        parent_->children_.push_back(this);
        scene_ = parent_->scene_;
    } else if (scene_) {
        scene_->roots_.push_back(this);
    }
    if (worldPositionStays) {
        transform_.SetPosition(wp);
        transform_.SetRotation(wr);
        // Dividing by the parent's scale recovers the local one: world 2 under parent 4 gives 0.5.
        // An axis with zero parent scale takes the world value instead.
        Vector3 ps = parent_ ? parent_->transform_.lossyScale() : Vector3::one();
        transform_.SetLocalScale(
            {ps.x != 0 ? ws.x / ps.x : ws.x, ps.y != 0 ? ws.y / ps.y : ws.y, ps.z != 0 ? ws.z / ps.z : ws.z});
    }
    // Children follow the new scene.
    std::vector<SceneObject*> stack(children_.begin(), children_.end());
    while (!stack.empty()) {
        SceneObject* c = stack.back();
        stack.pop_back();
        c->scene_ = scene_;
        stack.insert(stack.end(), c->children_.begin(), c->children_.end());
    }
    // Runs after links, scene and pose are settled, because it can call out to the engine.
    RefreshActive(parent_ ? parent_->activeInHierarchy_ : true);
}

SceneObject* SceneObject::FindChild(std::string_view childName) const {
    for (auto* c : children_)
        if (c->name == childName) return c;
    return nullptr;
}

SceneObject* SceneObject::FindDescendant(std::string_view childName) const {
    // A child's whole subtree is searched before its next sibling, so a deep match under the first
    // child beats the second child itself.
    for (auto* c : children_) {
        if (c->name == childName) return c;
        if (auto* d = c->FindDescendant(childName)) return d;
    }
    return nullptr;
}

SceneObject* SceneObject::root() {
    SceneObject* o = this;
    while (o->parent_)
        o = o->parent_;
    return o;
}

void SceneObject::SendMessage(std::string_view message, const MessageArg& arg, bool requireReceiver) {
    bool received = false;
    // Index loop: a receiver may add components.
    for (size_t i = 0; i < components_.size(); ++i) {
        Component* c = components_[i].get();
        if (c->destroyPending_) continue;
        if (const MessageEntry* e = c->Messages().Find(message)) {
            // Set before the call, so a wrong argument type is not also logged as a missing
            // receiver.
            received = true;
            if (!e->call(*c, arg))
                Log::Errorf("Message {} on {} has an argument of the wrong type", message, name);
        }
    }
    if (!received && requireReceiver) Log::Errorf("Message {} has no receiver on {}", message, name);
}

SceneObject* Scene::CreateObject(std::string n, SceneObject* parent) {
    return Engine::Current().NewObject(std::move(n), this, parent);
}

} // namespace engine
