/*
 * Holds the fill share in 0..1, testing for NaN before the clamp because NaN compares false with
 * both bounds.
 */
#include "platform/ui/image.h"

#include <cmath>

namespace platform {

void Image::SetFillAmount(float amount) {
    fillAmount_ = std::isnan(amount) ? 0 : math::Clamp01(amount);
}

}  // namespace platform
