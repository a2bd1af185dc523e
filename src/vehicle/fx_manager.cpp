/*
 * Runs a full-screen colour fade and a coin burst for the one instance that Awake registers.
 * FadeIn and FadeOut both go through StartFade, which keeps a single tween, so a new fade takes
 * over from a running one. The finished events are static and belong to no instance.
 */
#include "vehicle/fx_manager.h"

#include "app/application_manager.h"
#include "app/comfort_settings.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/render/camera.h"
#include "engine/render/particle_system.h"
#include "engine/widgets/canvas.h"
#include "engine/widgets/image.h"
#include "engine/widgets/rect_transform.h"

namespace game {

namespace {

float FadeDuration() {
    static const GameSettings kDefaults;
    const GameConfig* config = ApplicationManager::config();
    // Reduced motion cuts a fade to a quick cross-fade.
    return ComfortSettings::FadeSeconds((config ? config->game : kDefaults).fadeTransitionDuration);
}

}  // namespace

void FXManager::Awake() {
    // A duplicate leaves before it registers or builds an overlay; OnDestroy clears the instance
    // only for its owner, so the duplicate's end does not unregister the first.
    if (FXManager* existing = s_instance.get(); existing && existing != this) {
        eng::Destroy(gameObject());
        return;
    }
    s_instance = this;
    if (!m_fadeImg) BuildFadeOverlay();
    if (eng::Image* image = m_fadeImg.get()) {
        image->color = m_fadeColors[0];
        // Hidden, not just clear: an active image would take touches even at zero opacity.
        image->gameObject()->SetActive(false);
    }
}

void FXManager::OnDestroy() {
    if (s_instance.get() == this) s_instance.reset();
}

void FXManager::BuildFadeOverlay() {
    eng::GameObject* canvasObject = eng::CreateUiObject("FadeCanvas", transform());
    eng::Canvas* canvas = canvasObject->AddComponent<eng::Canvas>();
    canvas->sortingOrder = kFadeCanvasSortingOrder;
    eng::GameObject* imageObject = eng::CreateUiObject("FadeImage", canvasObject->transform());
    imageObject->GetComponent<eng::RectTransform>()->SetStretchFull();
    eng::Image* image = imageObject->AddComponent<eng::Image>();
    image->raycastTarget = true;  // no touch reaches the screens while they are covered
    m_fadeImg = image;
}

void FXManager::StartFade(eng::Color target, bool fadingIn) {
    eng::Image* image = m_fadeImg.get();
    if (!image) {
        eng::LogOnce(eng::LogLevel::Error,
                     "FXManager: the fade image is gone; screen fades are skipped");
        return;
    }
    // Must come before the new tween: an old fade out left running would also write the colour and
    // hide the image at its end, in the middle of a fade in.
    m_fadeTween.Kill();
    if (fadingIn) image->gameObject()->SetActive(true);
    const eng::Handle<eng::Image> handle(image);
    // Starts from the image's present colour, so a fade that replaces another half-way goes on
    // from there without a jump. The handle is checked on each call because the image may be
    // destroyed during the fade.
    m_fadeTween = eng::Tween::To([handle] { return handle ? handle->color : eng::Color::Clear(); },
                                 [handle](eng::Color c) {
                                     if (eng::Image* i = handle.get()) i->color = c;
                                 },
                                 target, FadeDuration())
                      .SetTarget(image)
                      .SetLink(this);
    if (fadingIn) {
        m_fadeTween.OnComplete([] {
            onFadeInFinishedAction.Raise();
            onFadeInFinishedAction.Clear();
        });
    } else {
        m_fadeTween.OnComplete([handle] {
            // Hides before raising, so a handler sees isCovering() false and may call FadeIn at
            // once; in the other order this line would switch that new fade's image off.
            if (eng::Image* i = handle.get()) i->gameObject()->SetActive(false);
            onFadeOutFinishedAction.Raise();
        });
    }
}

bool FXManager::isCovering() const {
    const eng::Image* image = m_fadeImg.get();
    return image && image->gameObject()->activeSelf();
}

void FXManager::FadeIn() {
    StartFade(m_fadeColors[1], true);
}

void FXManager::FadeOut() {
    StartFade(m_fadeColors[0], false);
}

void FXManager::PlayMoney(bool isRewarded) {
    eng::ParticleSystem* coins = m_moneyPS.get();
    if (!coins) {
        eng::LogOnce(eng::LogLevel::Error,
                     "FXManager has no coin particle effect (m_moneyPS); PlayMoney does nothing");
        return;
    }
    // The shots of one burst span 7 × 0.05 = 0.35 s, 8 × 10 = 80 coins unrewarded. Rewarded, two
    // bursts of 160 overlap, as the second starts at 0.25 s.
    const auto burst = [](float time, int count) {
        eng::ParticleBurst b;
        b.time = time;
        b.count = count;
        b.cycleCount = kMoneyShots;
        b.repeatInterval = kMoneyShotInterval;
        return b;
    };
    // Without an offset or a main camera the effect plays where it already stands.
    if (m_moneyCameraOffset)
        if (const eng::Camera* camera = eng::Camera::main()) {
            const eng::Transform* view = camera->transform();
            coins->transform()->SetPositionAndRotation(view->TransformPoint(*m_moneyCameraOffset),
                                                       view->rotation());
        }
    if (isRewarded) {
        coins->bursts = {burst(0.f, kRewardedMoneyCount),
                         burst(kRewardedSecondBurstTime, kRewardedMoneyCount)};
    } else {
        coins->bursts = {burst(0.f, kMoneyCount)};
    }
    coins->Play();
}

}  // namespace game
