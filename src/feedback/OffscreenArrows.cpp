/*
 * Once a frame, after the updates, LateUpdate walks the enemy list and asks PlacementFor about
 * each enemy that prepares an attack. PlacementFor is pure geometry: it gives nothing for a point
 * in view, else a pixel near the border and an angle. Arrows are handed out in list order and the
 * rest are switched off, so no arrow belongs to one enemy from frame to frame.
 */
#include "feedback/OffscreenArrows.h"

#include "enemies/EnemyManager.h"
#include "enemies/EnemyScript.h"
#include "engine/Engine.h"
#include "engine/SceneObject.h"
#include "engine/math/Mathf.h"
#include "engine/render/Camera.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace rumbo::feedback {

std::optional<OffscreenArrows::Placement>
OffscreenArrows::PlacementFor(const engine::Camera& camera, engine::Vector3 world, engine::Vector2 screen) {
    // With a margin of 70 both sides must exceed 140 pixels, which keeps the half extents below
    // positive. Written as a negation so that a NaN size is turned away too.
    if (!(screen.x > 2 * kEdgeMargin) || !(screen.y > 2 * kEdgeMargin)) return std::nullopt;
    const engine::Transform& eye = camera.transform();
    // The point in the camera's own axes: x right, y up, z ahead.
    const engine::Vector3 local = engine::Quaternion::Inverse(eye.rotation()) * (world - eye.position());
    // Only a point beyond the near plane is projected; one behind the camera would come out
    // mirrored and could pass for visible.
    if (local.z > camera.nearClipPlane) {
        const engine::Vector3 p = camera.WorldToScreenPoint(world);
        // On a screen 1920 wide, x from 40 to 1880 counts as seen; a point at x = 20 still gets an
        // arrow.
        if (p.x >= kSeenInset && p.x <= screen.x - kSeenInset && p.y >= kSeenInset &&
            p.y <= screen.y - kSeenInset)
            return std::nullopt;
    }
    engine::Vector2 dir{local.x, local.y};
    // Straight behind, x and y give no usable direction, so the arrow goes to the bottom edge.
    if (local.z <= camera.nearClipPlane && dir.magnitude() < 1e-3f) dir = {0, -1}; // straight behind
    if (dir.magnitude() < 1e-6f) return std::nullopt;
    dir = dir.normalized();
    // From the centre along the direction to the inset rectangle's border.
    const engine::Vector2 centre{screen.x * 0.5f, screen.y * 0.5f};
    const float hx = centre.x - kEdgeMargin, hy = centre.y - kEdgeMargin;
    const float tx = std::fabs(dir.x) > 1e-6f ? hx / std::fabs(dir.x) : 1e9f;
    const float ty = std::fabs(dir.y) > 1e-6f ? hy / std::fabs(dir.y) : 1e9f;
    const float t = std::min(tx, ty);
    Placement out;
    out.pixel = {centre.x + dir.x * t, centre.y + dir.y * t};
    // atan2 counts from the right, the result from up: up gives 0, right -90, left 90.
    out.degrees = std::atan2(dir.y, dir.x) * engine::Mathf::Rad2Deg - 90.0f;
    return out;
}

void OffscreenArrows::LateUpdate() {
    if (!enemyManager) enemyManager = engine::Engine::Current().FindFirstObjectOfType<EnemyManager>();
    const engine::Camera* camera = engine::Camera::main();
    size_t used = 0;
    if (enemyManager && camera) {
        const engine::Vector2 screen = camera->pixelSize();
        for (const EnemyStruct& entry : enemyManager->allEnemies) {
            if (used >= arrows.size()) break;
            EnemyScript* enemy = entry.enemyScript.get();
            if (!enemy || !enemy->IsPreparingAttack()) continue;
            const engine::Vector3 chest =
                enemy->transform().position() + engine::Vector3::up() * kChestHeight;
            auto placement = PlacementFor(*camera, chest, screen);
            if (!placement) continue;
            // The slot is used up even when its reference is empty, so that enemy goes without an
            // arrow this frame.
            engine::Image* arrow = arrows[used++].get();
            if (!arrow) continue;
            engine::RectTransform* rt = arrow->rectTransform();
            const engine::RectTransform* parent =
                arrow->sceneObject()->parent()
                    ? arrow->sceneObject()->parent()->GetComponent<engine::RectTransform>()
                    : nullptr;
            if (rt && parent) {
                const engine::Rect area = parent->ScreenRect();
                const engine::Vector2 scale = parent->ScreenScale();
                // Anchored to the parent's lower left corner, so the position is the pixel's
                // offset from that corner divided by the parent's scale: 600 pixels at scale 2
                // become 300 units. The floor on the scale prevents a division by zero.
                rt->anchorMin = rt->anchorMax = {0, 0};
                rt->anchoredPosition = {(placement->pixel.x - area.x) / std::max(scale.x, 1e-4f),
                                        (placement->pixel.y - area.y) / std::max(scale.y, 1e-4f)};
            }
            std::vector<engine::Image*> parts;
            arrow->sceneObject()->GetComponentsInChildren<engine::Image>(parts);
            for (auto* part : parts) {
                part->SetEnabled(true);
                // Only the child images turn; the arrow's own image stays upright.
                if (part != arrow) part->rotation = placement->degrees;
            }
        }
    }
    // Without a manager or a camera `used` is still 0, so this hides the whole pool.
    for (size_t i = used; i < arrows.size(); ++i) {
        if (!arrows[i]) continue;
        std::vector<engine::Image*> parts;
        arrows[i]->sceneObject()->GetComponentsInChildren<engine::Image>(parts);
        for (auto* part : parts)
            part->SetEnabled(false);
    }
}

} // namespace rumbo::feedback
