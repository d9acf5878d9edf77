/*
 * Finds where an element lies by climbing the hierarchy: ComputeSpace asks SpaceFor for the
 * parent's space, and SpaceFor hands the question back to ComputeSpace of the nearest ancestor
 * with a RectTransform, until a canvas or the bare screen ends the climb. No result is stored, so
 * a query sees the anchors and scales as they are at that moment and costs one step per level.
 * rect, ScreenRect and ScreenScale each read a part of that one answer.
 */
#include "engine/ui/RectTransform.h"

#include "engine/Engine.h"
#include "engine/SceneObject.h"
#include "engine/ui/Canvas.h"

namespace engine {

void RectTransform::Place(Vector2 anchor, Vector2 size, Vector2 offset, Vector2 pivotPoint) {
    anchorMin = anchorMax = anchor;
    sizeDelta = size;
    anchoredPosition = offset;
    pivot = pivotPoint;
}

void RectTransform::Stretch(float inset) {
    anchorMin = {0, 0};
    anchorMax = {1, 1};
    pivot = {0.5f, 0.5f};
    anchoredPosition = {};
    // In a parent 200 wide, an inset of 10 gives 200 - 20 = 180, and the middle pivot leaves 10 on
    // each side.
    sizeDelta = {-2 * inset, -2 * inset};
}

Canvas* RectTransform::canvas() const {
    return GetComponentInParent<Canvas>();
}

RectTransform::Space RectTransform::SpaceFor(const SceneObject* o) {
    // Objects with neither component are passed over, so their transform scale has no effect on
    // the layout below them.
    for (; o; o = o->parent()) {
        if (Canvas* c = o->GetComponent<Canvas>()) return c->RootSpace();
        if (RectTransform* rt = o->GetComponent<RectTransform>()) return rt->ComputeSpace();
    }
    const Device& d = Engine::Current().device;
    return {Rect(0, 0, static_cast<float>(d.screenWidth), static_cast<float>(d.screenHeight)), {}, {1, 1}};
}

RectTransform::Space RectTransform::ComputeSpace() const {
    const SceneObject* self = sceneObject();
    if (Canvas* c = self->GetComponent<Canvas>()) return c->RootSpace();
    Space parent = SpaceFor(self->parent());
    const Rect& pr = parent.rect;
    Vector2 aMin{pr.x + anchorMin.x * pr.width, pr.y + anchorMin.y * pr.height};
    Vector2 aMax{pr.x + anchorMax.x * pr.width, pr.y + anchorMax.y * pr.height};
    Vector2 size{aMax.x - aMin.x + sizeDelta.x, aMax.y - aMin.y + sizeDelta.y};
    // One axis: parent 0 to 200, both anchors 0.5, position 10, size 100 and pivot 0.5 put the
    // pivot at 110 and the left edge at 60.
    Vector2 pivotAt{aMin.x + (aMax.x - aMin.x) * pivot.x + anchoredPosition.x,
                    aMin.y + (aMax.y - aMin.y) * pivot.y + anchoredPosition.y};
    Rect r(pivotAt.x - size.x * pivot.x, pivotAt.y - size.y * pivot.y, size.x, size.y);

    Vector3 ls = transform().localScale();
    Vector2 s{ls.x, ls.y};
    Space out;
    out.rect = r;
    out.scale = {parent.scale.x * s.x, parent.scale.y * s.y};
    // Keeps the pivot still while scaling: with the pivot at 110, scale 2 and an unscaled parent,
    // the offset is -110, and -110 + 110 * 2 is 110 again.
    out.offset = {parent.offset.x + pivotAt.x * (1 - s.x) * parent.scale.x,
                  parent.offset.y + pivotAt.y * (1 - s.y) * parent.scale.y};
    return out;
}

Rect RectTransform::rect() const {
    return ComputeSpace().rect;
}

Rect RectTransform::ScreenRect() const {
    Space s = ComputeSpace();
    Vector2 a{s.offset.x + s.rect.x * s.scale.x, s.offset.y + s.rect.y * s.scale.y};
    Vector2 b{s.offset.x + s.rect.xMax() * s.scale.x, s.offset.y + s.rect.yMax() * s.scale.y};
    // A negative scale swaps the corners; sorting them keeps a mirrored element's width and height
    // from turning negative, which Contains relies on.
    return Rect::MinMax({std::min(a.x, b.x), std::min(a.y, b.y)}, {std::max(a.x, b.x), std::max(a.y, b.y)});
}

Vector2 RectTransform::ScreenScale() const {
    return ComputeSpace().scale;
}

} // namespace engine
