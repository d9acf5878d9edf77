#include "feedback/CoinPop.h"

#include "engine/SceneObject.h"
#include "engine/ui/RectTransform.h"

#include <cassert>

namespace rumbo::feedback {

void CoinPop::Awake() {
    auto* rt = GetComponent<engine::RectTransform>();
    assert(rt); // it sits on the coin counter's interface element
    restPosition_ = rt->anchoredPosition;
}

void CoinPop::OnEnable() {
    // Start over from the top: the previous pop may still be running.
    scale_.Kill();
    move_.Kill();
    transform().SetLocalScale({startScale, startScale, 1});
    scale_ = engine::Tweens::Scale(sceneObject(), {1, 1, 1}, duration).SetEase(engine::Ease::OutBack);
    auto* rt = GetComponent<engine::RectTransform>();
    rt->anchoredPosition = restPosition_ - engine::Vector2{0, rise};
    engine::Ref<engine::RectTransform> ref(rt);
    const engine::Vector2 from = rt->anchoredPosition, to = restPosition_;
    move_ = engine::Tweens::Float(
        0, 1, duration,
        [ref, from, to](float t) {
            if (ref) ref->anchoredPosition = from + (to - from) * t;
        },
        this);
}

} // namespace rumbo::feedback
