#include "engine/widgets/canvas.h"

#include <algorithm>
#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/render/screen.h"
#include "engine/widgets/internal/ui_walk.h"
#include "engine/widgets/rect_transform.h"

namespace eng {
namespace {

std::vector<Handle<Canvas>>& Registry() {
    static std::vector<Handle<Canvas>> canvases;
    return canvases;
}

// Position of an object in scene order: scene rank, then sibling indices
// from the root down. Lexicographic order of these keys is depth-first order.
// The path of sibling indices from the scene down to `go` (active scene first).
void HierarchyKey(const GameObject& go, std::vector<int>& key) {
    key.clear();
    for (const Transform* t = go.transform(); t; t = t->parent()) key.push_back(t->GetSiblingIndex());
    key.push_back(go.scene() == &SceneManager::ActiveScene() ? 0 : 1);
    std::reverse(key.begin(), key.end());
}

// Reused between calls so the per-frame layout and draw passes allocate
// nothing once the canvas count is stable. Filled and sorted without calling
// out, so it cannot be re-entered.
struct KeyedCanvas {
    std::vector<int> key;
    Canvas* canvas = nullptr;
    size_t order = 0;  // registry order, the tie-break that keeps the sort stable
};
std::vector<KeyedCanvas>& SortScratch() {
    static std::vector<KeyedCanvas> scratch;
    return scratch;
}

}  // namespace

float Canvas::ComputeScaleFactor(Vec2 screen, Vec2 reference, float match, ScreenMatchMode mode) {
    if (screen.x <= 0.f || screen.y <= 0.f || reference.x <= 0.f || reference.y <= 0.f) return 1.f;
    if (mode == ScreenMatchMode::Expand) return std::min(screen.x / reference.x, screen.y / reference.y);
    const float logWidth = std::log2(screen.x / reference.x);
    const float logHeight = std::log2(screen.y / reference.y);
    return std::exp2(LerpUnclamped(logWidth, logHeight, Clamp01(match)));
}

Vec2 Canvas::ScreenSize() { return {static_cast<float>(Screen::width()), static_cast<float>(Screen::height())}; }

float Canvas::scaleFactor() const {
    // Asked by every layout pass: the last answer is kept while nothing it depends on changed.
    const Vec2 screen = ScreenSize();
    if (screen != m_scaleScreen || referenceResolution != m_scaleReference || matchWidthOrHeight != m_scaleMatch ||
        screenMatchMode != m_scaleMode) {
        m_scaleScreen = screen;
        m_scaleReference = referenceResolution;
        m_scaleMatch = matchWidthOrHeight;
        m_scaleMode = screenMatchMode;
        m_scale = ComputeScaleFactor(screen, referenceResolution, matchWidthOrHeight, screenMatchMode);
    }
    return m_scale;
}

Vec2 Canvas::size() const { return ScreenSize() / scaleFactor(); }

bool Canvas::isRootCanvas() const {
    if (!gameObject()) return true;
    for (Transform* t = transform()->parent(); t; t = t->parent())
        if (Canvas* c = t->gameObject()->GetComponent<Canvas>())
            if (c->enabled()) return false;
    return true;
}

RectTransform* Canvas::rectTransform() const { return gameObject() ? gameObject()->GetComponent<RectTransform>() : nullptr; }

void Canvas::Awake() { EnsureRectTransform(*gameObject()); }

void Canvas::OnEnable() {
    auto& list = Registry();
    std::erase_if(list, [](const Handle<Canvas>& h) { return !h; });
    if (std::find(list.begin(), list.end(), Handle<Canvas>(this)) == list.end()) list.emplace_back(this);
}

void Canvas::OnDisable() {
    auto& list = Registry();
    std::erase_if(list, [this](const Handle<Canvas>& h) { return !h || h.get() == this; });
}

void Canvas::OnDestroy() { OnDisable(); }

void Canvas::RootCanvasesInDrawOrder(std::vector<Canvas*>& out) {
    out.clear();
    std::vector<KeyedCanvas>& found = SortScratch();
    size_t n = 0;
    for (const Handle<Canvas>& h : Registry()) {
        Canvas* c = h.get();
        if (!c || !c->isActiveAndEnabled() || !c->isRootCanvas()) continue;
        if (n == found.size()) found.emplace_back();
        found[n].key.clear();
        found[n].canvas = c;
        found[n].order = n;
        ++n;
    }
    // One canvas needs no order; several are keyed by their place in the hierarchy.
    if (n > 1)
        for (size_t i = 0; i < n; ++i) HierarchyKey(*found[i].canvas->gameObject(), found[i].key);
    std::sort(found.begin(), found.begin() + static_cast<std::ptrdiff_t>(n), [](const KeyedCanvas& a, const KeyedCanvas& b) {
        if (a.canvas->sortingOrder != b.canvas->sortingOrder) return a.canvas->sortingOrder < b.canvas->sortingOrder;
        if (a.key != b.key) return a.key < b.key;
        return a.order < b.order;
    });
    for (size_t i = 0; i < n; ++i) out.push_back(found[i].canvas);
}

std::vector<Canvas*> Canvas::RootCanvasesInDrawOrder() {
    std::vector<Canvas*> out;
    RootCanvasesInDrawOrder(out);
    return out;
}

void Canvas::ForceUpdateCanvases() {
    // Layout may add or remove canvases: walk a snapshot, kept between frames.
    static std::vector<Canvas*> canvases;
    static bool running = false;
    if (running) return;
    running = true;
    RootCanvasesInDrawOrder(canvases);
    for (size_t i = 0; i < canvases.size(); ++i) internal::UpdateCanvasLayout(*canvases[i]);
    running = false;
}

}  // namespace eng
