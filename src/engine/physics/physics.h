#pragma once
// 2D physics of the engine, on Box2D 2.4: per-scene worlds, rigid bodies,
// colliders, joints, named layers, ray casts, and trigger and contact
// callbacks. Runs in the fixed step (PhysicsWorld::FixedStep, after the
// FixedUpdate handlers); callbacks are dispatched after each Box2D step,
// never from inside it. Game code uses these classes only and never Box2D
// itself; nothing here knows any game rule. Units: metres, kilograms,
// seconds, degrees (Box2D's radians stay inside this module).

#include "engine/physics/box_collider2d.h"
#include "engine/physics/circle_collider2d.h"
#include "engine/physics/collider2d.h"
#include "engine/physics/collision2d.h"
#include "engine/physics/edge_collider2d.h"
#include "engine/physics/fixed_joint2d.h"
#include "engine/physics/hinge_joint2d.h"
#include "engine/physics/joint2d.h"
#include "engine/physics/layer_mask.h"
#include "engine/physics/physics2d.h"
#include "engine/physics/physics_material2d.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/polygon_collider2d.h"
#include "engine/physics/raycast_hit2d.h"
#include "engine/physics/rigidbody2d.h"
#include "engine/physics/wheel_joint2d.h"
