/*
 * Gives the water surfaces the environment's material and turns a car's entry into a pooled
 * splash. The splash needs a ray hit, because the trigger reports which collider entered but not
 * where the surface was met.
 */
#include "terrain/water_element.h"

#include <glm/gtc/constants.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/game_object.h"
#include "engine/core/object_pool.h"
#include "engine/physics/collider2d.h"
#include "engine/physics/physics_world.h"
#include "engine/render/material.h"
#include "engine/render/mesh_renderer.h"

namespace game {

void WaterElement::SetupElement() {
    const Enviro* set = EnviroOf(m_enviroType);
    const auto material = set ? FindElementMaterial(set->waterMaterial) : nullptr;
    if (!material) return;
    // A clone per renderer keeps a later change to one surface's material from reaching the
    // others.
    for (const auto& handle : m_waterRenderers)
        if (eng::MeshRenderer* r = handle.get()) r->SetMaterial(material->Clone());
}

void WaterElement::OnTriggerEnter2D(eng::Collider2D& other) {
    const eng::GameObject* go = other.gameObject();
    if (!(go->CompareTag("Player") || go->CompareTag("Enemy"))) return;
    const eng::Vec3 from = other.transform()->position();
    const eng::Vec3 to = transform()->position();
    const eng::Vec2 direction{to.x - from.x, to.y - from.y};
    const eng::RaycastHit2D hit =
        eng::PhysicsWorld::Of(*gameObject())
            .Raycast({from.x, from.y}, direction, kSplashRayLength, m_waterLayermask);
    if (!hit || !m_waterSplash) return;
    // Forward (+z) turned onto the normal, which lies in the xy plane.
    const eng::Vec3 axis{-hit.normal.y, hit.normal.x, 0.f};
    // A normal of (0, 1) gives the axis (-1, 0, 0), and a quarter turn about it takes +z to +y. A
    // normal without xy length would make normalize divide by zero, so it gets the identity
    // rotation.
    const eng::Quat facing = glm::length(axis) > 0.f
                                 ? glm::angleAxis(glm::half_pi<float>(), glm::normalize(axis))
                                 : eng::Quat(1.f, 0.f, 0.f, 0.f);
    // The hit is two-dimensional, so the depth is taken from the car's collider.
    eng::ObjectPool::Spawn(m_waterSplash, {hit.point.x, hit.point.y, from.z}, &facing);
}

}  // namespace game
