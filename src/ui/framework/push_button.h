#pragma once
// The button of every screen: the engine's clickable button plus a click
// animation (press to 0.85, release through 1.1 back to 1), an idle shine
// (a highlight sweeping across) and an idle bounce (a scale punch) while it
// is usable, hold-to-repeat, the "Click" sound and a selection haptic tick on
// every click, and the ad button that is usable only while rewarded videos
// can be watched. Screens listen to `onClick`; a second click in the same
// frame is dropped, so one press runs its action once.

#include <string>
#include <vector>

#include "engine/core/event.h"
#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/core/transform.h"
#include "engine/tween/tween.h"
#include "engine/tween/tween_sequence.h"
#include "engine/widgets/alpha_group.h"
#include "engine/widgets/button.h"
#include "engine/widgets/image.h"
#include "engine/widgets/sprite.h"
#include "engine/widgets/text.h"

namespace game {

class PushButton : public eng::Button {
  public:
    // Animation constants of the design.
    static constexpr float kPressedScale = 0.85f;
    static constexpr float kClickScale = 1.1f;
    static constexpr float kPressDuration = 0.1f;
    static constexpr float kClickDuration = 0.05f;
    static constexpr float kBounceAmplitude = 0.1f;

    /// The button's listeners (shadows the widget's own click event, which
    /// the button itself listens to).
    eng::Event<> onClick;

    // --- authored settings (set while building the screen) -----------------------------
    void SetAnimatedElement(eng::Transform* element) { m_animated = element; }
    void SetFadeGroup(eng::AlphaGroup* group) { m_fadeGroup = group; }
    void SetVeil(eng::GameObject* veil) { m_blackVeil = veil; }
    void AddText(eng::Text* label) { m_texts.emplace_back(label); }
    void AddIcon(eng::Image* icon) { m_icons.emplace_back(icon); }
    void SetShine(eng::Image* shineImage, bool shining) {
        m_shineImage = shineImage;
        m_isShining = shining;
    }
    void SetShineTiming(float startDelay, float pause, float duration) {
        m_shineStartDelay = startDelay;
        m_shinePauseDuration = pause;
        m_shineDuration = duration;
    }
    void SetBouncing(bool bouncing) { m_isBouncing = bouncing; }
    void SetBounceTiming(float startDelay, float pause, float duration) {
        m_bounceStartDelay = startDelay;
        m_bouncePauseDuration = pause;
        m_bounceDuration = duration;
    }
    void SetBounceOnClick(bool value) { m_bounceOnClick = value; }
    void SetRepeatOnHold(bool repeat, float frequency, float delay) {
        m_repeatOnHold = repeat;
        m_holdFrequency = frequency;
        m_holdDelay = delay;
    }
    void SetPlaySoundOnClick(bool value) { m_playSoundOnClick = value; }

    // --- properties --------------------------------------------------------------------
    bool AdButton() const { return m_adButton; }
    void SetAdButton(bool value) { m_adButton = value; }
    bool IsAdAvailable() const { return m_isAdAvailable; }
    void SetIsAdAvailable(bool value) { m_isAdAvailable = value; }
    /// The effective state: the screen's wish and, for an ad button, a video can be watched.
    bool isInteractable() const;
    /// Stores the screen's wish and applies it.
    void SetIsInteractable(bool value);
    bool isHolding() const { return m_isHolding; }
    bool isShining() const { return m_shineSequence.IsActive(); }
    bool isBouncing() const { return m_bounceSequence.IsActive(); }

    std::string text() const;
    void SetText(const std::string& value);
    eng::Color textColor() const;
    void SetTextColor(eng::Color value);
    eng::SpriteRef icon() const;
    void SetIcon(eng::SpriteRef sprite);
    eng::Color iconColor() const;
    void SetIconColor(eng::Color value);

    // --- operations --------------------------------------------------------------------
    void UpdateInteractableState();
    void Hide(float fadeTime);
    void Show(float fadeTime);
    void Fade(float fadeValue, float time);
    /// Drops every listener.
    void ResetOnClick() { onClick.Clear(); }
    /// Runs the listeners directly: no animation, sound or haptic.
    void InvokeOnClick() { onClick.Raise(); }

    void StartShining();
    void StopShining();
    void StartBouncing();
    void StopBouncing();

    // --- lifecycle ---------------------------------------------------------------------
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    void Update() override;
    void OnApplicationPause(bool paused) override;
    void OnPointerDown(eng::PointerEventData& event) override;
    void OnPointerUp(eng::PointerEventData& event) override;

  protected:
    /// The widget's click: animation, listeners, haptic and sound.
    virtual void OnClick();
    void OnRewardedVideoAvailabilityChange(bool value);

  private:
    void ActivateShining();
    void ActivateBouncing();
    void EndHold() { m_isHolding = false; }
    eng::Transform* animated() const;

    eng::Handle<eng::Transform> m_animated;
    eng::Handle<eng::AlphaGroup> m_fadeGroup;
    eng::Handle<eng::GameObject> m_blackVeil;
    std::vector<eng::Handle<eng::Text>> m_texts;
    std::vector<eng::Handle<eng::Image>> m_icons;
    bool m_isShining = false;
    eng::Handle<eng::Image> m_shineImage;
    float m_shineStartDelay = 0.5f;
    float m_shinePauseDuration = 2.0f;
    float m_shineDuration = 2.0f;
    bool m_isBouncing = false;
    float m_bounceStartDelay = 0.5f;
    float m_bouncePauseDuration = 2.0f;
    float m_bounceDuration = 0.4f;
    bool m_bounceOnClick = false;
    bool m_repeatOnHold = false;
    float m_holdFrequency = 0.f;
    float m_holdDelay = 0.f;
    float m_holdTimer = 0.f;
    float m_holdFrequencyTimer = 0.f;
    bool m_isHolding = false;
    bool m_isClicked = false;
    bool m_playSoundOnClick = true;
    bool m_adButton = false;
    eng::Handle<eng::AlphaGroup> m_canvasGroup;
    eng::TweenSequence m_shineSequence;
    eng::TweenSequence m_shineStartDelaySequence;
    eng::TweenSequence m_bounceSequence;
    eng::Tween m_bounceSequenceOnPointer;
    eng::TweenSequence m_bounceSequenceOnClick;
    eng::TweenSequence m_bounceStartDelaySequence;
    eng::Tween m_fadeTween;
    bool m_isInteractable = true;
    bool m_isAdAvailable = true;
    int64_t m_lastClickFrame = -1;
    eng::ScopedConnection m_widgetClick;
    eng::ScopedConnection m_availability;
};

}  // namespace game
