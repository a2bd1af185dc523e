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
std::vector<int> HierarchyKey(const GameObject& go) {
    std::vector<int> key;
    for (const Transform* t = go.transform(); t; t = t->parent()) key.push_back(t->GetSiblingIndex());
    key.push_back(go.scene() == &SceneManager::ActiveScene() ? 0 : 1);
    std::reverse(key.begin(), key.end());
    return key;
}

}  // namespace

float Canvas::ComputeScaleFactor(Vec2 screen, Vec2 reference, float match) {
    if (screen.x <= 0.f || screen.y <= 0.f || reference.x <= 0.f || reference.y <= 0.f) return 1.f;
    const float logWidth = std::log2(screen.x / reference.x);
    const float logHeight = std::log2(screen.y / reference.y);
    return std::exp2(LerpUnclamped(logWidth, logHeight, Clamp01(match)));
}

Vec2 Canvas::ScreenSize() { return {static_cast<float>(Screen::width()), static_cast<float>(Screen::height())}; }

float Canvas::scaleFactor() const { return ComputeScaleFactor(ScreenSize(), referenceResolution, matchWidthOrHeight); }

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

std::vector<Canvas*> Canvas::RootCanvasesInDrawOrder() {
    std::vector<std::pair<std::vector<int>, Canvas*>> found;
    for (const Handle<Canvas>& h : Registry()) {
        Canvas* c = h.get();
        if (!c || !c->isActiveAndEnabled() || !c->isRootCanvas()) continue;
        found.emplace_back(HierarchyKey(*c->gameObject()), c);
    }
    std::stable_sort(found.begin(), found.end(), [](const auto& a, const auto& b) {
        if (a.second->sortingOrder != b.second->sortingOrder) return a.second->sortingOrder < b.second->sortingOrder;
        return a.first < b.first;
    });
    std::vector<Canvas*> out;
    out.reserve(found.size());
    for (auto& f : found) out.push_back(f.second);
    return out;
}

void Canvas::ForceUpdateCanvases() {
    for (Canvas* canvas : RootCanvasesInDrawOrder()) internal::UpdateCanvasLayout(*canvas);
}

}  // namespace eng
