/*
 * Stores local poses and derives world poses on demand. A setter writes local values, marks the
 * subtree dirty and raises hasChanged; the next world query rebuilds the matrix, refreshing dirty
 * ancestors first. World setters convert their input into the parent's space and go through the
 * local setters. The hierarchy methods keep a node in one sibling list, either its parent's
 * children or the scene's roots.
 */
#include "engine/core/transform.h"

#include <algorithm>
#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/scene.h"

namespace eng {

// The invariant holds because localToWorldMatrix() cleans the parent before it clears a node's own
// flag, so a clean node has no dirty ancestor.
void Transform::MarkDirty() {
    if (!m_worldDirty) {
        m_worldDirty = true;
        for (Transform* c : m_children) c->MarkDirty();
    }
    // Invariant: a dirty node has only dirty descendants, so the early stop is safe.
}

// Unlike MarkDirty this can't stop early: hasChanged is public and cleared node by node from
// outside, so a set flag here says nothing about the children.
void Transform::SetHasChangedRecursive() {
    hasChanged = true;
    for (Transform* c : m_children) c->SetHasChangedRecursive();
}

namespace {
bool IsFiniteQuat(const Quat& q) { return std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z) && std::isfinite(q.w); }
// In release builds a non-finite value is logged once (by ENG_ASSERT) and ignored.
#define TRANSFORM_REQUIRE_FINITE(cond, what)                                                        \
    ENG_ASSERT(cond, what " got a NaN or infinite value; check the caller's maths");               \
    if (!(cond)) return
}  // namespace

void Transform::SetLocalPosition(Vec3 p) {
    TRANSFORM_REQUIRE_FINITE(IsFinite(p), "SetLocalPosition");
    m_localPosition = p;
    MarkDirty();
    SetHasChangedRecursive();
}

void Transform::SetLocalRotation(const Quat& q) {
    TRANSFORM_REQUIRE_FINITE(IsFiniteQuat(q), "SetLocalRotation");
    // Renormalizing stops rounding errors from building up when rotations are multiplied onto the
    // old value again and again.
    m_localRotation = glm::normalize(q);
    MarkDirty();
    SetHasChangedRecursive();
}

void Transform::SetLocalScale(Vec3 s) {
    TRANSFORM_REQUIRE_FINITE(IsFinite(s), "SetLocalScale");
    m_localScale = s;
    MarkDirty();
    SetHasChangedRecursive();
}

void Transform::SetLocalPositionAndRotation(Vec3 p, const Quat& q) {
    TRANSFORM_REQUIRE_FINITE(IsFinite(p) && IsFiniteQuat(q), "SetLocalPositionAndRotation");
    m_localPosition = p;
    m_localRotation = glm::normalize(q);
    MarkDirty();
    SetHasChangedRecursive();
}

const Mat4& Transform::localToWorldMatrix() const {
    if (m_worldDirty) {
        // translate(position) * rotate * scale, composed directly: the
        // rotation's columns scaled, the position as the last column.
        Mat4 local = glm::mat4_cast(m_localRotation);
        local[0] *= m_localScale.x;
        local[1] *= m_localScale.y;
        local[2] *= m_localScale.z;
        local[3] = Vec4(m_localPosition, 1.f);
        if (m_parent) {
            // With an unrotated parent at x = 10 and scale 2, a local x of 3 lands at 10 + 2 * 3 =
            // 16.
            m_world = m_parent->localToWorldMatrix() * local;
            // The rotation is carried as its own quaternion product because the matrix columns
            // also hold scale.
            m_worldRotation = m_parent->rotation() * m_localRotation;
        } else {
            m_world = local;
            m_worldRotation = m_localRotation;
        }
        m_worldDirty = false;
        // The inverse is only flagged here and computed when WorldInverse() is next asked for it.
        m_inverseDirty = true;
    }
    return m_world;
}

