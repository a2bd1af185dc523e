#pragma once
// Where the result popups go when they leave: with the screen covered by
// the fade, the home page opens as the root page, the finished level is
// removed and the player's next level loaded, and the screen fades back.
// Without the fader (a scene built without it) the same happens at once.

#include <functional>

namespace game {

struct ResultFlow {
    /// Opens the home page and makes it the root page; set by the screens
    /// that have one (unset: the race HUD stays the page and the level
    /// starter starts the next level).
    static inline std::function<void()> openHome;
    /// The scene manager's interstitial request (its answer is not used);
    /// unset: nothing.
    static inline std::function<void()> showInterstitial;

    /// Registers `whenCovered` as the fader's one-shot continuation and
    /// fades to black; runs it at once when the scene has no fader.
    static void FadeThen(std::function<void()> whenCovered);
    /// Opens the home page, removes the level and loads the next one.
    static void HomeWithNextLevel();
    /// Fades back in (nothing without a fader).
    static void FadeOut();
    static void ShowInterstitial();
};

}  // namespace game
