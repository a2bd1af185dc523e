/*
 * Turns each frame's pointer samples into press, drag, release, click and selection calls on
 * objects found by ray cast. Process first cancels tracked pointers that are missing, then passes
 * each sample to Press, Move or Release. The pointer map carries the pressed and dragged objects
 * from frame to frame. Handlers may empty that map through CancelAll or destroy objects, so
 * entries are looked up again by id after handlers run, and objects are held through handles.
 */
#include "engine/widgets/pointer_event_system.h"

#include <algorithm>

#include "engine/widgets/canvas.h"
#include "engine/widgets/graphic.h"
#include "engine/widgets/internal/ui_walk.h"
#include "engine/widgets/rect_transform.h"

namespace eng {
namespace {

std::vector<PointerEventSystem*>& Systems() {
    static std::vector<PointerEventSystem*> systems;
    return systems;
}

}  // namespace

PointerEventSystem::PointerEventSystem() { Systems().push_back(this); }

PointerEventSystem::~PointerEventSystem() { std::erase(Systems(), this); }

PointerEventSystem* PointerEventSystem::current() { return Systems().empty() ? nullptr : Systems().front(); }

std::vector<UiRaycastHit> PointerEventSystem::RaycastAll(Vec2 screenPoint) {
    Canvas::ForceUpdateCanvases();
    std::vector<UiRaycastHit> hits;
    // The canvases of this cast, in a list kept for its capacity (a cast
    // never starts another).
    static std::vector<Canvas*> canvases;
    Canvas::RootCanvasesInDrawOrder(canvases);
    // One pointer captured, so the visitor fits in std::function's own storage.
    struct Cast {
        Vec2 point;
        std::vector<UiRaycastHit>& hits;
        Canvas* canvas = nullptr;
        int depth = 0;
    } cast{screenPoint, hits};
    for (Canvas* canvas : canvases) {
        cast.canvas = canvas;
        internal::WalkCanvas(*canvas, [c = &cast](const internal::UiVisit& v) {
            for (const auto& component : v.object->components()) {
                auto* g = dynamic_cast<Graphic*>(component.get());
                if (!g || g->isDestroying() || !g->isActiveAndEnabled()) continue;
                // Counted before the filters below, so depth is the draw position among all
                // enabled graphics and not only the hits. With three graphics on the first canvas
                // and two on the second, the second gets 3 and 4 and sorts to the front.
                const int d = c->depth++;
                if (!g->raycastTarget || !v.group.blocksRaycasts || !v.rect) continue;
                Vec2 local;
                if (!v.rect->ScreenPointToLocal(c->point, local)) continue;
                if (!g->IsRaycastLocationValid(local)) continue;
                c->hits.push_back({g, v.object, c->canvas, d});
            }
        });
    }
    std::sort(hits.begin(), hits.end(), [](const UiRaycastHit& a, const UiRaycastHit& b) { return a.depth > b.depth; });
    return hits;
}

GameObject* PointerEventSystem::RaycastTop(Vec2 screenPoint) {
    std::vector<UiRaycastHit> hits = RaycastAll(screenPoint);
    return hits.empty() ? nullptr : hits.front().object;
}

bool PointerEventSystem::IsPointerOverUI(Vec2 screenPoint) { return RaycastTop(screenPoint) != nullptr; }

// Answers from the object stored at the last press or move, without a new ray cast. It turns false
// if that object has been destroyed since.
bool PointerEventSystem::IsPointerOverUI(int pointerId) const {
    auto it = m_pointers.find(pointerId);
    return it != m_pointers.end() && static_cast<bool>(it->second.pointerEnter);
}

bool PointerEventSystem::IsPointerOverUI() const {
    return std::any_of(m_pointers.begin(), m_pointers.end(), [](const auto& p) { return static_cast<bool>(p.second.pointerEnter); });
}

const PointerEventData* PointerEventSystem::pointer(int pointerId) const {
    auto it = m_pointers.find(pointerId);
    return it == m_pointers.end() ? nullptr : &it->second;
}

void PointerEventSystem::SetSelectedGameObject(GameObject* object) {
    GameObject* old = m_selected.get();
    if (old == object) return;
    // Stored before the callbacks, so a handler sees the new selection. An input field ending its
    // edit in OnDeselect then finds that it is no longer selected and does not clear the new
    // choice.
    m_selected = object;
    if (old) ExecuteHierarchy<ASelectHandler>(old, [](ASelectHandler& h) { h.OnDeselect(); });
    if (object) ExecuteHierarchy<ASelectHandler>(object, [](ASelectHandler& h) { h.OnSelect(); });
}

void PointerEventSystem::Process(std::span<const PointerSample> pointers) {
    // Pointers that vanished without an end are cancelled first.
    std::vector<int> gone;
    for (auto& [id, data] : m_pointers) {
        const bool present = std::any_of(pointers.begin(), pointers.end(), [id = id](const PointerSample& s) {
            // A begin does not count as present: if a tracked id begins again, its old press is
            // cancelled here before the new one starts.
            return s.id == id && s.phase != PointerPhase::Began;
        });
        if (!present) gone.push_back(id);
    }
    // Ids are collected first because erasing inside the loop above would invalidate its iterator.
    // An earlier release may also have emptied the map, hence the new lookup.
    for (int id : gone) {
        auto it = m_pointers.find(id);
        if (it == m_pointers.end()) continue;
        PointerEventData data = it->second;
        // Erased before Release, so a handler that calls CancelAll cannot release the same press a
        // second time.
        m_pointers.erase(it);
        Release(data, true);
    }

    for (const PointerSample& s : pointers) {
        switch (s.phase) {
            case PointerPhase::Began: {
                if (auto it = m_pointers.find(s.id); it != m_pointers.end()) {
                    // A second begin without an end: finish the old press first.
                    PointerEventData old = it->second;
                    m_pointers.erase(it);
                    Release(old, true);
                }
                PointerEventData data;
                data.pointerId = s.id;
                data.position = data.pressPosition = s.position;
                GameObject* hit = RaycastTop(s.position);
                data.pointerEnter = hit;
                // The entry must be in the map before Press runs, because Press looks it up again
                // by id after the down handlers.
                m_pointers[s.id] = data;
                Press(m_pointers[s.id], hit);
                break;
            }
            case PointerPhase::Moved:
            case PointerPhase::Stationary: {
                auto it = m_pointers.find(s.id);
                if (it == m_pointers.end()) break;  // a pointer that went down before this system existed
                Move(it->second, s.position);
                break;
            }
            case PointerPhase::Ended:
            case PointerPhase::Canceled: {
                auto it = m_pointers.find(s.id);
                if (it == m_pointers.end()) break;
                Move(it->second, s.position);
                // Move may have run drag handlers that removed the entry, so the old iterator
                // cannot be used.
                it = m_pointers.find(s.id);
                if (it == m_pointers.end()) break;
                PointerEventData data = it->second;
                m_pointers.erase(it);
                Release(data, s.phase == PointerPhase::Canceled);
                break;
            }
        }
    }
}

void PointerEventSystem::CancelAll() {
    PointerMap all;
    // Swapped out first: handlers then find no tracked pointers, a nested CancelAll has nothing to
    // do, and the loop walks a map they cannot reach.
    all.swap(m_pointers);
    for (auto& [id, data] : all) Release(data, true);
}

void PointerEventSystem::Press(PointerEventData& data, GameObject* hitObject) {
    const int id = data.pointerId;
    const Handle<GameObject> hitHandle(hitObject);
    data.eligibleForClick = true;
    data.delta = {0.f, 0.f};
    GameObject* pressed =
        ExecuteHierarchy<APointerDownHandler>(hitObject, [&](APointerDownHandler& h) { h.OnPointerDown(data); });
    // The handler may have cancelled everything (CancelAll) or destroyed the hit object.
    auto it = m_pointers.find(id);
    if (it == m_pointers.end()) return;
    GameObject* hit = hitHandle.get();
    PointerEventData& d = it->second;
    // An object with only a click handler still takes the press. If the hit object was destroyed,
    // hit is null and so are the lookups below.
    if (!pressed) pressed = GetEventHandler<APointerClickHandler>(hit);
    d.pointerPress = pressed;
    // The drag target is fixed at the press and stays the same wherever the pointer goes.
    d.pointerDrag = GetEventHandler<ADragHandler>(hit);
    // Selection follows presses; pressing nothing selectable clears it.
    GameObject* selectable = GetEventHandler<ASelectHandler>(hit);
    // This can end the edit of a focused input field through OnDeselect. A pressed field is only
    // selected here; it gains focus with the click at release.
    SetSelectedGameObject(selectable);
}

void PointerEventSystem::Move(PointerEventData& data, Vec2 position) {
    const int id = data.pointerId;
    data.delta = position - data.position;
    const bool moved = data.delta != Vec2(0.f);
    data.position = position;
    // A pointer that has not moved keeps its old pointerEnter, which saves a ray cast.
    if (moved) data.pointerEnter = RaycastTop(position);
    GameObject* dragTarget = data.pointerDrag.get();
    // Without a drag target the threshold is not looked at, so the press can still become a click
    // however far the pointer travels.
    if (!dragTarget) return;
    // Measured from the press position, so slow movement adds up: with a threshold of 10, three
    // moves of 4 px to the right give 4, 8 and 12, and the third begins the drag.
    if (!data.dragging && glm::length(position - data.pressPosition) >= dragThreshold) {
        data.dragging = true;
        ExecuteHierarchy<ABeginDragHandler>(dragTarget, [&](ABeginDragHandler& h) { h.OnBeginDrag(data); });
        auto it = m_pointers.find(id);
        if (it == m_pointers.end()) return;
        PointerEventData& d = it->second;
        if (GameObject* pressed = d.pointerPress.get(); pressed && pressed != d.pointerDrag.get()) {
            // Another object takes the drag: the press ends without a click.
            ExecuteHierarchy<APointerUpHandler>(pressed, [&](APointerUpHandler& h) { h.OnPointerUp(d); });
            it = m_pointers.find(id);
            if (it == m_pointers.end()) return;
            // With the flag and the press cleared, the later Release sends neither a second up nor
            // a click.
            it->second.eligibleForClick = false;
            it->second.pointerPress.reset();
        }
    }
    auto it = m_pointers.find(id);
    if (it == m_pointers.end()) return;
    PointerEventData& d = it->second;
    // The move that begins a drag also sends OnDrag, right after OnBeginDrag.
    if (d.dragging && moved)
        if (GameObject* target = d.pointerDrag.get()) ExecuteHierarchy<ADragHandler>(target, [&](ADragHandler& h) { h.OnDrag(d); });
}

void PointerEventSystem::Release(PointerEventData& data, bool cancelled) {
    const Handle<GameObject> pressed = data.pointerPress;
    if (GameObject* go = pressed.get())
        ExecuteHierarchy<APointerUpHandler>(go, [&](APointerUpHandler& h) { h.OnPointerUp(data); });
    // The handle tests false if the up handler destroyed the object.
    if (!cancelled && data.eligibleForClick && pressed && data.pointerPress == pressed) {
        // Compares click handlers and not the hit graphics, so a release over a button's label
        // still resolves to the button that was pressed.
        GameObject* clickTarget = GetEventHandler<APointerClickHandler>(RaycastTop(data.position));
        if (clickTarget && clickTarget == pressed.get())
            ExecuteHierarchy<APointerClickHandler>(clickTarget, [&](APointerClickHandler& h) { h.OnPointerClick(data); });
    }
    // A drag that began gets its end even when the pointer is cancelled.
    if (data.dragging)
        if (GameObject* target = data.pointerDrag.get())
            ExecuteHierarchy<AEndDragHandler>(target, [&](AEndDragHandler& h) { h.OnEndDrag(data); });
    data.dragging = false;
    data.pointerPress.reset();
    data.pointerDrag.reset();
}

}  // namespace eng
