/*
 * Turns the engine button's click into one guarded action with animation, haptic and sound. The
 * engine's click event runs OnClick, and so does Update while a repeating button is held; OnClick
 * then raises this class's own onClick for the screens. Changes of the screen's wish or of ad
 * availability end in UpdateInteractableState, which passes the result to the engine button and
 * starts or stops the idle animations and the veil. The press, release, click and bounce
 * animations scale the same transform, so the pointer and click code kills the others' tweens
 * before adding its own.
 */
#include "ui/framework/push_button.h"

#include "app/application_manager.h"
#include "engine/audio/audio_source.h"
#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/platform/haptics.h"
#include "engine/widgets/alpha_group.h"
#include "engine/widgets/image.h"
#include "engine/widgets/rect_transform.h"
#include "engine/widgets/text.h"
#include "engine/widgets/ui_tweens.h"
#include "vehicle/sound_manager.h"

namespace game {

namespace {
constexpr const char* kClickSound = "Click";
}

// Resolved on each call: without an animated element, or once its handle is empty, the button
// scales its own transform.
eng::Transform* PushButton::animated() const {
    eng::Transform* t = m_animated.get();
    return t ? t : transform();
}

// --- lifecycle -----------------------------------------------------------------------------

void PushButton::Awake() {
    eng::Button::Awake();
    // The qualified name is needed because this class's onClick hides the engine's event. Screens
    // listen to the hidden-over one, so they hear a click only after OnClick has let it through.
    m_widgetClick = eng::Button::onClick.Add([this] { OnClick(); });
    // Read once here: SetAdButton must come before Awake, as setting it later does not subscribe
    // to availability changes.
    if (m_adButton) {
        m_availability = ApplicationManager::onRewardedVideoAvailabilityChange.Add(
            [this](bool value) { OnRewardedVideoAvailabilityChange(value); });
    }
    m_canvasGroup = GetComponent<eng::AlphaGroup>();
}

// The connections and tweens call back into or animate this button, so they are ended before it
// goes away.
void PushButton::OnDestroy() {
    m_widgetClick.Disconnect();
    m_availability.Disconnect();
    m_shineSequence.Kill();
    m_shineStartDelaySequence.Kill();
    m_bounceSequence.Kill();
    m_bounceStartDelaySequence.Kill();
    m_bounceSequenceOnPointer.Kill();
    m_bounceSequenceOnClick.Kill();
    m_fadeTween.Kill();
}

void PushButton::OnEnable() {
    // No availability change is assumed to have been seen while the button was disabled, so the
    // state is asked afresh. Applying it also restarts the idle animations that OnDisable stopped.
    if (m_adButton) {
        m_isAdAvailable = ApplicationManager::canWatchRewardedVideo();
    }
    UpdateInteractableState();
    eng::Button::OnEnable();
}

void PushButton::OnDisable() {
    if (isInteractable()) {
        StopShining();
        StopBouncing();
    }
    // A disabled button may get no pointer-up, and without this the hold would go on repeating
    // once it is enabled again.
    EndHold();
    eng::Button::OnDisable();
}

void PushButton::OnApplicationPause(bool paused) {
    (void)paused;
    // Runs on both pausing and resuming, so a hold never carries over an interruption.
    EndHold();
}

void PushButton::Update() {
    eng::Button::Update();
    if (!m_repeatOnHold || !m_isHolding) return;
    const float dt = eng::Time::deltaTime();
    m_holdTimer += dt;
    // Holding has two timers: this one must first reach the delay, and only then does the repeat
    // timer advance.
    if (m_holdTimer < m_holdDelay) return;
    m_holdFrequencyTimer += dt;
    // OnPointerDown sets the repeat timer to the full interval, so the first repeat comes in the
    // frame the delay ends. With a delay of 0.5 and an interval of 0.1, the first click comes at
    // about 0.5 seconds and the next ones just over 0.1 seconds apart, rounded up to whole frames.
    if (m_holdFrequencyTimer > m_holdFrequency) {
        m_holdFrequencyTimer = 0.f;
        OnClick();
    }
}

// --- state ----------------------------------------------------------------------------------

bool PushButton::isInteractable() const {
    // Availability counts only for an ad button; a plain one follows the screen's wish alone.
    return m_isInteractable && (!m_adButton || m_isAdAvailable);
}

void PushButton::SetIsInteractable(bool value) {
    m_isInteractable = value;
    UpdateInteractableState();
}

void PushButton::OnRewardedVideoAvailabilityChange(bool value) {
    (void)value;
    // The argument is ignored in favour of the query that OnEnable uses, so both paths decide by
    // the same rule.
    m_isAdAvailable = ApplicationManager::canWatchRewardedVideo();
    UpdateInteractableState();
}

void PushButton::UpdateInteractableState() {
    const bool usable = isInteractable();
    SetInteractable(usable);
    if (usable) {
        // m_isShining and m_isBouncing are settings, not the running state, and stay set while the
        // button is unusable; that is how the animations resume here.
        if (m_isShining) StartShining();
        if (m_isBouncing) StartBouncing();
        if (eng::GameObject* veil = m_blackVeil.get()) veil->SetActive(false);
    } else {
        if (m_isShining) StopShining();
        if (m_isBouncing) StopBouncing();
        if (eng::GameObject* veil = m_blackVeil.get()) veil->SetActive(true);
        // Otherwise a button that becomes unusable under a finger would keep on repeating.
        EndHold();
    }
}

// --- texts and icons ------------------------------------------------------------------------

std::string PushButton::text() const {
    // The first label still alive speaks for the whole list, since SetText gives them the same
    // text.
    for (const auto& t : m_texts)
        if (const eng::Text* label = t.get()) return label->text;
    return {};
}

void PushButton::SetText(const std::string& value) {
    for (auto& t : m_texts)
        if (eng::Text* label = t.get()) label->text = value;
}

eng::Color PushButton::textColor() const {
    for (const auto& t : m_texts)
        if (const eng::Text* label = t.get()) return label->color;
    return eng::Color::White();
}

void PushButton::SetTextColor(eng::Color value) {
    for (auto& t : m_texts)
        if (eng::Text* label = t.get()) label->color = value;
}

eng::SpriteRef PushButton::icon() const {
    for (const auto& i : m_icons)
        if (const eng::Image* image = i.get()) return image->sprite;
    return nullptr;
}

void PushButton::SetIcon(eng::SpriteRef sprite) {
    for (auto& i : m_icons) {
        if (eng::Image* image = i.get()) {
            image->sprite = sprite;
            // A null sprite hides the image's object, and a later sprite shows it again.
            image->gameObject()->SetActive(sprite != nullptr);
        }
    }
}

eng::Color PushButton::iconColor() const {
    for (const auto& i : m_icons)
        if (const eng::Image* image = i.get()) return image->color;
    return eng::Color::White();
}

void PushButton::SetIconColor(eng::Color value) {
    for (auto& i : m_icons)
        if (eng::Image* image = i.get()) image->color = value;
}

// --- shine and bounce -------------------------------------------------------------------------

void PushButton::StartShining() {
    // Killing the pending delay makes repeated calls restart the wait instead of queueing several
    // starts.
    m_shineStartDelaySequence.Kill();
    m_shineStartDelaySequence =
        eng::Tween::DelayedCall(m_shineStartDelay, [this] { ActivateShining(); });
    m_shineStartDelaySequence.SetLink(this);
}

void PushButton::ActivateShining() {
    eng::Image* shine = m_shineImage.get();
    if (!shine) return;
    // Puts the highlight back at its start position, which the end point below is computed from.
    StopShining();
    eng::RectTransform* shineRect = shine->rectTransform();
    eng::RectTransform* own = GetComponent<eng::RectTransform>();
    const float buttonWidth = own ? own->size().x : 0.f;
    // With a highlight 40 wide, StopShining leaves it at x = -20; on a button 200 wide the sweep
    // then ends at 40 - 20 + 200 = 220.
    const float end = shineRect->size().x + shineRect->anchoredPosition().x + buttonWidth;
    m_shineSequence = eng::TweenSequence::Create();
    m_shineSequence
        .Append(
            eng::UiTween::AnchorPosX(shineRect, end, m_shineDuration).SetEase(eng::Ease::InOutQuad))
        .AppendInterval(m_shinePauseDuration)
        .SetLoops(-1)
        .SetLink(this);
}

void PushButton::StopShining() {
    m_shineStartDelaySequence.Kill();
    m_shineSequence.Kill(true);
    if (eng::Image* shine = m_shineImage.get()) {
        eng::RectTransform* r = shine->rectTransform();
        const eng::Vec2 size = r->size();
        // Half its own size to the left and below the anchor, where the next sweep begins.
        r->SetAnchoredPosition({-size.x / 2.f, -size.y / 2.f});
    }
}

void PushButton::StartBouncing() {
    m_bounceStartDelaySequence.Kill();
    m_bounceStartDelaySequence =
        eng::Tween::DelayedCall(m_bounceStartDelay, [this] { ActivateBouncing(); });
    m_bounceStartDelaySequence.SetLink(this);
}

void PushButton::ActivateBouncing() {
    StopBouncing();
    m_bounceSequence = eng::TweenSequence::Create();
    m_bounceSequence
        .Append(eng::Tween::PunchScale(animated(), eng::Vec3(kBounceAmplitude), m_bounceDuration,
                                       10, 0.6f))
        .AppendInterval(m_bouncePauseDuration)
        .SetLoops(-1)
        .SetLink(this);
}

void PushButton::StopBouncing() {
    m_bounceStartDelaySequence.Kill();
    m_bounceSequence.Kill(true);
    // A punch cut short can leave the scale off 1, so it is set back explicitly.
    animated()->SetLocalScale(eng::Vec3(1.f));
}

// --- pointer --------------------------------------------------------------------------------

void PushButton::OnPointerDown(eng::PointerEventData& event) {
    // This is the engine button's own check, which UpdateInteractableState feeds, not this class's
    // isInteractable.
    if (IsInteractable()) {
        m_isClicked = false;
        if (m_bounceOnClick) {
            // The idle bounce and the press would otherwise both drive the scale.
            if (m_isBouncing) StopBouncing();
            m_bounceSequenceOnPointer.Kill();
            m_bounceSequenceOnPointer = eng::Tween::Scale(animated(), kPressedScale, kPressDuration)
                                            .SetEase(eng::Ease::OutCubic)
                                            .SetLink(this);
        }
        if (m_repeatOnHold) {
            m_isHolding = true;
            m_holdTimer = 0.f;
            m_holdFrequencyTimer = m_holdFrequency;
        }
    }
    eng::Button::OnPointerDown(event);
}

void PushButton::OnPointerUp(eng::PointerEventData& event) {
    if (m_repeatOnHold) EndHold();
    if (m_bounceOnClick) {
        // The bounce returns only after its start delay, 0.5 by default, which outlasts the 0.2
        // seconds of the longest release animation below.
        if (m_isBouncing && isInteractable()) StartBouncing();
        m_bounceSequenceOnPointer.Kill();
        m_bounceSequenceOnClick.Kill();
        m_bounceSequenceOnClick = eng::TweenSequence::Create();
        // Set only if OnClick ran since the press, as with a hold repeat. The release then goes
        // through 1.1 first; a press without a click returns straight to 1.
        if (m_isClicked)
            m_bounceSequenceOnClick.Append(
                eng::Tween::Scale(animated(), kClickScale, kPressDuration)
                    .SetEase(eng::Ease::OutCubic));
        m_bounceSequenceOnClick
            .Append(
                eng::Tween::Scale(animated(), 1.f, kPressDuration).SetEase(eng::Ease::OutBounce))
            .SetLink(this);
    }
    m_isClicked = false;
    eng::Button::OnPointerUp(event);
}

void PushButton::OnClick() {
    // One action per frame: a second click in the same frame (two pointers,
    // a click and a hold repeat) is dropped.
    const int64_t frame = eng::Time::frameCount();
    if (frame == m_lastClickFrame) return;
    // Stored before the listeners run, so an OnClick reached again from within them in this frame
    // is dropped too.
    m_lastClickFrame = frame;
    m_isClicked = true;
    if (m_bounceOnClick) {
        m_bounceSequenceOnPointer.Kill();
        m_bounceSequenceOnClick.Kill();
        m_bounceSequenceOnClick = eng::TweenSequence::Create();
        m_bounceSequenceOnClick
            .Append(eng::Tween::Scale(animated(), kClickScale, kClickDuration)
                        .SetEase(eng::Ease::OutCubic))
            .Append(
                eng::Tween::Scale(animated(), 1.f, kClickDuration).SetEase(eng::Ease::OutBounce))
            .SetLink(this);
    }
    // The listeners run after the click animation has been set up and before the haptic and the
    // sound.
    onClick.Raise();
    eng::Haptics::Play(eng::HapticPattern::Selection);
    if (m_playSoundOnClick)
        if (SoundManager* sound = SoundManager::Instance()) sound->PlaySfx(kClickSound);
}

// --- fades ---------------------------------------------------------------------------------

void PushButton::Hide(float fadeTime) {
    // Clicks are turned off at once, not when the fade ends; without a fade group this is all that
    // happens.
    SetIsInteractable(false);
    if (eng::AlphaGroup* group = m_fadeGroup.get()) {
        // Ends a fade still running on the group, so a Hide during a Show does not pull the alpha
        // both ways.
        eng::Tween::KillByTarget(group);
        eng::UiTween::Fade(group, 0.f, fadeTime).SetEase(eng::Ease::InSine);
        group->blocksRaycasts = false;
        group->interactable = false;
    }
}

void PushButton::Show(float fadeTime) {
    SetIsInteractable(true);
    if (eng::AlphaGroup* group = m_fadeGroup.get()) {
        eng::Tween::KillByTarget(group);
        eng::UiTween::Fade(group, 1.f, fadeTime).SetEase(eng::Ease::InSine);
        group->blocksRaycasts = true;
        group->interactable = true;
    }
}

void PushButton::Fade(float fadeValue, float time) {
    // This is the group on the button's own object, found in Awake, not the one from SetFadeGroup.
    // Only its alpha changes; whether the button can be clicked stays as it was.
    eng::AlphaGroup* group = m_canvasGroup.get();
    if (!group) return;
    eng::Tween::KillByTarget(group);
    eng::UiTween::Fade(group, fadeValue, time);
}

}  // namespace game
