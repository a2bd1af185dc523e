/*
 * Holds one process-wide set of screen values, built with the defaults on first use, which the
 * getters read and the setters overwrite.
 */
#include "engine/render/screen.h"

namespace eng {
namespace {
struct ScreenState {
    int width = Screen::kDefaultWidth;
    int height = Screen::kDefaultHeight;
    float pixelScale = 1.f;
    bool fullScreen = false;
};
ScreenState& State() {
    static ScreenState state;
    return state;
}
}  // namespace

int Screen::width() { return State().width; }
int Screen::height() { return State().height; }
float Screen::pixelScale() { return State().pixelScale; }
bool Screen::fullScreen() { return State().fullScreen; }

void Screen::SetSize(int width, int height, float pixelScale) {
    State().width = width < 1 ? 1 : width;
    State().height = height < 1 ? 1 : height;
    // Zero, negative and NaN scales all fail this comparison and become 1.
    State().pixelScale = pixelScale > 0.f ? pixelScale : 1.f;
}
void Screen::SetFullScreenFlag(bool fullScreen) { State().fullScreen = fullScreen; }
// Clears the full-screen flag too, which SetSize leaves alone.
void Screen::ResetToDefault() { State() = ScreenState{}; }

}  // namespace eng
