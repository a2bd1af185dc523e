/*
 * Runs the dialog shown after a failed level, from its opening to one of two exits. OnEnable
 * resets the flags of the showing and starts the button countdown; a watched video or a no-thanks
 * press then leads through Close into OnClose, which branches on m_retry. With it set, the card
 * shrinks away while the level goes on; without it, the screen fades and the player goes home.
 * m_leaving, m_closed and m_shownSerial keep a late click, a late callback or a repeated close
 * from starting a second exit.
 */
#include "ui/lose_popup.h"

#include "engine/audio/audio_source.h"
#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/widgets/image.h"
#include "level/game_manager.h"
#include "level/level.h"
#include "level/play_content.h"
#include "ui/framework/strings.h"
#include "ui/framework/ui_manager.h"
#include "ui/look/look.h"
#include "ui/money_top_canvas.h"
#include "ui/result_flow.h"
#include "ui/reward_ads.h"
#include "vehicle/sound_manager.h"

namespace game {

// Has to run before Awake, which looks the two buttons up once and connects no handler for one
// that is missing.
void LosePopup::SetParts(const Parts& p) {
    m_card = p.card;
    m_RetryRVBtn = p.RetryRVBtn;
    m_noThanksBtn = p.noThanksBtn;
    m_blockClickGO = p.blockClickGO;
}

void LosePopup::Awake() {
    AClosablePopup::Awake();
    if (PushButton* b = m_RetryRVBtn.get())
        m_connections.emplace_back(b->onClick.Add([this] { OnClickRetryRV(); }));
    if (PushButton* b = m_noThanksBtn.get())
        m_connections.emplace_back(b->onClick.Add([this] { OnClickNoThanks(); }));
}

void LosePopup::OnDestroy() {
    // The click handlers capture this, so they are disconnected before the base class does its own
    // teardown.
    m_connections.clear();
    AClosablePopup::OnDestroy();
}

// An active blocker means no clicks; without a blocker object the popup counts as clickable.
bool LosePopup::CanClick() const {
    const eng::GameObject* blocker = m_blockClickGO.get();
    return !blocker || !blocker->activeSelf();
}

void LosePopup::SetCanClick(bool value) {
    if (eng::GameObject* blocker = m_blockClickGO.get()) blocker->SetActive(!value);
}

void LosePopup::ShowButton(const eng::Handle<PushButton>& button, bool shown) {
    if (PushButton* b = button.get()) b->gameObject()->SetActive(shown);
}

bool LosePopup::noThanksShown() const {
    const PushButton* b = m_noThanksBtn.get();
    return b && b->gameObject()->activeSelf();
}

bool LosePopup::retryShown() const {
    const PushButton* b = m_RetryRVBtn.get();
    return b && b->gameObject()->activeSelf();
}

void LosePopup::OnEnable() {
    AClosablePopup::OnEnable();
    SetCanClick(true);
    // A new serial makes a video callback from an earlier showing fail its check: requested at
    // serial 4 and answered at serial 5, it returns without touching the popup.
    ++m_shownSerial;
    m_retry = false;
    m_leaving = false;
    m_closed = false;
    RewardAds::OpenNativeAd(0.f);
    if (eng::RectTransform* card = m_card.get()) {
        // A tween left from the last exit would go on writing the scale while the new one grows
        // the card from 0.6 to 1.
        m_cardTween.Kill();
        card->transform()->SetLocalScale(eng::Vec3(0.6f));
        m_cardTween = eng::Tween::Scale(card->transform(), 1.f, 0.35f)
                          .SetEase(eng::Ease::OutBack)
                          .SetLink(this);
    }
    if (SoundManager* sound = SoundManager::Instance()) sound->PlaySfx("Pop up");
    // A countdown left from an earlier showing could otherwise reveal no thanks too early in this
    // one.
    StopSequence(m_appearance);
    m_appearance = StartSequence(ButtonsAppearance());
}

// With loseItBtnDelay at 2, no thanks appears about 3 seconds after the start: kButtonsWait takes
// the first and the frame loop counts off the rest. A delay of zero or less skips the loop. The
// video button is decided once, at the start, by whether an ad is ready then.
eng::Sequence LosePopup::ButtonsAppearance() {
    ShowButton(m_noThanksBtn, false);
    const bool ready = RewardAds::IsAdReady(kContinueVideo);
    if (PushButton* retry = m_RetryRVBtn.get()) retry->SetIsAdAvailable(ready);
    ShowButton(m_RetryRVBtn, ready);
    co_await eng::WaitSeconds(kButtonsWait);
    float remaining = CurrentGameSettings().loseItBtnDelay;
    // Counting frame by frame lets the wait end early once the popup is hidden.
    while (remaining > 0.f && gameObject()->activeInHierarchy()) {
        remaining -= eng::Time::deltaTime();
        co_await eng::WaitFrame();
    }
    // The player may have left through the video during the wait, and then the button must stay
    // hidden.
    if (!m_leaving) ShowButton(m_noThanksBtn, true);
}

void LosePopup::OnClickRetryRV() {
    // The gate is asked last, so a press already refused by the blocker or by m_leaving does not
    // reach it.
    if (!CanClick() || m_leaving || !m_gate.Pass()) return;
    // The answer may come after the popup is gone or shown anew, so the callback holds a handle
    // and the serial instead of this.
    const eng::Handle<LosePopup> self(this);
    const uint64_t serial = m_shownSerial;
    RewardAds::OpenAd(kContinueVideo, [self, serial] {
        LosePopup* popup = self.get();
        if (!popup || popup->m_shownSerial != serial || popup->m_leaving ||
            !popup->gameObject()->activeInHierarchy())
            return;  // the popup went on without this video
        popup->m_leaving = true;
        popup->ShowButton(popup->m_RetryRVBtn, false);
        popup->ShowButton(popup->m_noThanksBtn, false);
        // Set before Close, because OnClose reads it to choose between going on and going home.
        popup->m_retry = true;
        popup->Close();
        popup->SetCanClick(false);
    });
}

void LosePopup::OnClickNoThanks() {
    if (m_leaving || !m_gate.Pass()) return;
    // Set before the wait in NoThanks, so a video answer arriving in those 0.4 seconds is ignored.
    m_leaving = true;
    ShowButton(m_RetryRVBtn, false);
    ShowButton(m_noThanksBtn, false);
    SetCanClick(false);
    StopSequence(m_noThanks);
    m_noThanks = StartSequence(NoThanks());
}

eng::Sequence LosePopup::NoThanks() {
    co_await eng::WaitSeconds(kNoThanksLeave);
    RewardAds::OpenPlaqueAd(kInterstitial, 0.f);
    Close();
}

void LosePopup::Close() {
    RewardAds::CloseNativeAd();
    OnClose();
}

void LosePopup::OnClose() {
    if (m_closed) return;  // Back again on the way out
    m_closed = true;
    AClosablePopup::OnClose();
    if (!m_retry) {
        // A close that did not come through OnClickNoThanks has not set these yet, so they are set
        // here too.
        m_leaving = true;
        SetCanClick(false);
        // A handle, because the way home goes on even if the popup no longer exists when the fade
        // calls back.
        const eng::Handle<LosePopup> self(this);
        ResultFlow::FadeThen([self] { OnFadeInFinishedGetBackToMainPanel(self); });
        return;
    }
    // The hide animation, then the popup goes; the level goes on at once.
    m_cardTween.Kill();
    if (eng::RectTransform* card = m_card.get())
        m_cardTween = eng::Tween::Scale(card->transform(), 0.6f, kHideAnimation)
                          .SetEase(eng::Ease::InBack)
                          .SetLink(this)
                          .OnComplete([this] { OnHideAnimationFinishedAE(); });
    else
        OnHideAnimationFinishedAE();
    Retry();
    m_retry = false;
}

void LosePopup::OnHideAnimationFinishedAE() {
    gameObject()->SetActive(false);
}

void LosePopup::Retry() {
    if (AUIManager* ui = UIManager.get()) ui->HideTopCanvas<MoneyTopCanvas>();
    GameManager* gm = GameManager::Instance();
    if (!gm) return;
    Level* level = gm->currentLevel.get();
    if (level && level->checkpointSet) {
        // The car is back in place before the state returns to InGame. With no level or no
        // checkpoint the whole level restarts instead.
        level->SpawnVehicleAtCheckpoint();
        gm->gameState = GameState::InGame;
        gm->WaitForInput();
    } else {
        gm->RestartLevel();
    }
}

void LosePopup::OnFadeInFinishedGetBackToMainPanel(eng::Handle<LosePopup> popup) {
    // The popup is hidden and home is set up before FadeOut is called, so the change is done when
    // the fade starts to lift.
    if (LosePopup* p = popup.get()) p->gameObject()->SetActive(false);
    ResultFlow::HomeWithNextLevel();
    ResultFlow::FadeOut();
    ResultFlow::ShowInterstitial();
}

// --- layout ----------------------------------------------------------------------------------

LosePopup* BuildLosePopup(eng::Transform* parent) {
    using namespace look;
    eng::GameObject* root = eng::CreateUiObject("LosePopup", parent);
    eng::EnsureRectTransform(*root)->SetStretchFull();
    eng::GameObject* dim = eng::CreateUiObject("LosePopupDim", root->transform());
    eng::EnsureRectTransform(*dim)->SetStretchFull();
    dim->AddComponent<eng::Image>()->color = eng::Color{0.02f, 0.04f, 0.1f, 0.62f};

    eng::GameObject* card =
        Element("LoseCard", root->transform(), {0.5f, 0.5f}, {860.f, 760.f}, {0.f, 120.f});
    CardBackground(card, kWhite);
    eng::GameObject* ribbon =
        Element("LoseRibbon", card->transform(), {0.5f, 1.f}, {720.f, 150.f}, {0.f, 60.f});
    CardBackground(ribbon, kLeave, 50.f);
    eng::Text* title = ShadowedLabel(ribbon, Strings::Get("lose.title"), 78, kWhite);
    title->gameObject()->name = "LoseTitle";

    eng::GameObject* message =
        Element("LoseMessage", card->transform(), {0.5f, 1.f}, {740.f, 160.f}, {0.f, -170.f});
    Label(message, Strings::Get("lose.message"), 46, kInk, false);
    eng::GameObject* carBox =
        Element("LoseCar", card->transform(), {0.5f, 1.f}, {220.f, 220.f}, {0.f, -330.f});
    IconImage(carBox, Icon::Car);

    const Icon video = Icon::Video;
    PushButton* retry = ActionButton("RetryRVBtn", card->transform(), {0.5f, 0.f}, {620.f, 170.f},
                                     {0.f, 60.f}, kGo, Strings::Get("lose.continue"), 62, &video);
    retry->SetAdButton(true);
    retry->SetBouncing(true);
    // A child of the root and not of the card, so it does not scale with the card's tweens.
    // ButtonsAppearance reveals it later.
    PushButton* noThanks =
        ActionButton("LoseNoThanksBtn", root->transform(), {0.5f, 0.5f}, {420.f, 110.f},
                     {0.f, -380.f}, kInkSoft, Strings::Get("lose.nothanks"), 46);
    noThanks->gameObject()->SetActive(false);

    // Added last so that it lies over both buttons while active.
    eng::GameObject* blocker = eng::CreateUiObject("LoseBlockClick", root->transform());
    eng::EnsureRectTransform(*blocker)->SetStretchFull();
    blocker->AddComponent<eng::Image>()->color = eng::Color::Clear();
    blocker->SetActive(false);

    LosePopup* popup = root->AddComponent<LosePopup>();
    popup->SetParts({eng::EnsureRectTransform(*card), retry, noThanks, blocker});
    return popup;
}

}  // namespace game