const Mat4& Transform::WorldInverse() const {
    // Must run before the flag is tested, since a rebuild of the matrix is what sets
    // m_inverseDirty.
    const Mat4& world = localToWorldMatrix();
    if (m_inverseDirty) {
        m_worldInverse = glm::inverse(world);
        m_inverseDirty = false;
    }
    return m_worldInverse;
}

Mat4 Transform::worldToLocalMatrix() const { return WorldInverse(); }

Vec3 Transform::position() const {
    if (!m_parent) return m_localPosition;
    const Mat4& m = localToWorldMatrix();
    return Vec3(m[3]);
}

void Transform::SetPosition(Vec3 p) {
    // Inverse of the matrix example above: under that parent, world x = 16 becomes local (16 - 10)
    // / 2 = 3.
    SetLocalPosition(m_parent ? m_parent->InverseTransformPoint(p) : p);
}

Quat Transform::rotation() const {
    if (!m_parent) return m_localRotation;
    localToWorldMatrix();  // derives the world rotation with the matrix
    return m_worldRotation;
}

void Transform::SetRotation(const Quat& q) {
    // World rotation is parent * local, so the parent's inverse goes on the left.
    SetLocalRotation(m_parent ? glm::inverse(m_parent->rotation()) * q : q);
}

void Transform::SetPositionAndRotation(Vec3 p, const Quat& q) {
    TRANSFORM_REQUIRE_FINITE(IsFinite(p) && IsFiniteQuat(q), "SetPositionAndRotation");
    if (m_parent) {
        SetLocalPositionAndRotation(m_parent->InverseTransformPoint(p), glm::inverse(m_parent->rotation()) * q);
    } else {
        SetLocalPositionAndRotation(p, q);
    }
}

// Multiplies scales per axis up the chain and ignores rotation, so it is only approximate when a
// rotated node sits under a non-uniformly scaled one.
Vec3 Transform::lossyScale() const {
    return m_parent ? m_parent->lossyScale() * m_localScale : m_localScale;
}

Vec3 Transform::TransformPoint(Vec3 p) const { return Vec3(localToWorldMatrix() * Vec4(p, 1.f)); }
Vec3 Transform::InverseTransformPoint(Vec3 p) const { return Vec3(WorldInverse() * Vec4(p, 1.f)); }
Vec3 Transform::TransformDirection(Vec3 d) const { return rotation() * d; }
Vec3 Transform::InverseTransformDirection(Vec3 d) const { return glm::inverse(rotation()) * d; }
// w = 0 drops the translation column, where TransformPoint's w = 1 keeps it.
Vec3 Transform::TransformVector(Vec3 v) const { return Vec3(localToWorldMatrix() * Vec4(v, 0.f)); }

void Transform::Translate(Vec3 delta, Space space) {
    if (space == Space::World) {
        SetPosition(position() + delta);
    } else {
        // The delta is rotated but not scaled, so a step of 1 covers one world unit whatever the
        // object's scale.
        SetPosition(position() + TransformDirection(delta));
    }
}

void Transform::Rotate(Vec3 eulerDegrees, Space space) {
    const Quat r = EulerToQuat(eulerDegrees);
    if (space == Space::Self) {
        // Multiplying on the right turns about the object's own axes; on the left, as below, about
        // the world's.
        SetLocalRotation(m_localRotation * r);
    } else {
        SetRotation(r * rotation());
    }
}

// The answer depends on the current m_parent, so SetParent calls it once before and once after
// changing that field.
std::vector<Transform*>& Transform::SiblingList() {
    if (m_parent) return m_parent->m_children;
    return m_gameObject->scene()->m_roots;
}

