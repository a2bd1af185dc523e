#pragma once
// A pool of game objects made from templates, for effects that come and go
// all the time (contact dust, splashes): Spawn takes a parked instance of the
// template (or makes one the first times), Release parks it again, inactive,
// instead of destroying it. Once the pool has warmed up an effect costs no
// allocation. An object the pool made carries a PooledObject marker; Release
// of any other object destroys it, so effect code may release whatever it
// spawned. Parked objects live in the scene they were made in and die with
// it; the pool forgets dead ones. Main thread only; nothing runs per frame.

#include <unordered_map>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/core/template.h"

namespace eng {

/// Marks an object made by ObjectPool: its template and the pose the template gave its root.
class PooledObject final : public Component {
  public:
    const Template* source = nullptr;
    Quat templateRotation{1.f, 0.f, 0.f, 0.f};
    bool parked = false;
};

class ObjectPool {
  public:
    /// An active instance of `source` at `position`, turned to `rotation`
    /// (nullptr: the template's own rotation), unparented. Reuses a parked
    /// instance when there is one; nullptr when `source` is empty.
    static GameObject* Spawn(const TemplateRef& source, Vec3 position, const Quat* rotation);
    /// Parks an object made by Spawn (deactivated; its components see
    /// OnDisable, and OnEnable when it is spawned again); destroys any other.
    static void Release(GameObject* object);
    /// Instances of `source` parked now (live ones only).
    static int ParkedCount(const TemplateRef& source);
    /// Instances of `source` the pool has made so far.
    static int CreatedCount(const TemplateRef& source);
    /// Forgets every parked object (they stay where they are).
    static void Clear();

  private:
    struct Shelf {
        TemplateRef source;  // kept alive, so its address names no other template
        std::vector<Handle<GameObject>> parked;
        int created = 0;
    };
    static std::unordered_map<const Template*, Shelf>& Shelves();
};

}  // namespace eng
