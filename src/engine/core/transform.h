#pragma once
// Position, rotation and scale of a game object in a parent/children tree.
// Local values are stored; world values are derived and cached (a change
// marks the node and its descendants dirty). `hasChanged` is set on every
// change of the world pose (also of descendants) and cleared by whoever syncs
// from transforms (physics): code that moves an object moves its body.

#include <string_view>
#include <vector>

#include "engine/core/math.h"
#include "engine/core/object.h"

namespace eng {

class GameObject;

enum class Space { Self, World };

class Transform final : public Object {
public:
    explicit Transform(GameObject& owner) : m_gameObject(&owner) {}
    ~Transform() override = default;

    GameObject* gameObject() const { return m_gameObject; }

    // Local pose.
    Vec3 localPosition() const { return m_localPosition; }
    void SetLocalPosition(Vec3 p);
    Quat localRotation() const { return m_localRotation; }
    void SetLocalRotation(const Quat& q);
    Vec3 localEulerAngles() const { return QuatToEuler(m_localRotation); }
    void SetLocalEulerAngles(Vec3 degrees) { SetLocalRotation(EulerToQuat(degrees)); }
    Vec3 localScale() const { return m_localScale; }
    void SetLocalScale(Vec3 s);
    void SetLocalPositionAndRotation(Vec3 p, const Quat& q);

    // World pose.
    Vec3 position() const;
    void SetPosition(Vec3 p);
    Quat rotation() const;
    void SetRotation(const Quat& q);
    /// World Euler angles in degrees, each in [0, 360).
    Vec3 eulerAngles() const { return QuatToEuler(rotation()); }
    void SetEulerAngles(Vec3 degrees) { SetRotation(EulerToQuat(degrees)); }
    void SetPositionAndRotation(Vec3 p, const Quat& q);
    Vec3 lossyScale() const;

    const Mat4& localToWorldMatrix() const;
    Mat4 worldToLocalMatrix() const;
    Vec3 TransformPoint(Vec3 p) const;
    Vec3 InverseTransformPoint(Vec3 p) const;
    Vec3 TransformDirection(Vec3 d) const;          ///< rotation only
    Vec3 InverseTransformDirection(Vec3 d) const;   ///< rotation only
    Vec3 TransformVector(Vec3 v) const;             ///< rotation and scale
    Vec3 right() const { return TransformDirection({1, 0, 0}); }
    Vec3 up() const { return TransformDirection({0, 1, 0}); }
    Vec3 forward() const { return TransformDirection({0, 0, 1}); }

    void Translate(Vec3 delta, Space space = Space::Self);
    void Rotate(Vec3 eulerDegrees, Space space = Space::Self);

    // Hierarchy.
    Transform* parent() const { return m_parent; }
    /// Re-parents (nullptr = scene root). Keeps the world pose when
    /// worldPositionStays, else keeps the local values.
    void SetParent(Transform* newParent, bool worldPositionStays = true);
    int childCount() const { return static_cast<int>(m_children.size()); }
    Transform* GetChild(int index) const;
    const std::vector<Transform*>& children() const { return m_children; }
    int GetSiblingIndex() const;
    void SetSiblingIndex(int index);
    void SetAsFirstSibling() { SetSiblingIndex(0); }
    void SetAsLastSibling();
    Transform* root();
    bool IsChildOf(const Transform* ancestor) const;
    /// Child by name, or by a path "a/b/c" of names below this node.
    Transform* Find(std::string_view path) const;

    bool hasChanged = true;

private:
    friend class GameObject;
    void MarkDirty();
    void SetHasChangedRecursive();
    std::vector<Transform*>& SiblingList();

    GameObject* m_gameObject;
    Transform* m_parent = nullptr;
    std::vector<Transform*> m_children;
    Vec3 m_localPosition{0.f};
    Quat m_localRotation{1.f, 0.f, 0.f, 0.f};
    Vec3 m_localScale{1.f};
    // World values, derived together from the local pose and the parent's.
    mutable Mat4 m_world{1.f};
    mutable Quat m_worldRotation{1.f, 0.f, 0.f, 0.f};
    mutable Mat4 m_worldInverse{1.f};  ///< valid only while !m_inverseDirty
    mutable bool m_worldDirty = true;
    mutable bool m_inverseDirty = true;

    const Mat4& WorldInverse() const;
};

}  // namespace eng