void Transform::SetParent(Transform* newParent, bool worldPositionStays) {
    if (newParent == m_parent) return;
    ENG_ASSERT(newParent != this && !(newParent && newParent->IsChildOf(this)),
               "SetParent would make a cycle; parent to an object outside this subtree");
    GameObject& go = *m_gameObject;
    const bool wasActive = go.activeInHierarchy();
    // The world pose has to be read while the old parent is still linked.
    const Vec3 worldPos = position();
    const Quat worldRot = rotation();
    const Vec3 worldScale = lossyScale();

    auto& oldList = SiblingList();
    oldList.erase(std::remove(oldList.begin(), oldList.end(), this), oldList.end());
    m_parent = newParent;
    Scene* newScene = newParent ? newParent->gameObject()->scene() : go.scene();
    go.SetSceneRecursive(newScene);
    SiblingList().push_back(this);

    if (worldPositionStays) {
        if (m_parent) {
            // Writes the fields directly instead of using the setters, so the subtree is marked
            // once, after the whole pose is in place.
            m_localPosition = m_parent->InverseTransformPoint(worldPos);
            m_localRotation = glm::normalize(glm::inverse(m_parent->rotation()) * worldRot);
            const Vec3 ps = m_parent->lossyScale();
            // World scale 6 under parent scale 2 gives local 3. An axis where the parent's scale
            // is 0 can't be divided and takes the world value, 6.
            m_localScale = Vec3(ps.x != 0 ? worldScale.x / ps.x : worldScale.x, ps.y != 0 ? worldScale.y / ps.y : worldScale.y,
                                ps.z != 0 ? worldScale.z / ps.z : worldScale.z);
        } else {
            m_localPosition = worldPos;
            m_localRotation = worldRot;
            m_localScale = worldScale;
        }
    }
    // If the node were already dirty, MarkDirty would return at once without visiting the
    // children.
    m_worldDirty = false;  // force a full re-mark below
    MarkDirty();
    SetHasChangedRecursive();
    // Comes last, so activation changes see the new parent, scene and pose.
    go.OnHierarchyActiveMaybeChanged(wasActive);
}

Transform* Transform::GetChild(int index) const {
    ENG_ASSERT(index >= 0 && index < childCount(), "GetChild index out of range; check childCount first");
    if (index < 0 || index >= childCount()) return nullptr;
    return m_children[static_cast<size_t>(index)];
}

int Transform::GetSiblingIndex() const {
    auto& list = const_cast<Transform*>(this)->SiblingList();
    auto it = std::find(list.begin(), list.end(), this);
    return static_cast<int>(it - list.begin());
}

// The index counts positions after the node has been taken out: moving A to 1 in [A, B, C] gives
// [B, A, C]. Out-of-range values are clamped to the first or last place.
void Transform::SetSiblingIndex(int index) {
    auto& list = SiblingList();
    list.erase(std::remove(list.begin(), list.end(), this), list.end());
    index = std::clamp(index, 0, static_cast<int>(list.size()));
    list.insert(list.begin() + index, this);
}

void Transform::SetAsLastSibling() {
    auto& list = SiblingList();
    list.erase(std::remove(list.begin(), list.end(), this), list.end());
    list.push_back(this);
}

Transform* Transform::root() {
    Transform* t = this;
    while (t->m_parent) t = t->m_parent;
    return t;
}

// The walk starts at the node itself, so a node counts as its own child; a null ancestor gives
// false.
bool Transform::IsChildOf(const Transform* ancestor) const {
    for (const Transform* t = this; t; t = t->m_parent)
        if (t == ancestor) return true;
    return false;
}

// Descends one name per level, taking the first child that matches, without backtracking: if two
// children are called "a" and only the second has a "b", "a/b" finds nothing. An empty path gives
// nullptr, and a trailing slash is ignored, so "a/" finds "a".
Transform* Transform::Find(std::string_view path) const {
    const Transform* node = this;
    while (!path.empty()) {
        size_t slash = path.find('/');
        std::string_view part = path.substr(0, slash);
        const Transform* next = nullptr;
        for (Transform* c : node->m_children) {
            if (c->gameObject()->name == part) {
                next = c;
                break;
            }
        }
        if (!next) return nullptr;
        node = next;
        if (slash == std::string_view::npos) break;
        path.remove_prefix(slash + 1);
    }
    return node == this ? nullptr : const_cast<Transform*>(node);
}

}  // namespace eng
