/*
 * Computes the direction from the object's transform on each call, so it follows rotation without
 * any cached state.
 */
#include "engine/render/light.h"

#include "engine/core/game_object.h"

namespace eng {

Vec3 Light::direction() const { return glm::normalize(transform()->forward()); }

}  // namespace eng
