/*
 * Shows the result of a won level, pays the reward and moves on to the next level. BuildWinPopup
 * makes the widgets and hands them over through SetParts, which has to happen before Awake binds
 * the buttons. OnEnable resets the state and starts m_flow, which goes through Appear and
 * AnimateGaugeAE to ShowButtons. A collect click leads through StartCollect and Collect to Close,
 * and OnClose fades into the next level. m_paid and m_closed let a showing pay and close once, and
 * m_shownSerial tells its video callbacks from those of an earlier showing.
 */
#include "ui/win_popup.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "app/application_manager.h"
#include "engine/audio/audio_source.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/widgets/ui_tweens.h"
#include "level/game_manager.h"
#include "level/ghost_car.h"
#include "level/level.h"
#include "level/level_records.h"
#include "level/play_content.h"
#include "level/play_tally.h"
#include "opponents/podium.h"
#include "ui/framework/strings.h"
#include "ui/framework/ui_manager.h"
#include "ui/item_unlock_popup.h"
#include "ui/look/look.h"
#include "ui/money_top_canvas.h"
#include "ui/result_flow.h"
#include "ui/reward_ads.h"
#include "ui/ui_burst.h"
#include "vehicle/sound_manager.h"

namespace game {

void WinPopup::SetParts(const Parts& p) {
    m_card = p.card;
    m_titleTMP = p.titleTMP;
    m_text = p.text;
    m_purseText = p.purseText;
    m_timeText = p.timeText;
    m_trackCodeText = p.trackCodeText;
    m_newBestStamp = p.newBestStamp;
    m_newBestStampGroup = p.newBestStampGroup;
    m_newBestStampText = p.newBestStampText;
    m_newBestGainText = p.newBestGainText;
    m_newBestConfetti = p.newBestConfetti;
    m_btnContainer = p.btnContainer;
    m_btnContainerCanvasGr = p.btnContainerCanvasGr;
    m_normalCollectBtn = p.normalCollectBtn;
    m_RVCollectBtn = p.RVCollectBtn;
    m_RVTournamentCollectBtn = p.RVTournamentCollectBtn;
    m_tournamentNextBtn = p.tournamentNextBtn;
    m_noThanksBtn = p.noThanksBtn;
    for (size_t i = 0; i < m_collectPSs.size(); ++i) m_collectPSs[i] = p.collectPSs[i];
    m_blockClickGO = p.blockClickGO;
    m_gaugeUnlockParent = p.gaugeUnlockParent;
    m_gaugeRect = p.gaugeRect;
    m_gaugeText = p.gaugeText;
    m_gaugeTextShadow = p.gaugeTextShadow;
    m_gaugeGradientRawImg = p.gaugeGradientRawImg;
    for (size_t i = 0; i < m_gaugeTitleTexts.size(); ++i)
        m_gaugeTitleTexts[i] = p.gaugeTitleTexts[i];
    m_completeInnerGaugeGO = p.completeInnerGaugeGO;
    m_unlockCompletePS = p.unlockCompletePS;
    m_itemUnlockPopup = p.itemUnlockPopup;
}

void WinPopup::Awake() {
    AClosablePopup::Awake();
    // The image is built translucent but remembered opaque. GaugeSequence fades it to nothing, and
    // OnEnable puts this colour back for the next gauge.
    if (eng::Image* gradient = m_gaugeGradientRawImg.get()) {
        m_gradientColor = gradient->color;
        m_gradientColor.a = 1.f;
    }
    // OnEnable moves the row kButtonRowDrop away from this position and ShowButtons slides it
    // back, so the rest place has to be read before the first showing moves it.
    if (eng::RectTransform* row = m_btnContainer.get())
        m_btnContainerRest = row->anchoredPosition();
    const auto bind = [this](const eng::Handle<PushButton>& button, auto handler) {
        if (PushButton* b = button.get()) m_connections.emplace_back(b->onClick.Add(handler));
    };
    bind(m_normalCollectBtn, [this] { OnClickCollect(); });
    bind(m_RVCollectBtn, [this] { OnClickRVCollect(); });
    bind(m_RVTournamentCollectBtn, [this] { OnClickRVTournamentCollect(); });
    bind(m_noThanksBtn, [this] { OnClickNoThanks(); });
    bind(m_tournamentNextBtn, [this] { OnClickNoThanks(); });
}

void WinPopup::OnDestroy() {
    // Cut the button handlers first: they capture this and must not be called once the popup is
    // being torn down.
    m_connections.clear();
    AClosablePopup::OnDestroy();
}

// The blocker's active flag is itself the click state, so no separate bool can disagree with it.
// Without a blocker, clicks count as allowed and SetCanClick has no effect.
bool WinPopup::CanClick() const {
    const eng::GameObject* blocker = m_blockClickGO.get();
    return !blocker || !blocker->activeSelf();
}

void WinPopup::SetCanClick(bool value) {
    if (eng::GameObject* blocker = m_blockClickGO.get()) blocker->SetActive(!value);
}

ItemUnlockPopup* WinPopup::itemUnlockPopup() const {
    return m_itemUnlockPopup.get();
}

bool WinPopup::gaugeShown() const {
    const eng::GameObject* gauge = m_gaugeUnlockParent.get();
    return gauge && gauge->activeSelf();
}

// Outside a tournament the reward is the level's currency count, or 0 with no level. In a
// tournament an opponent beaten before pays a flat amount, and a new one pays more the more
// nations are defeated. This has to run before AnimateGaugeAE resets the opponent index to -1.
int WinPopup::RewardOfWin() {
    const GameManager* gm = GameManager::Instance();
    const PlayContent play = CurrentPlayContent();
    if (!GameManager::isInTournament()) {
        const Level* level = gm ? gm->currentLevel.get() : nullptr;
        return level ? level->currencyCount() : 0;
    }
    const GameSettings& settings = CurrentGameSettings();
    if (!play.datas) return settings.gemTournamentReward;
    const std::vector<int32_t>& defeated = play.datas->nationsDefeated();
    const int32_t opponent = play.datas->lastRndOpponentNationIndex();
    // The most recently defeated nation does not count as beaten before, even when it is in the
    // list, so a win already recorded there still earns the growing reward.
    const bool beatenBefore =
        play.datas->recentNationDefeated() != opponent &&
        std::find(defeated.begin(), defeated.end(), opponent) != defeated.end();
    if (beatenBefore) return settings.gemDoneTournamentReward;
    // At least 1, so an empty list gives no negative increase. With 0 or 1 nations defeated the
    // reward is the base amount; with 4 it is the base plus three increases.
    const int n = std::max<int>(1, static_cast<int>(defeated.size()));
    return settings.gemTournamentReward + settings.gemTournamentRewardIncrease * (n - 1);
}

void WinPopup::SetGaugeFill(float fill) {
    m_gaugeFill = fill;
    if (eng::RectTransform* rect = m_gaugeRect.get())
        rect->SetSizeDelta({kGaugeWidth * std::clamp(fill, 0.f, 1.f), rect->sizeDelta().y});
}

void WinPopup::SetGaugeText(int value) {
    m_gaugeTextValue = value;
    const std::string shown = std::to_string(value) + "%";
    // The shadow shows the same figure, so the percentage reads as one text.
    for (eng::Text* text : {m_gaugeText.get(), m_gaugeTextShadow.get()})
        if (text) text->text = shown;
}

// Also decides m_celebrate, which Appear reads to start the stamp, so this has to run before the
// flow starts.
void WinPopup::ShowRunTime() {
    const RunTimeSummary run = LastRunTime();
    // Only a run that beats a stored best is celebrated; the first win of a
    // level just sets it.
    m_celebrate = run.finished && run.newBest && run.previousBest.has_value();
    if (eng::Text* t = m_timeText.get()) {
        t->gameObject()->SetActive(run.finished);
        if (run.finished) {
            t->text =
                Strings::Get("win.time") + GhostCar::FormatTime(run.seconds) + "   " +
                (m_celebrate
                     ? Strings::Get("win.previousbest") + GhostCar::FormatTime(*run.previousBest)
                     : Strings::Get("win.best") + GhostCar::FormatTime(run.bestSeconds));
            t->color = m_celebrate ? look::kGoldDark : look::kInk;
        }
    }
    if (eng::Text* t = m_newBestStampText.get()) t->text = Strings::Get("win.newbest");
    if (eng::Text* t = m_newBestGainText.get()) {
        char gain[32] = "";
        // previousBest can be dereferenced because m_celebrate requires it to hold a value. A
        // previous best of 63.50 s and a run of 62.25 s give "1.25"; without a celebration the
        // line is emptied, so no earlier gain remains.
        if (m_celebrate) std::snprintf(gain, sizeof gain, "%.2f", *run.previousBest - run.seconds);
        t->text = m_celebrate ? eng::Format(Strings::Get("win.gain"), gain) : std::string();
    }
    if (eng::Text* t = m_trackCodeText.get()) {
        t->gameObject()->SetActive(!run.trackCode.empty());
        t->text = Strings::Get("win.trackcode") + run.trackCode;
    }
}

// Puts the popup back to its starting state, since an earlier showing may have left it paid,
// closed or half animated. The flow starts last because its steps read what is set here.
void WinPopup::OnEnable() {
    AClosablePopup::OnEnable();
    SetCanClick(true);
    // A video asked for in an earlier showing may report back during this one. Its callback
    // compares the number it captured with this one and does nothing when they differ.
    ++m_shownSerial;
    m_paid = false;
    m_closed = false;
    m_buttonsShown = false;
    m_stamped = false;
    // A stamp sequence still waiting from an earlier showing would otherwise slam the stamp onto
    // this card, even when this run is no new best.
    StopSequence(m_stampFlow);
    if (eng::RectTransform* stamp = m_newBestStamp.get()) stamp->gameObject()->SetActive(false);
    m_tournament = GameManager::isInTournament();
    // Taken once and kept, so the purse, the normal button and the payment agree; the opponent
    // index it depends on is used up later in the flow.
    m_coins = RewardOfWin();
    if (AUIManager* ui = UIManager.get()) ui->ShowTopCanvas<MoneyTopCanvas>();

    if (PushButton* b = m_normalCollectBtn.get()) b->SetText(std::to_string(m_coins));
    if (PushButton* b = m_RVCollectBtn.get())
        b->SetText(std::to_string(m_coins * CurrentGameSettings().rewardedCollectMultiplier));
    if (PushButton* b = m_RVTournamentCollectBtn.get())
        b->SetText(std::to_string(CurrentGameSettings().gemTournamentReward));
    if (eng::Text* purse = m_purseText.get()) purse->text = std::to_string(m_coins);
    const std::string title =
        m_tournament ? Strings::Get("win.title.tournament") : Strings::Get("win.title.classic");
    if (eng::Text* t = m_titleTMP.get()) t->text = title;
    if (eng::Text* t = m_text.get()) t->text = title;
    ShowRunTime();

    for (const eng::Handle<PushButton>* button :
         {&m_normalCollectBtn, &m_RVCollectBtn, &m_RVTournamentCollectBtn, &m_tournamentNextBtn,
          &m_noThanksBtn})
        if (PushButton* b = button->get()) b->gameObject()->SetActive(false);
    // The old move is killed before the row is placed, or it would keep pulling the row to its
    // rest position. The row then waits, inactive and with alpha 0, for ShowButtons to bring it
    // in.
    if (eng::RectTransform* row = m_btnContainer.get()) {
        m_rowMove.Kill();
        row->SetAnchoredPosition(m_btnContainerRest + eng::Vec2(0.f, kButtonRowDrop));
        row->gameObject()->SetActive(false);
    }
    m_rowFade.Kill();
    if (eng::AlphaGroup* group = m_btnContainerCanvasGr.get()) group->alpha = 0.f;
    if (ItemUnlockPopup* item = m_itemUnlockPopup.get()) item->gameObject()->SetActive(false);

    // The gift gauge: classic levels while random items remain.
    const PlayContent play = CurrentPlayContent();
    const bool gauge =
        !m_tournament && play.datas && play.datas->HasRandomUnlockableContentRemaining();
    if (eng::GameObject* parent = m_gaugeUnlockParent.get()) parent->SetActive(gauge);
    if (gauge) {
        // These tweens write the same fill, text and colour that are set below, so one still
        // running would overwrite the fresh values.
        m_gradientTween.Kill();
        m_gaugeTween.Kill();
        m_gaugeTextTween.Kill();
        if (eng::Image* gradient = m_gaugeGradientRawImg.get()) gradient->color = m_gradientColor;
        if (eng::GameObject* full = m_completeInnerGaugeGO.get()) full->SetActive(false);
        if (eng::GameObject* caption = m_gaugeTitleTexts[0].get()) caption->SetActive(true);
        if (eng::GameObject* caption = m_gaugeTitleTexts[1].get()) caption->SetActive(false);
        // Wraps the progress into one round of the gauge. A negative number has a negative
        // remainder in C++, so kGaugeSteps is added and the remainder taken again. With four
        // steps, a progression of 7 gives g = 6 and step 2: fill 0.5 to 0.75, text 50 to 75. A
        // progression of 0 gives g = -1 and step 3: fill 0.75 to 1, text 75 to 100.
        const int g = play.datas->levelGiftProgression() - 1;
        const int step = ((g % kGaugeSteps) + kGaugeSteps) % kGaugeSteps;
        const float start = static_cast<float>(step) / kGaugeSteps;
        m_targetRatio = start + 1.f / kGaugeSteps;
        m_targetTextValue = step * 25 + 25;
        SetGaugeFill(start);
        SetGaugeText(step * 25);
        if (eng::GameObject* parent = m_gaugeUnlockParent.get())
            parent->transform()->SetLocalScale(eng::Vec3(1.f));
    }
    if (SoundManager* sound = SoundManager::Instance()) sound->PlaySfx("Pop up");

    StopSequence(m_flow);
    // In a tournament the podium ceremony comes first and TournamentStart then awaits Appear, so
    // both ways reach the gauge and the buttons.
    m_flow = StartSequence(m_tournament ? TournamentStart() : Appear());
}

// Ends the stamp, card and row tweens, so none of them goes on moving widgets of a hidden popup.
// The confetti is stopped here too, because StampNewBest may be cut off before it does so itself.
void WinPopup::OnDisable() {
    for (eng::Tween* tween :
         {&m_stampScale, &m_stampFade, &m_stampPunch, &m_stampTilt, &m_cardShake})
        tween->Kill();
    if (UiBurst* confetti = m_newBestConfetti.get()) confetti->Stop();
    m_cardTween.Kill();
    m_rowFade.Kill();
    m_rowMove.Kill();
    AClosablePopup::OnDisable();
}

// --- appearance ------------------------------------------------------------------------------

eng::Sequence WinPopup::Appear() {
    // TournamentStart hides the card, so it is switched on here. It grows from 0.6 to 1 with
    // OutBack, which overshoots a little before settling.
    if (eng::RectTransform* card = m_card.get()) {
        card->gameObject()->SetActive(true);
        m_cardTween.Kill();
        card->transform()->SetLocalScale(eng::Vec3(0.6f));
        m_cardTween = eng::Tween::Scale(card->transform(), 1.f, 0.35f)
                          .SetEase(eng::Ease::OutBack)
                          .SetLink(this);
    }
    // The stamp gets a sequence of its own, so its delay and landing run beside the gauge and the
    // buttons instead of holding them up.
    if (m_celebrate) {
        StopSequence(m_stampFlow);
        m_stampFlow = StartSequence(StampNewBest());
    }
    co_await eng::WaitSeconds(kAppearDuration);
    // Has to stay the last step: when the gauge is shown this call stops m_flow, the very sequence
    // it is running in, and puts GaugeSequence in its place.
    AnimateGaugeAE();
}

eng::Sequence WinPopup::StampNewBest() {
    // Three stages divided by waits: pose, slam, landing. The handles are fetched anew after a
    // wait, because a widget can be destroyed while the sequence sleeps.
    if (eng::RectTransform* stamp = m_newBestStamp.get()) {
        // Held high above the card, large and turned, and see-through.
        stamp->gameObject()->SetActive(true);
        stamp->transform()->SetLocalScale(eng::Vec3(2.6f));
        stamp->transform()->SetLocalEulerAngles({0.f, 0.f, kStampAngle + 25.f});
        if (eng::AlphaGroup* group = m_newBestStampGroup.get()) group->alpha = 0.f;
    }
    co_await eng::WaitSeconds(kStampDelay);
    // The slam: it falls onto the card, straightening to its lean.
    if (eng::RectTransform* stamp = m_newBestStamp.get()) {
        eng::Transform* t = stamp->transform();
        m_stampScale =
            eng::Tween::Scale(t, 1.f, kStampSlam).SetEase(eng::Ease::InQuad).SetLink(this);
        m_stampTilt = eng::Tween::Rotate(t, {0.f, 0.f, kStampAngle}, kStampSlam)
                          .SetEase(eng::Ease::OutQuad)
                          .SetLink(this);
        if (eng::AlphaGroup* group = m_newBestStampGroup.get())
            m_stampFade = eng::UiTween::Fade(group, 1.f, kStampSlam * 0.6f).SetLink(this);
    }
    co_await eng::WaitSeconds(kStampSlam);
    // The landing: a punch, the card's time line answering, sound and confetti.
    m_stamped = true;
    // Sets the exact landing pose, as the wait and the tweens need not end on the same frame; the
    // punch then starts from full scale and the final lean.
    if (eng::RectTransform* stamp = m_newBestStamp.get()) {
        eng::Transform* t = stamp->transform();
        t->SetLocalScale(eng::Vec3(1.f));
        t->SetLocalEulerAngles({0.f, 0.f, kStampAngle});
        if (eng::AlphaGroup* group = m_newBestStampGroup.get()) group->alpha = 1.f;
        m_stampPunch = eng::Tween::PunchScale(t, eng::Vec3(0.25f), 0.55f, 6, 0.6f).SetLink(this);
    }
    if (eng::Text* time = m_timeText.get()) {
        time->transform()->SetLocalScale(eng::Vec3(1.f));
        m_cardShake = eng::Tween::PunchScale(time->transform(), eng::Vec3(0.12f), 0.4f, 5, 0.5f)
                          .SetLink(this);
    }
    if (SoundManager* sound = SoundManager::Instance()) sound->PlaySfx(kNewBestSound);
    UiBurst* confetti = m_newBestConfetti.get();
    if (confetti) confetti->Play();
    co_await eng::WaitSeconds(0.3f);
    if ((confetti = m_newBestConfetti.get())) confetti->Stop();
}

eng::Sequence WinPopup::TournamentStart() {
    // The podium ceremony first, the card after it.
    if (eng::RectTransform* card = m_card.get()) card->gameObject()->SetActive(false);
    GameManager* gm = GameManager::Instance();
    Level* level = gm ? gm->currentLevel.get() : nullptr;
    bool ended = false;
    // Connected before PlayCeremony, so an end raised straight away is not missed. The flag is
    // declared before the connection and so outlives it: if the sequence is destroyed during the
    // wait, the handler that refers to the flag goes first.
    eng::ScopedConnection end = Podium::OnCeremonyEnd.Add([&ended] { ended = true; });
    if (level && Podium::PlayCeremony(*level)) co_await eng::WaitUntil([&ended] { return ended; });
    end.Disconnect();
    co_await Appear();
}

// Chooses what follows the card's entrance: the gauge run when the gauge is shown, the opponent
// nation's item when it is still locked after a tournament win and its video is ready, or just the
// buttons.
void WinPopup::AnimateGaugeAE() {
    if (gaugeShown()) {
        StopSequence(m_flow);
        m_flow = StartSequence(GaugeSequence());
        return;
    }
    const PlayContent play = CurrentPlayContent();
    if (m_tournament && play.datas && play.assets) {
        const int nation = play.datas->lastRndOpponentNationIndex();
        UnlockableContentPtr item;
        // The index is -1 once it has been used up, so it is checked against the list; out of
        // range, the item stays empty and counts as unlocked, which leads to the plain buttons.
        if (nation >= 0 && nation < static_cast<int>(play.assets->listNationInfos.size()))
            item = play.assets->listNationInfos[static_cast<size_t>(nation)].unlockableContent;
        const bool unlocked = !item || play.datas->IsContentUnlocked(item);
        play.datas->SetLastRndOpponentNationIndex(-1);  // the opponent choice is used up
        if (!unlocked && RewardAds::IsAdReady(kItemVideo)) {
            ShowEmbeddedItem(ClaimType::Tournament, item);
            ShowButtons(false);
            return;
        }
    }
    ShowButtons(true);
}

eng::Sequence WinPopup::GaugeSequence() {
    const float from = m_gaugeFill;
    m_gaugeTween.Kill();
    m_gaugeTween = eng::Tween::Value(from, m_targetRatio, 1.f, [this](float v) {
                       SetGaugeFill(v);
                   }).SetLink(this);
    const int textFrom = m_gaugeTextValue;
    const int textTo = m_targetTextValue;
    m_gaugeTextTween.Kill();
    m_gaugeTextTween =
        eng::Tween::Value(static_cast<float>(textFrom), static_cast<float>(textTo), 1.f,
                          [this](float v) { SetGaugeText(static_cast<int>(std::lround(v))); })
            .SetLink(this);
    co_await eng::WaitSeconds(1.f);
    // Sets the exact end values, in case the wait ends before the tweens have made their last
    // step.
    SetGaugeFill(m_targetRatio);
    SetGaugeText(textTo);
    if (eng::Image* gradient = m_gaugeGradientRawImg.get()) {
        m_gradientTween.Kill();
        m_gradientTween = eng::UiTween::Fade(gradient, 0.f, 0.5f);
    }
    // The last step alone fills the gauge: with four steps 0.75 + 0.25 is exactly 1 in floating
    // point, so the comparison holds. A full gauge without a ready video goes on to the plain
    // buttons.
    if (!(m_targetRatio >= 1.f && RewardAds::IsAdReady(kItemVideo))) {
        ShowButtons(true);
        co_return;
    }
    co_await eng::WaitSeconds(0.2f);
    // The gauge is full: the gift.
    if (eng::GameObject* full = m_completeInnerGaugeGO.get()) full->SetActive(true);
    // Caption 0 is the filling text and caption 1 the full one, in the order BuildWinPopup passes
    // them; OnEnable swaps them back.
    if (eng::GameObject* caption = m_gaugeTitleTexts[0].get()) caption->SetActive(false);
    if (eng::GameObject* caption = m_gaugeTitleTexts[1].get()) caption->SetActive(true);
    if (eng::GameObject* parent = m_gaugeUnlockParent.get()) {
        m_gaugePunch.Kill();
        parent->transform()->SetLocalScale(eng::Vec3(1.f));
        m_gaugePunch = eng::Tween::PunchScale(parent->transform(), eng::Vec3(0.12f), 0.5f, 0, 0.3f)
                           .SetLink(this);
    }
    if (UiBurst* burst = m_unlockCompletePS.get()) burst->Play();
    co_await eng::WaitSeconds(1.f);
    const PlayContent play = CurrentPlayContent();
    // Asked again, because over two seconds have passed since OnEnable checked and there may be
    // nothing left to give. The buttons come either way, without the native ad.
    if (play.datas && play.datas->HasRandomUnlockableContentRemaining())
        ShowEmbeddedItem(ClaimType::Shop, play.datas->SelectRandomUnlockableContent());
    ShowButtons(false);
}

// Without a popup or an item nothing opens; the callers show the buttons in either case.
void WinPopup::ShowEmbeddedItem(ClaimType claimType, const UnlockableContentPtr& item) {
    ItemUnlockPopup* popup = m_itemUnlockPopup.get();
    if (!popup || !item) return;
    popup->gameObject()->SetActive(true);
    popup->Init(claimType, item, UIManager.get());
}

void WinPopup::ShowButtons(bool withNativeAd) {
    if (withNativeAd) RewardAds::OpenNativeAd(0.f);
    if (PushButton* rv = m_RVCollectBtn.get())
        rv->gameObject()->SetActive(RewardAds::IsAdReady(kTripleVideo));
    StopSequence(m_collectDelay);
    m_collectDelay = StartSequence(NormalCollectDelay());
    if (eng::RectTransform* row = m_btnContainer.get()) {
        row->gameObject()->SetActive(true);
        m_rowMove.Kill();
        m_rowMove = eng::UiTween::AnchorPos(row, m_btnContainerRest, 0.5f)
                        .SetEase(eng::Ease::OutBack)
                        .SetLink(this);
    }
    if (eng::AlphaGroup* group = m_btnContainerCanvasGr.get()) {
        m_rowFade.Kill();
        // The fade waits 0.5 s, as long as the slide takes, so the row is opaque about 1 s after
        // this call.
        m_rowFade = eng::UiTween::Fade(group, 1.f, 0.5f).SetDelay(0.5f).SetLink(this);
    }
    m_buttonsShown = true;
}

eng::Sequence WinPopup::NormalCollectDelay() {
    // The countdown stands still while the blocker is up. A delay of 0 or less shows the button at
    // once, and hiding the popup ends the loop early; OnEnable hides the button again for the next
    // showing.
    float remaining = CurrentGameSettings().normalCollectBtnDelay;
    while (remaining > 0.f && gameObject()->activeInHierarchy()) {
        if (CanClick()) remaining -= eng::Time::deltaTime();
        co_await eng::WaitFrame();
    }
    if (PushButton* b = m_normalCollectBtn.get()) b->gameObject()->SetActive(true);
}

// --- buttons ---------------------------------------------------------------------------------

void WinPopup::OnClickCollect() {
    if (!CanClick() || m_paid || !m_gate.Pass()) return;
    // Negative coins become 0 before the cast; -1 turned into uint64_t would be an enormous
    // reward.
    StartCollect(static_cast<uint64_t>(std::max(0, m_coins)), m_normalCollectBtn.get(), 0);
}

// Collects from code instead of a click, so the blocker and the click gate are left out; the
// return value tells whether a payment was started.
bool WinPopup::CollectNow() {
    if (!gameObject()->activeInHierarchy() || m_paid || m_closed) return false;
    StartCollect(static_cast<uint64_t>(std::max(0, m_coins)), m_normalCollectBtn.get(), 0);
    return true;
}

// The video ends later, when the popup may be destroyed, hidden, shown anew or already paid. The
// callback therefore holds a handle and the serial instead of this: clicked in showing 3 and
// finished in showing 4, it pays nothing.
void WinPopup::OnClickRVCollect() {
    if (!CanClick() || m_paid || !m_gate.Pass()) return;
    const eng::Handle<WinPopup> self(this);
    const uint64_t serial = m_shownSerial;
    RewardAds::OpenAd(kTripleVideo, [self, serial] {
        WinPopup* popup = self.get();
        if (!popup || popup->m_shownSerial != serial || popup->m_paid || popup->m_closed ||
            !popup->gameObject()->activeInHierarchy())
            return;  // the popup went on without this video
        // Both factors are widened before multiplying, so the product is formed in 64 bits: 20
        // coins at a multiplier of 3 pay 60.
        popup->StartCollect(
            static_cast<uint64_t>(std::max(0, popup->m_coins)) *
                static_cast<uint64_t>(CurrentGameSettings().rewardedCollectMultiplier),
            popup->m_RVCollectBtn.get(), 2);
    });
}

// Works like OnClickRVCollect with a video placement of its own. The burst is number 2 in a
// tournament and number 1 otherwise.
void WinPopup::OnClickRVTournamentCollect() {
    if (!CanClick() || m_paid || !m_gate.Pass()) return;
    const eng::Handle<WinPopup> self(this);
    const uint64_t serial = m_shownSerial;
    RewardAds::OpenAd(kTournamentVideo, [self, serial] {
        WinPopup* popup = self.get();
        if (!popup || popup->m_shownSerial != serial || popup->m_paid || popup->m_closed ||
            !popup->gameObject()->activeInHierarchy())
            return;
        popup->StartCollect(
            static_cast<uint64_t>(std::max(0, popup->m_coins)) *
                static_cast<uint64_t>(CurrentGameSettings().rewardedCollectMultiplier),
            popup->m_RVCollectBtn.get(), popup->m_tournament ? 2 : 1);
    });
}

// Leaves without paying. A showing that has paid is refused, because Collect closes it by itself.
void WinPopup::OnClickNoThanks() {
    if (m_closed || m_paid || !m_gate.Pass()) return;
    RewardAds::CloseNativeAd();
    RewardAds::OpenPlaqueAd(kInterstitial, 0.f);
    Close();
}

// The one place in this popup that pays. m_paid is set first, so a handler of the calls below that
// comes back here is turned away. The money is booked before the animation, so cutting the tally
// short cannot lose it.
void WinPopup::StartCollect(uint64_t amount, PushButton* button, int effect) {
    if (m_paid || m_closed) return;
    m_paid = true;
    SetCanClick(false);
    ApplicationManager::AddSoftCurrency(amount);
    PlayTally::onLevelRewardPaid.Raise(amount);
    StopSequence(m_collect);
    m_collect = StartSequence(Collect(amount, button, effect));
}

// Counts the button's number down as round(t * amount) while t runs from kCollectTally to 0: with
// 120 coins, t = 0.5 shows 60. The button is held by handle since it may vanish between frames.
eng::Sequence WinPopup::Collect(uint64_t amount, eng::Handle<PushButton> button, int effect) {
    UiBurst* burst = m_collectPSs[static_cast<size_t>(std::clamp(effect, 0, 2))].get();
    if (burst) burst->Play();
    float t = kCollectTally;
    while (t > 0.f) {
        t -= eng::Time::deltaTime();
        const double v = std::nearbyint(static_cast<double>(t) * static_cast<double>(amount));
        // With 120 coins, t = -0.001 rounds to negative zero, which still passes this test and
        // prints 0, while t = -0.05 gives -6 and takes the else branch.
        if (v >= 0.0) {
            if (PushButton* b = button.get()) b->SetText(std::to_string(static_cast<uint64_t>(v)));
        } else {
            t = 0.f;
        }
        if (t > 0.f) co_await eng::WaitFrame();
    }
    if (PushButton* b = button.get()) b->SetText("0");
    if (burst) burst->Stop();
    co_await eng::WaitSeconds(kCloseAfterCollect);
    RewardAds::CloseNativeAd();
    // The normal button alone is followed by an interstitial here; collecting through a video has
    // already shown one.
    if (button.get() == m_normalCollectBtn.get()) RewardAds::OpenPlaqueAd(kInterstitial, 0.f);
    Close();
}

// m_closed keeps a second close from starting another fade and level change. The lambda captures
// nothing, so the step to the next level does not depend on this popup still existing by then.
void WinPopup::OnClose() {
    if (m_closed) return;
    m_closed = true;
    AClosablePopup::OnClose();
    ResultFlow::FadeThen([] { OnFadeInLaunchNextLevel(); });
}

void WinPopup::OnFadeInLaunchNextLevel() {
    ResultFlow::ShowInterstitial();
    // The level changes while the screen is still covered, then the fade lifts.
    ResultFlow::HomeWithNextLevel();
    ResultFlow::FadeOut();
    ResultFlow::ShowInterstitial();
}

// --- layout ----------------------------------------------------------------------------------

WinPopup* BuildWinPopup(eng::Transform* parent) {
    using namespace look;
    // Siblings are created from back to front: dim, card, buttons, item popup and, last, the click
    // blocker, so the order of these blocks matters.
    eng::GameObject* root = eng::CreateUiObject("WinPopup", parent);
    eng::EnsureRectTransform(*root)->SetStretchFull();
    eng::GameObject* dim = eng::CreateUiObject("WinPopupDim", root->transform());
    eng::EnsureRectTransform(*dim)->SetStretchFull();
    dim->AddComponent<eng::Image>()->color = eng::Color{0.02f, 0.04f, 0.1f, 0.55f};

    eng::GameObject* card =
        Element("WinCard", root->transform(), {0.5f, 0.5f}, {860.f, 820.f}, {0.f, 160.f});
    CardBackground(card, kWhite);
    eng::GameObject* ribbon =
        Element("WinRibbon", card->transform(), {0.5f, 1.f}, {720.f, 150.f}, {0.f, 60.f});
    CardBackground(ribbon, kGo, 50.f);
    // The label comes as two texts, the front one returned and the shadow through the pointer.
    // Both are kept, as OnEnable has to write the title into both.
    eng::Text* titleShadow = nullptr;
    eng::Text* title =
        ShadowedLabel(ribbon, "", 78, kWhite, eng::TextAnchor::MiddleCenter, &titleShadow);
    title->gameObject()->name = "WinTitle";

    eng::GameObject* earned =
        Element("WinEarnedLabel", card->transform(), {0.5f, 1.f}, {700.f, 70.f}, {0.f, -150.f});
    Label(earned, Strings::Get("end.coins"), 44, kInk, false);
    eng::GameObject* purse =
        Element("WinPurse", card->transform(), {0.5f, 1.f}, {460.f, 130.f}, {0.f, -240.f});
    eng::Text* purseText = CoinPill(purse, "0", 80, 110.f, 20.f);
    // The run's time against the best, and a generated track's code to share.
    eng::GameObject* times =
        Element("WinRunTime", card->transform(), {0.5f, 1.f}, {780.f, 50.f}, {0.f, -385.f});
    eng::Text* timeText = Label(times, "", 40, kInk, true);
    eng::GameObject* code =
        Element("WinTrackCode", card->transform(), {0.5f, 1.f}, {780.f, 44.f}, {0.f, -432.f});
    eng::Text* trackCodeText = Label(code, "", 34, kInk, false);

    // The "new best" stamp over the card's top right corner, leaning, with
    // the seconds gained under its title and confetti thrown from it.
    eng::GameObject* stamp =
        Element("WinNewBestStamp", card->transform(), {0.5f, 0.5f}, {300.f, 130.f}, {360.f, 285.f});
    eng::AlphaGroup* stampGroup = stamp->AddComponent<eng::AlphaGroup>();
    stampGroup->blocksRaycasts = false;
    // Rim and face form the border: 300 by 130 behind 278 by 108 leaves 11 px on each side.
    eng::GameObject* stampRim =
        Element("WinNewBestRim", stamp->transform(), {0.5f, 0.5f}, {300.f, 130.f}, {0.f, 0.f});
    CardBackground(stampRim, kWhite, 36.f);
    eng::GameObject* stampFace =
        Element("WinNewBestFace", stamp->transform(), {0.5f, 0.5f}, {278.f, 108.f}, {0.f, 0.f});
    CardBackground(stampFace, kLeave, 28.f, false);
    eng::GameObject* stampIcon =
        Element("WinNewBestIcon", stampFace->transform(), {0.f, 0.5f}, {70.f, 70.f}, {10.f, 2.f});
    IconImage(stampIcon, Icon::Trophy);
    eng::GameObject* stampTitle =
        Element("WinNewBestTitle", stampFace->transform(), {1.f, 1.f}, {196.f, 60.f}, {-6.f, -6.f});
    eng::Text* stampText = Label(stampTitle, Strings::Get("win.newbest"), 38, kWhite, true);
    stampText->gameObject()->name = "WinNewBestText";
    eng::GameObject* stampGain =
        Element("WinNewBestGain", stampFace->transform(), {1.f, 0.f}, {196.f, 40.f}, {-6.f, 8.f});
    eng::Text* gainText = Label(stampGain, "", 28, kGold, true);
    gainText->gameObject()->name = "WinNewBestGainText";
    eng::GameObject* confettiBox =
        Element("WinNewBestConfetti", stamp->transform(), {0.5f, 0.5f}, {10.f, 10.f}, {0.f, 0.f});
    UiBurst* confetti = confettiBox->AddComponent<UiBurst>();
    // A piece is 30 wide and 0.45 of that, 13.5, high. StampNewBest emits for 0.3 s, which at
    // 0.006 s a piece asks for 50, but none expires in that time, so the pool of 40 is the limit.
    confetti->sprite = FlatCardSprite(4.f);
    confetti->poolSize = 40;
    confetti->size = 30.f;
    confetti->aspect = 0.45f;
    confetti->emitInterval = 0.006f;
    confetti->lifetime = 1.3f;
    confetti->speed = 560.f;
    confetti->spin = 540.f;
    confetti->palette = {kGold, kGo, kSky, kLeave, kWhite, eng::Color::FromHex(0xB266F0)};
    stamp->SetActive(false);

    // The gift gauge: a caption, the track with its fill, a gradient shine and the percentage.
    eng::GameObject* gauge =
        Element("GiftGauge", card->transform(), {0.5f, 0.f}, {720.f, 250.f}, {0.f, 90.f});
    eng::GameObject* fillingCaption =
        Element("GiftGaugeCaption", gauge->transform(), {0.5f, 1.f}, {720.f, 70.f}, {0.f, 0.f});
    Label(fillingCaption, Strings::Get("win.gauge.filling"), 42, kInk, true);
    eng::GameObject* fullCaption =
        Element("GiftGaugeFullCaption", gauge->transform(), {0.5f, 1.f}, {720.f, 70.f}, {0.f, 0.f});
    Label(fullCaption, Strings::Get("win.gauge.full"), 44, kGoldDark, true);
    fullCaption->SetActive(false);
    // Wider than the full fill by 20 px; with the fill's offset of 10 that leaves 10 px of track
    // at both ends.
    eng::GameObject* track = Element("GiftGaugeTrack", gauge->transform(), {0.5f, 0.f},
                                     {WinPopup::kGaugeWidth + 20.f, 80.f}, {-40.f, 50.f});
    eng::Image* trackImage = track->AddComponent<eng::Image>();
    trackImage->sprite = FlatCardSprite(40.f);
    trackImage->type = eng::Image::Type::Sliced;
    trackImage->color = kTrack;
    trackImage->raycastTarget = false;
    eng::GameObject* fill =
        Element("GiftGaugeFill", track->transform(), {0.f, 0.5f}, {0.f, 60.f}, {10.f, 0.f});
    eng::Image* fillImage = fill->AddComponent<eng::Image>();
    fillImage->sprite = FlatCardSprite(30.f);
    fillImage->type = eng::Image::Type::Sliced;
    fillImage->color = kGold;
    fillImage->raycastTarget = false;
    eng::GameObject* gradient =
        Element("GiftGaugeGradient", fill->transform(), {0.5f, 1.f}, {0.f, 24.f}, {0.f, -6.f});
    // Anchored to both ends of the fill's top edge, so the size delta is relative: the shine stays
    // 16 px narrower than the fill as it grows, 184 px on a fill of 200.
    eng::RectTransform* gradientRect = eng::EnsureRectTransform(*gradient);
    gradientRect->SetAnchorMin({0.f, 1.f});
    gradientRect->SetAnchorMax({1.f, 1.f});
    gradientRect->SetSizeDelta({-16.f, 20.f});
    eng::Image* gradientImage = gradient->AddComponent<eng::Image>();
    gradientImage->sprite = FlatCardSprite(10.f);
    gradientImage->type = eng::Image::Type::Sliced;
    gradientImage->color = eng::Color{1.f, 1.f, 1.f, 0.55f};
    gradientImage->raycastTarget = false;
    eng::GameObject* complete = Element("GiftGaugeComplete", track->transform(), {0.5f, 0.5f},
                                        {WinPopup::kGaugeWidth + 20.f, 80.f}, {0.f, 0.f});
    eng::Image* completeImage = complete->AddComponent<eng::Image>();
    completeImage->sprite = FlatCardSprite(40.f);
    completeImage->type = eng::Image::Type::Sliced;
    completeImage->color = eng::Color{1.f, 0.95f, 0.6f, 0.35f};
    completeImage->raycastTarget = false;
    complete->SetActive(false);
    eng::GameObject* percent =
        Element("GiftGaugePercent", track->transform(), {0.5f, 0.5f}, {300.f, 70.f}, {0.f, 0.f});
    eng::Text* percentShadow = nullptr;
    eng::Text* percentText =
        ShadowedLabel(percent, "0%", 46, kWhite, eng::TextAnchor::MiddleCenter, &percentShadow);
    percentText->gameObject()->name = "GiftGaugeText";
    eng::GameObject* gift =
        Element("GiftGaugeGift", gauge->transform(), {1.f, 0.f}, {120.f, 120.f}, {0.f, 30.f});
    IconImage(gift, Icon::Trophy);
    eng::GameObject* giftBurstBox =
        Element("GiftGaugeBurst", gift->transform(), {0.5f, 0.5f}, {10.f, 10.f}, {0.f, 0.f});
    UiBurst* giftBurst = giftBurstBox->AddComponent<UiBurst>();
    giftBurst->sprite = IconSprite(Icon::Gem);

    // The buttons under the card.
    eng::GameObject* row =
        Element("WinButtons", root->transform(), {0.5f, 0.5f}, {900.f, 420.f}, {0.f, -470.f});
    eng::AlphaGroup* rowGroup = row->AddComponent<eng::AlphaGroup>();
    const Icon video = Icon::Video;
    const Icon coin = Icon::Coin;
    PushButton* rv = ActionButton("RVCollectBtn", row->transform(), {0.5f, 1.f}, {640.f, 170.f},
                                  {0.f, 0.f}, kGo, "0", 66, &video);
    rv->SetAdButton(true);
    rv->SetBouncing(true);
    eng::GameObject* rvTag =
        Element("RVCollectTag", rv->transform(), {1.f, 1.f}, {150.f, 70.f}, {30.f, 30.f});
    CardBackground(rvTag, kLeave, 35.f, false);
    Label(rvTag, "×3", 44, kWhite, true);
    // Takes the same place as the other video button, just as the three buttons below share the
    // bottom place, so at most one of each group should be active.
    PushButton* rvTournament = ActionButton("RVTournamentCollectBtn", row->transform(), {0.5f, 1.f},
                                            {640.f, 170.f}, {0.f, 0.f}, kGo, "0", 66, &video);
    rvTournament->SetAdButton(true);
    PushButton* normal = ActionButton("NormalCollectBtn", row->transform(), {0.5f, 0.f},
                                      {420.f, 130.f}, {0.f, 40.f}, kSky, "0", 54, &coin);
    PushButton* next =
        ActionButton("TournamentNextBtn", row->transform(), {0.5f, 0.f}, {420.f, 130.f},
                     {0.f, 40.f}, kSky, Strings::Get("end.next"), 54);
    PushButton* noThanks =
        ActionButton("WinNoThanksBtn", row->transform(), {0.5f, 0.f}, {420.f, 110.f}, {0.f, 40.f},
                     kInkSoft, Strings::Get("win.nothanks"), 46);

    // The index is the effect number given to StartCollect: 0 bursts from the normal button, 1 and
    // 2 from the video button.
    std::array<UiBurst*, 3> bursts{};
    const std::array<PushButton*, 3> burstAt = {normal, rv, rv};
    for (size_t i = 0; i < bursts.size(); ++i) {
        eng::GameObject* box =
            Element("WinCollectBurst" + std::to_string(i), burstAt[i]->transform(), {0.5f, 0.5f},
                    {10.f, 10.f}, {0.f, 0.f});
        bursts[i] = box->AddComponent<UiBurst>();
        bursts[i]->sprite = IconSprite(Icon::Coin);
    }

    ItemUnlockPopup* item = BuildItemUnlockPopup(root->transform(), true);

    // Created last to lie over the rest of the popup. The image is clear and there to catch
    // clicks; it starts inactive, which CanClick reads as clicks allowed.
    eng::GameObject* blocker = eng::CreateUiObject("WinBlockClick", root->transform());
    eng::EnsureRectTransform(*blocker)->SetStretchFull();
    blocker->AddComponent<eng::Image>()->color = eng::Color::Clear();
    blocker->SetActive(false);

    WinPopup* popup = root->AddComponent<WinPopup>();
    popup->SetPrimaryButton(normal);
    WinPopup::Parts parts;
    parts.card = eng::EnsureRectTransform(*card);
    parts.titleTMP = title;
    parts.text = titleShadow;
    parts.purseText = purseText;
    parts.timeText = timeText;
    parts.trackCodeText = trackCodeText;
    parts.newBestStamp = eng::EnsureRectTransform(*stamp);
    parts.newBestStampGroup = stampGroup;
    parts.newBestStampText = stampText;
    parts.newBestGainText = gainText;
    parts.newBestConfetti = confetti;
    parts.btnContainer = eng::EnsureRectTransform(*row);
    parts.btnContainerCanvasGr = rowGroup;
    parts.normalCollectBtn = normal;
    parts.RVCollectBtn = rv;
    parts.RVTournamentCollectBtn = rvTournament;
    parts.tournamentNextBtn = next;
    parts.noThanksBtn = noThanks;
    parts.collectPSs = bursts;
    parts.blockClickGO = blocker;
    parts.gaugeUnlockParent = gauge;
    parts.gaugeRect = eng::EnsureRectTransform(*fill);
    parts.gaugeText = percentText;
    parts.gaugeTextShadow = percentShadow;
    parts.gaugeGradientRawImg = gradientImage;
    parts.gaugeTitleTexts = {fillingCaption, fullCaption};
    parts.completeInnerGaugeGO = complete;
    parts.unlockCompletePS = giftBurst;
    parts.itemUnlockPopup = item;
    popup->SetParts(parts);
    return popup;
}

}  // namespace game
