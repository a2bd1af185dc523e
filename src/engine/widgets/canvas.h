#pragma once
// A screen-space canvas: the root of a tree of UI elements, drawn over the 3D
// scene. The canvas scales its reference resolution onto the screen:
//   scale = 2^lerp(log2(screenW / refW), log2(screenH / refH), matchWidthOrHeight)
// so match 0 keeps the reference width across the screen, 1 keeps the
// reference height, and values between blend the two in log space (a screen
// twice as wide and half as tall as the reference scales by 1 at 0.5).
// The Expand mode instead scales by min(screenW / refW, screenH / refH): the
// canvas holds the whole reference on any screen and grows along the longer
// side (a landscape window keeps a portrait layout's full height, a tall
// phone its full width), so no element placed inside the reference leaves
// the screen or runs into another.
// The canvas rect is screen / scale reference pixels; Transform world space
// of its elements is screen pixels. Root canvases draw in sortingOrder
// (higher on top; equal orders in scene order). A canvas under another canvas
// is an ordinary element of its parent canvas.

#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"

namespace eng {

class RectTransform;

enum class ScreenMatchMode {
    MatchWidthOrHeight,  ///< blend the two ratios by matchWidthOrHeight
    Expand,              ///< the smaller ratio: the reference always fits
};

class Canvas final : public Component {
public:
    static constexpr bool kDisallowMultiple = true;

    Vec2 referenceResolution{1080.f, 1920.f};  ///< px of the authored layout (portrait)
    float matchWidthOrHeight = 0.f;            ///< 0 = match width, 1 = match height
    ScreenMatchMode screenMatchMode = ScreenMatchMode::MatchWidthOrHeight;
    int sortingOrder = 0;                      ///< root canvases draw in ascending order

    /// Screen pixels per reference pixel at the current screen size.
    float scaleFactor() const;
    /// The canvas size in reference pixels (screen / scaleFactor).
    Vec2 size() const;
    /// True when no ancestor carries a canvas.
    bool isRootCanvas() const;
    RectTransform* rectTransform() const;

    static float ComputeScaleFactor(Vec2 screen, Vec2 reference, float match,
                                    ScreenMatchMode mode = ScreenMatchMode::MatchWidthOrHeight);
    /// The drawable screen in pixels (eng::Screen: the window's size, or the
    /// headless default).
    static Vec2 ScreenSize();

    /// Enabled root canvases on active objects, in draw order (bottom first).
    static std::vector<Canvas*> RootCanvasesInDrawOrder();
    /// The same into a caller's list (cleared first), for per-frame passes.
    static void RootCanvasesInDrawOrder(std::vector<Canvas*>& out);
    /// Runs the layout groups of every root canvas and refreshes all rects,
    /// as done before each draw and each pointer pass.
    static void ForceUpdateCanvases();

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    // scaleFactor's last answer and what it was computed from.
    mutable Vec2 m_scaleScreen{-1.f};
    mutable Vec2 m_scaleReference{-1.f};
    mutable float m_scaleMatch = -1.f;
    mutable ScreenMatchMode m_scaleMode = ScreenMatchMode::MatchWidthOrHeight;
    mutable float m_scale = 1.f;
};

}  // namespace eng
