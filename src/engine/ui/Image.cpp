/*
 * Sets the fill fraction, keeping the old one for NaN or infinity.
 */
#include "engine/ui/Image.h"

#include "engine/math/Mathf.h"

#include <cmath>

namespace engine {

void Image::SetFillAmount(float amount) {
    if (!std::isfinite(amount)) return;
    fillAmount_ = Mathf::Clamp01(amount);
}

} // namespace engine
