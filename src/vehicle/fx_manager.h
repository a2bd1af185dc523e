#pragma once
// The screen effects of a scene: the full-screen fade that covers screen
// changes (fade in to the covering colour, run the one-shot continuation,
// fade back out) and the coin burst. The first instance is the scene's;
// a later one destroys its own object. The fade is an image over everything
// (its own top canvas unless one is given) that blocks touches while shown.
// Fades are tweens on scaled game time; nothing runs per frame.

#include <array>
#include <optional>

#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/tween/tween.h"

namespace eng {
class Image;
class ParticleSystem;
}  // namespace eng

namespace game {

class FXManager : public eng::Component {
  public:
    /// Sorting order of the fade's own canvas: above every screen.
    static constexpr int kFadeCanvasSortingOrder = 1000;
    /// Coin burst: particles per shot and shots per burst, seconds between shots.
    static constexpr int kMoneyCount = 10;
    static constexpr int kRewardedMoneyCount = 20;
    static constexpr int kMoneyShots = 8;
    static constexpr float kMoneyShotInterval = 0.05f;
    static constexpr float kRewardedSecondBurstTime = 0.25f;  ///< s

    /// The scene's instance, or nullptr.
    static FXManager* Instance() { return s_instance.get(); }
    /// Raised once when the screen is covered, then emptied (handlers added
    /// while it runs are emptied too): add the continuation before calling FadeIn.
    static inline eng::Event<> onFadeInFinishedAction;
    /// Raised each time a fade out has finished (kept).
    static inline eng::Event<> onFadeOutFinishedAction;

    // --- authored ------------------------------------------------------------------
    /// The full-screen image to fade; when not set, creation builds one on a canvas of its own.
    void SetFadeImage(eng::Image* image) { m_fadeImg = image; }
    eng::Image* fadeImage() const { return m_fadeImg.get(); }
    /// Index 0: the clear colour (faded out); index 1: the covering colour.
    void SetFadeColors(eng::Color clear, eng::Color covering) { m_fadeColors = {clear, covering}; }
    const std::array<eng::Color, 2>& fadeColors() const { return m_fadeColors; }
    void SetMoneyParticles(eng::ParticleSystem* moneyPS) { m_moneyPS = moneyPS; }
    /// When set, PlayMoney first puts the coin effect at this point of the
    /// main camera's frame (and turned with it), so the coins burst on screen.
    void SetMoneyCameraOffset(std::optional<eng::Vec3> offset) { m_moneyCameraOffset = offset; }
    eng::ParticleSystem* moneyParticles() const { return m_moneyPS.get(); }

    // --- operations ----------------------------------------------------------------
    /// Shows the image and tweens it to the covering colour over the game
    /// settings' fadeTransitionDuration; then raises and empties
    /// onFadeInFinishedAction. A fade still running is replaced (its
    /// callbacks do not run).
    void FadeIn();
    /// Tweens the image back to the clear colour over the same duration; then
    /// hides it and raises onFadeOutFinishedAction.
    void FadeOut();
    /// Sets the coin effect's bursts and plays it. Not rewarded: 10 coins,
    /// 8 shots 0.05 s apart. Rewarded: that with 20 coins, at 0 and at 0.25 s.
    void PlayMoney(bool isRewarded);
    /// The fade image is up (covering, or fading in or out).
    bool isCovering() const;
    /// The fade tween now running (a dead handle when none).
    const eng::Tween& fadeTween() const { return m_fadeTween; }

    // --- lifecycle -----------------------------------------------------------------
    void Awake() override;
    void OnDestroy() override;

  private:
    void BuildFadeOverlay();
    void StartFade(eng::Color target, bool fadingIn);

    static inline eng::Handle<FXManager> s_instance;

    eng::Handle<eng::ParticleSystem> m_moneyPS;
    std::optional<eng::Vec3> m_moneyCameraOffset;
    eng::Handle<eng::Image> m_fadeImg;
    std::array<eng::Color, 2> m_fadeColors{eng::Color::Clear(), eng::Color::Black()};
    eng::Tween m_fadeTween;
};

}  // namespace game
