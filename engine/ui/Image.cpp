/*
 * Gives the drawn fraction of an image, treating a non-finite fillAmount as empty.
 */
#include "engine/ui/Image.h"

namespace engine {

float Image::DrawnFill() const {
    if (type != Type::Filled) return 1.0f;
    return IsFinite(fillAmount) ? Clamp01(fillAmount) : 0.0f;
}

}  // namespace engine
