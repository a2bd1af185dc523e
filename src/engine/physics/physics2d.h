#pragma once
// Project-wide physics settings (the layer collision matrix) and queries on
// the active scene's world. The matrix is symmetric: layers a and b meet
// exactly when b and a do. Changes reach every world at its next step.

#include "engine/core/math.h"
#include "engine/physics/layer_mask.h"
#include "engine/physics/raycast_hit2d.h"

namespace eng {

class Collider2D;
class PhysicsWorld;

class Physics2D {
public:
    static void IgnoreLayerCollision(int layerA, int layerB, bool ignore = true);
    static bool GetIgnoreLayerCollision(int layerA, int layerB);
    /// Mask of the layers that `layer` meets.
    static int GetLayerCollisionMask(int layer);
    /// Sets the row and, to stay symmetric, the column of `layer`.
    static void SetLayerCollisionMask(int layer, int mask);

    /// The world of the active scene.
    static PhysicsWorld& ActiveWorld();

    static RaycastHit2D Raycast(Vec2 origin, Vec2 direction, float distance = kInfinity,
                                int layerMask = LayerMask::kDefaultRaycastLayers);
    static Collider2D* OverlapPoint(Vec2 point, int layerMask = LayerMask::kDefaultRaycastLayers);
};

}  // namespace eng
