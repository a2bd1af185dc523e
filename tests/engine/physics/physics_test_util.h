#pragma once
// Shared fixture of the physics tests: one engine per test, layers reset,
// and helpers that build small scenes. One frame of 1/90 s = one fixed step.

#include <gtest/gtest.h>

#include <string>

#include "engine/core/core.h"
#include "engine/physics/physics.h"

namespace physics_test {

inline constexpr float kStep = 1.f / 90.f;

class PhysicsTest : public ::testing::Test {
protected:
    PhysicsTest() { eng::LayerMask::ResetToDefaults(); }
    ~PhysicsTest() override { eng::LayerMask::ResetToDefaults(); }

    void Step(int n = 1) { engine.RunFrames(n, kStep); }
    eng::PhysicsWorld& World() { return eng::Physics2D::ActiveWorld(); }

    /// An object at `pos` with a box collider of `size` and, unless static, a body.
    eng::GameObject* MakeBox(const std::string& name, eng::Vec2 pos, eng::Vec2 size,
                             eng::RigidbodyType2D type = eng::RigidbodyType2D::Dynamic, bool withBody = true) {
        eng::GameObject* go = eng::GameObject::Create(name);
        go->transform()->SetPosition({pos.x, pos.y, 0.f});
        if (withBody) go->AddComponent<eng::Rigidbody2D>()->SetBodyType(type);
        go->AddComponent<eng::BoxCollider2D>()->SetSize(size);
        return go;
    }
    /// A static ground box whose top is at y = 0.
    eng::GameObject* MakeGround(float width = 100.f) {
        return MakeBox("Ground", {0.f, -0.5f}, {width, 1.f}, eng::RigidbodyType2D::Static, false);
    }

    eng::Engine engine;
};

}  // namespace physics_test
