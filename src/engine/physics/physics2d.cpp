/*
 * Edits and reads the project-wide layer matrix and forwards ray and point queries to the active
 * scene's world. Writes go through one method that sets both halves of the matrix and raises the
 * table's version, which is how worlds learn that they must refilter. Out-of-range layers leave
 * the matrix untouched.
 */
#include "engine/physics/physics2d.h"

#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/physics/internal/layer_table.h"
#include "engine/physics/physics_world.h"

namespace eng {

namespace {
bool ValidLayer(int layer) { return layer >= 0 && layer < LayerMask::kLayerCount; }
}  // namespace

void Physics2D::IgnoreLayerCollision(int layerA, int layerB, bool ignore) {
    ENG_ASSERT(ValidLayer(layerA) && ValidLayer(layerB), "IgnoreLayerCollision takes layers 0..31");
    if (!ValidLayer(layerA) || !ValidLayer(layerB)) return;
    auto& t = internal::Layers();
    const uint32_t a = 1u << layerA, b = 1u << layerB;
    if (ignore) {
        // For layers 1 and 4, row 1 loses bit 4 (16) and row 4 loses bit 1 (2); clearing one row
        // alone would make the answer depend on argument order.
        t.collides[static_cast<size_t>(layerA)] &= ~b;
        t.collides[static_cast<size_t>(layerB)] &= ~a;
    } else {
        t.collides[static_cast<size_t>(layerA)] |= b;
        t.collides[static_cast<size_t>(layerB)] |= a;
    }
    ++t.version;
}

bool Physics2D::GetIgnoreLayerCollision(int layerA, int layerB) {
    if (!ValidLayer(layerA) || !ValidLayer(layerB)) return false;
    return !internal::Layers().ShouldCollide(layerA, layerB);
}

int Physics2D::GetLayerCollisionMask(int layer) {
    if (!ValidLayer(layer)) return 0;
    return static_cast<int>(internal::Layers().collides[static_cast<size_t>(layer)]);
}

void Physics2D::SetLayerCollisionMask(int layer, int mask) {
    ENG_ASSERT(ValidLayer(layer), "SetLayerCollisionMask takes a layer 0..31");
    if (!ValidLayer(layer)) return;
    // A set bit means the layers meet, so the ignore flag is the bit inverted: mask 1 leaves the
    // layer meeting layer 0 alone.
    for (int other = 0; other < LayerMask::kLayerCount; ++other)
        IgnoreLayerCollision(layer, other, ((static_cast<unsigned>(mask) >> other) & 1u) == 0);
}

PhysicsWorld& Physics2D::ActiveWorld() { return SceneManager::ActiveScene().GetSystem<PhysicsWorld>(); }

RaycastHit2D Physics2D::Raycast(Vec2 origin, Vec2 direction, float distance, int layerMask) {
    return ActiveWorld().Raycast(origin, direction, distance, layerMask);
}

Collider2D* Physics2D::OverlapPoint(Vec2 point, int layerMask) {
    return ActiveWorld().OverlapPoint(point, layerMask);
}

}  // namespace eng
