/*
 * Shifts a layer against its parent's travel, measured from a rest pose taken on the first frame
 * the start query returns true.
 */
#include "terrain/parallax_element.h"

#include <cmath>

#include "engine/core/transform.h"

namespace game {

namespace {
eng::Vec3 ParentPosition(const eng::Transform& t) {
    return t.parent() ? t.parent()->position() : eng::Vec3(0.f);
}
}  // namespace

void ParallaxElement::SetupParallax() {
    eng::Transform* t = transform();
    m_baseLocalPos = t->localPosition();
    m_parentBasePos = ParentPosition(*t);
    m_parallaxSetup = true;
}

void ParallaxElement::LateUpdate() {
    if (!m_parallaxSetup) {
        if (!s_startQuery || !s_startQuery()) return;
        SetupParallax();
    }
    eng::Transform* t = transform();
    eng::Vec3 offset = (m_parentBasePos - ParentPosition(*t)) * m_speedParallax;
    // Subtracts the nearest whole number of periods: with width 20, an offset of 27 becomes 7 and
    // 12 becomes -8.
    if (m_wrapWidth > 0.f) offset.x -= m_wrapWidth * std::floor(offset.x / m_wrapWidth + 0.5f);
    t->SetLocalPosition(m_baseLocalPos + offset);
}

}  // namespace game
