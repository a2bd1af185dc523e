#pragma once
// What a pointer event carries and the interfaces of the components that
// receive them. A component takes part by also deriving from one or more of
// the A…Handler bases; the pointer event system sends each event to the first
// object, from the hit object up through its parents, that has an active
// handler of that kind (to every such handler on that object).

#include "engine/core/math.h"
#include "engine/core/object.h"

namespace eng {

class GameObject;

struct PointerEventData {
    int pointerId = 0;              ///< touch finger id, or kMousePointerId
    Vec2 position{0.f};             ///< screen px, origin bottom-left
    Vec2 delta{0.f};                ///< screen px moved since the last frame
    Vec2 pressPosition{0.f};        ///< where the pointer went down
    Handle<GameObject> pointerEnter;  ///< the object under the pointer (top-most hit)
    Handle<GameObject> pointerPress;  ///< the object that took the press
    Handle<GameObject> pointerDrag;   ///< the object receiving drag events
    bool dragging = false;
    bool eligibleForClick = false;    ///< still a click if released over pointerPress

    static constexpr int kMousePointerId = -1;
};

class APointerDownHandler {
public:
    virtual ~APointerDownHandler() = default;
    virtual void OnPointerDown(PointerEventData& event) = 0;
};

/// Sent to the object that took the press, wherever the pointer is released.
class APointerUpHandler {
public:
    virtual ~APointerUpHandler() = default;
    virtual void OnPointerUp(PointerEventData& event) = 0;
};

/// Sent when the pointer is released over the same object that took the press.
class APointerClickHandler {
public:
    virtual ~APointerClickHandler() = default;
    virtual void OnPointerClick(PointerEventData& event) = 0;
};

class ABeginDragHandler {
public:
    virtual ~ABeginDragHandler() = default;
    virtual void OnBeginDrag(PointerEventData& event) = 0;
};

class ADragHandler {
public:
    virtual ~ADragHandler() = default;
    virtual void OnDrag(PointerEventData& event) = 0;
};

class AEndDragHandler {
public:
    virtual ~AEndDragHandler() = default;
    virtual void OnEndDrag(PointerEventData& event) = 0;
};

}  // namespace eng
