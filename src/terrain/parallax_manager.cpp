/*
 * Scales the speeds of a list of parallax layers, skipping handles that resolve to nothing.
 */
#include "terrain/parallax_manager.h"

#include "terrain/parallax_element.h"

namespace game {

void ParallaxManager::SetElements(std::vector<eng::Handle<ParallaxElement>> elements) {
    m_parallaxElements = std::move(elements);
}

void ParallaxManager::SetGlobalSpeed(float value) {
    m_globalSpeed = value;
    for (const eng::Handle<ParallaxElement>& e : m_parallaxElements)
        if (ParallaxElement* element = e.get()) element->MultiplySpeed(value);
}

void ParallaxManager::Awake() {
    // Multiplying by 1 leaves the layers' speeds as they are.
    SetGlobalSpeed(1.f);
}

}  // namespace game
