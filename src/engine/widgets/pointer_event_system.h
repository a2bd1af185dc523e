#pragma once
// Pointer ray casts against the UI and routing of pointer events to the hit
// elements. A ray cast walks the root canvases from the top (highest sorting
// order, then the last drawn) and, inside each, the graphics in reverse draw
// order; a graphic is hit when it is active and enabled, a raycastTarget,
// under no alpha group that lets rays through (blocksRaycasts false), and the
// point lies in its rect (rotation and scale respected). Colour alpha does not
// matter: an invisible graphic still catches the pointer.
// Routing, once per frame for each pointer (Process):
//   down  → APointerDownHandler of the hit object or its nearest parent; that
//           object (or, without one, the click handler) takes the press;
//   move  → past dragThreshold the drag handler found at the press gets
//           OnBeginDrag, then OnDrag on each move; a drag handler other than
//           the pressed object cancels the press (up, no click);
//   up    → OnPointerUp to the pressed object wherever the pointer is, then
//           OnPointerClick when the click handler under the pointer is the
//           pressed object (down and up on the same element), then OnEndDrag;
//   cancel (or a pointer that disappears) → up and end-drag, no click.
// Runs in phase 1 of the frame (fed by the UI module from eng::Input), so
// handlers run before the frame's Update.

#include <span>
#include <unordered_map>
#include <vector>

#include "engine/core/event.h"
#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/core/recycling_allocator.h"
#include "engine/widgets/pointer_events.h"

namespace eng {

class Canvas;
class GameObject;
class Graphic;

enum class PointerPhase { Began, Moved, Stationary, Ended, Canceled };

/// One pointer's state this frame, in screen px (origin bottom-left, y up).
struct PointerSample {
    int id = 0;
    Vec2 position{0.f};
    PointerPhase phase = PointerPhase::Began;
};

struct UiRaycastHit {
    Graphic* graphic = nullptr;
    GameObject* object = nullptr;
    Canvas* canvas = nullptr;
    int depth = 0;  ///< draw order over all canvases; larger is drawn later (on top)
};

/// Receives selection changes (a pointer down elsewhere deselects).
class ASelectHandler {
public:
    virtual ~ASelectHandler() = default;
    virtual void OnSelect() {}
    virtual void OnDeselect() {}
};

class PointerEventSystem {
public:
    PointerEventSystem();
    ~PointerEventSystem();
    PointerEventSystem(const PointerEventSystem&) = delete;
    PointerEventSystem& operator=(const PointerEventSystem&) = delete;

    /// The system that routes events (the first one alive), or nullptr.
    static PointerEventSystem* current();

    float dragThreshold = 10.f;  ///< screen px a pointer moves before a drag begins

    /// One frame of pointer input: every pointer down now (with its phase).
    /// Pointers tracked before and missing here are cancelled.
    void Process(std::span<const PointerSample> pointers);
    /// Cancels every pointer (app paused, focus lost): ups and end-drags, no clicks.
    void CancelAll();
    /// Forgets every pointer without sending anything (engine shutdown).
    void Reset() { m_pointers.clear(); m_selected.reset(); }

    /// Whether pointer `pointerId` is down and over a UI element.
    bool IsPointerOverUI(int pointerId) const;
    /// Whether any pointer that is down is over a UI element.
    bool IsPointerOverUI() const;
    /// Whether a screen point lies over any UI raycast target.
    static bool IsPointerOverUI(Vec2 screenPoint);

    /// Every graphic under the point, top-most first.
    static std::vector<UiRaycastHit> RaycastAll(Vec2 screenPoint);
    /// The object of the top-most graphic under the point, or nullptr.
    static GameObject* RaycastTop(Vec2 screenPoint);

    /// The state of a pointer that is down, or nullptr.
    const PointerEventData* pointer(int pointerId) const;

    /// The selected object (the last one pressed that handles selection).
    GameObject* selectedGameObject() const { return m_selected.get(); }
    void SetSelectedGameObject(GameObject* object);

private:
    void Press(PointerEventData& data, GameObject* hit);
    void Move(PointerEventData& data, Vec2 position);
    void Release(PointerEventData& data, bool cancelled);

    // Pointers come and go with every press: their entries are recycled.
    using PointerMap = std::unordered_map<int, PointerEventData, std::hash<int>, std::equal_to<int>,
                                          RecyclingAllocator<std::pair<const int, PointerEventData>>>;
    PointerMap m_pointers;
    Handle<GameObject> m_selected;
};

/// Sends an event to the handlers of type T on `start` or its nearest parent
/// that has any; returns that object (nullptr when none handled it, or when a
/// handler destroyed it).
template <class T, class F>
GameObject* ExecuteHierarchy(GameObject* start, F&& call);
/// The object `ExecuteHierarchy<T>` would send to, without sending.
template <class T>
GameObject* GetEventHandler(GameObject* start);

}  // namespace eng

#include "engine/core/game_object.h"

namespace eng {

template <class T>
GameObject* GetEventHandler(GameObject* start) {
    for (Transform* t = start ? start->transform() : nullptr; t; t = t->parent()) {
        GameObject* go = t->gameObject();
        for (const auto& c : go->components())
            if (!c->isDestroying() && c->isActiveAndEnabled() && dynamic_cast<T*>(c.get())) return go;
    }
    return nullptr;
}

template <class T, class F>
GameObject* ExecuteHierarchy(GameObject* start, F&& call) {
    GameObject* found = GetEventHandler<T>(start);
    if (!found) return nullptr;
    const Handle<GameObject> target(found);
    std::vector<Handle<Component>> handlers;
    for (const auto& c : found->components())
        if (!c->isDestroying() && c->isActiveAndEnabled() && dynamic_cast<T*>(c.get())) handlers.emplace_back(c.get());
    for (Handle<Component>& h : handlers)
        if (Component* c = h.get())
            if (c->isActiveAndEnabled()) call(*dynamic_cast<T*>(c));
    return target.get();  // null when a handler destroyed it
}

}  // namespace eng
