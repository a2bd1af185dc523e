#pragma once
// Size of the drawable screen in pixels. The window sets it at creation and on
// every resize; headless runs keep the default portrait size (540 × 960), so
// cameras, screen projections and UI layout compute the same values with or
// without a window. Main thread only.

namespace eng {

class Screen {
public:
    static constexpr int kDefaultWidth = 540;
    static constexpr int kDefaultHeight = 960;

    static int width();   ///< px, drawable width
    static int height();  ///< px, drawable height
    /// Drawable pixels per window point (2 on a high-DPI display, else 1).
    static float pixelScale();
    static bool fullScreen();

    /// Called by the window (and by tests that want another size). Sizes
    /// below 1 are raised to 1.
    static void SetSize(int width, int height, float pixelScale = 1.f);
    static void SetFullScreenFlag(bool fullScreen);
    static void ResetToDefault();
};

}  // namespace eng
