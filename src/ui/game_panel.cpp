/*
 * Builds the widgets of the race HUD and drives them from level events. BuildGamePanel creates the
 * object tree and passes the moving parts to SetParts; Awake then records rest positions and
 * subscribes to the events, and OnEnable resets the HUD at the start of a showing. During a run
 * the level's events move the icons and update the coins, while a sequence watches for touches to
 * time the tutorial hint. The end of the level opens a result popup, and the leave button goes
 * back through a screen fade. Fades that compete for one widget share a stored tween, which is
 * killed before the next one starts.
 */
#include "ui/game_panel.h"

#include <algorithm>

#include "app/application_manager.h"
#include "engine/audio/audio_source.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/input/input.h"
#include "engine/render/particle_system.h"
#include "engine/widgets/image.h"
#include "engine/widgets/ui_tweens.h"
#include "level/checkpoint.h"
#include "level/end_level_trigger.h"
#include "level/game_manager.h"
#include "level/level.h"
#include "level/level_event_hook.h"
#include "ui/ad_hooks.h"
#include "ui/framework/strings.h"
#include "ui/framework/ui_manager.h"
#include "ui/look/look.h"
#include "ui/lose_popup.h"
#include "ui/money_top_canvas.h"
#include "ui/win_popup.h"
#include "vehicle/car_controller.h"
#include "vehicle/fx_manager.h"

namespace game {

namespace {

// Layout of the HUD, reference px (1080 × 1920). The top bar hangs from the
// top edge; the bar's icons are placed from its lower-left corner.
constexpr float kTopRestY = -40.f;
// The progress card starts 108 below the top of this box and is 128 high, so it ends at 236 and
// fits within the 240.
constexpr eng::Vec2 kTopSize{1000.f, 240.f};
constexpr eng::Vec2 kTitleSize{340.f, 92.f};  // at least; as wide as its text
// Added on both sides of the text: a title 300 wide gives a card of 380, while one 200 wide needs
// 280 and stays at the minimum of 340.
constexpr float kTitlePadding = 40.f;
constexpr eng::Vec2 kProgressCardSize{900.f, 128.f};
constexpr float kProgressCardY = -108.f;
constexpr eng::Vec2 kBarSize{780.f, 100.f};
// Measured from the bar's left edge, as kFlagX is. The two leave a track of 745 - 45 = 700 within
// the bar's width of 780.
constexpr float kBarStartX = 45.f;  // the car icon's centre at the start
constexpr float kFlagX = 745.f;     // the finish flag's centre
constexpr float kPlayerY = 42.f;
constexpr float kOpponentY = 55.f;
constexpr float kMarkerY = 44.2f;
constexpr float kCarIconSize = 96.f;
constexpr float kOpponentIconSize = 80.f;
constexpr eng::Vec2 kCoinPillSize{250.f, 92.f};
constexpr eng::Vec2 kCoinPillPos{-36.f, -40.f};  // top-right, beside the title
constexpr eng::Vec2 kBonusSize{150.f, 72.f};     // as wide as its text in fact
// The leave button starts at 36 and is 124 wide, so it ends at 160 and the badge begins 12 px to
// its right. Changing the button's size or place means changing this too.
constexpr eng::Vec2 kBonusPos{172.f, -50.f};     // between the leave button and the title
constexpr float kBonusPadding = 24.f;            // text to the rounded ends
constexpr float kHomeButtonSize = 124.f;
constexpr eng::Vec2 kTutoSize{720.f, 150.f};
constexpr float kTutoY = 380.f;

// Anchors are fractions of the parent's size with y pointing up, which is why offsets from the top
// edge are negative.
const eng::Vec2 kTopCentre{0.5f, 1.f};
const eng::Vec2 kBottomLeft{0.f, 0.f};

// May return null; the callers then fall back to zero finished levels, progression 0 and no
// opponent nation.
GameDatas* Datas() {
    return ApplicationManager::datas();
}

}  // namespace

// Hands the request to the installed callback. With none installed the request is only logged, the
// delay is dropped, and the caller carries on as usual.
void ScreenAds::OpenPlaqueAd(std::string_view placement, float delay) {
    if (openPlaqueAd) {
        openPlaqueAd(placement, delay);
        return;
    }
    eng::LogInfo("Interstitial requested at \"" + std::string(placement) +
                 "\"; no ad scheduler installed");
}

// Stores the raw pointers in handles. Awake reads the button, the top bar and the car icon once,
// so the parts must be in place before it runs: a button set later would have no click handler.
void GamePanel::SetParts(const Parts& p) {
    m_topContainer = p.topContainer;
    m_topCanvasGroup = p.topCanvasGroup;
    m_restartBtn = p.restartBtn;
    m_textLevel = p.textLevel;
    m_textLevelShadow = p.textLevelShadow;
    m_levelCurrencyGroup = p.levelCurrencyGroup;
    m_levelCurrencyText = p.levelCurrencyText;
    m_levelCurrencyIcon = p.levelCurrencyIcon;
    m_bonusCurrencyGroup = p.bonusCurrencyGroup;
    m_tutoUICanvasGroup = p.tutoUICanvasGroup;
    m_progressionBarTFM = p.progressionBarTFM;
    m_checkpointsTFM = p.checkpointsTFM;
    m_carImagePos = p.carImagePos;
    m_carCrownGO = p.carCrownGO;
    m_firstAIImagePos = p.firstAIImagePos;
    m_firstAICrownGO = p.firstAICrownGO;
    m_flagImagePos = p.flagImagePos;
    m_backBarBlackGO = p.backBarBlackGO;
}

// A tournament without a chosen nation (-1) falls through to the level title. The count is of
// finished levels, so 0 finished gives level 1.
std::string GamePanel::TitleFor(bool tournament, int opponentNation, int totalLevelDoneCount) {
    if (tournament && opponentNation != -1) return Strings::Get("hud.elite");
    return eng::Format(Strings::Get("hud.level"), totalLevelDoneCount + 1);
}

// True for 1, 5, 9 finished levels, which TitleFor shows as levels 2, 6 and 10.
bool GamePanel::IsBonusLevel(bool tournament, int totalLevelDoneCount) {
    return !tournament && totalLevelDoneCount % 4 == 1;
}

// --- lifecycle -------------------------------------------------------------------------------

void GamePanel::Awake() {
    AUIPanel::Awake();
    // The level events are static and outlive the panel, while the handlers capture this. The
    // connections are therefore kept in m_connections, and OnDestroy drops them.
    m_connections.emplace_back(GameManager::OnLevelEnd.Add([this](bool win) { OnLevelEnd(win); }));
    if (PushButton* button = m_restartBtn.get())
        m_connections.emplace_back(button->onClick.Add([this] { OnClickHomeButton(); }));
    m_connections.emplace_back(Level::OnEndLevel.Add([this] { HideTopUI(); }));
    m_connections.emplace_back(
        Level::OnUpdateCarPos.Add([this](float p, float a) { UpdateProgressionBar(p, a); }));
    m_connections.emplace_back(
        Level::OnCurrencyUpdate.Add([this](int total) { UpdateLevelCurrency(total); }));
    m_connections.emplace_back(Level::onRetry.Add([this] { OnRetry(); }));
    // The rest height has to be read before OnEnable lifts the bar for its slide. Read after that,
    // it would include the lift, and the bar would come to rest 500 too high.
    if (eng::RectTransform* top = m_topContainer.get())
        m_topContainerYPos = top->anchoredPosition().y;
    // The car's place in the layout becomes the zero point of the bar: the car, the opponent and
    // the checkpoint markers are all placed relative to its x.
    if (eng::RectTransform* car = m_carImagePos.get())
        m_baseImageLocalPos = car->anchoredPosition();
    // Used as the easing of the coin bounce. It rises from 0 to 1 at 35% of the time and returns
    // to 0, so a tween towards scale 1.25 ends back at scale 1.
    m_currencyBounceCurve =
        eng::Curve({{0.f, 0.f, 0.f, 6.f}, {0.35f, 1.f}, {1.f, 0.f, -1.5f, 0.f}});
}

void GamePanel::OnDestroy() {
    // The events are disconnected first, so that no handler can start a new tween while the
    // running ones are being killed.
    m_connections.clear();
    m_canvasTweenAlpha.Kill();
    m_topFade.Kill();
    m_topSlide.Kill();
    m_currencyFade.Kill();
    m_bonusFade.Kill();
    m_currencyBounce.Kill();
    AUIPanel::OnDestroy();
}

// Runs each time the HUD is shown, so whatever the last run left behind is reset here: faded
// groups, the finished flag, the coin figure and the hint loop.
void GamePanel::OnEnable() {
    const bool tournament = GameManager::isInTournament();
    GameDatas* datas = Datas();
    const int done = datas ? datas->totalLevelDoneCount() : 0;
    if (!tournament) LevelEventHook().LevelEnterStat(done);
    // Must be cleared before the hint loop starts below, because ShowTutoLoop returns at once when
    // the level counts as finished.
    m_levelIsFinished = false;
    if (AUIManager* ui = UIManager.get()) ui->HideTopCanvas<MoneyTopCanvas>();

    if (eng::Text* coins = m_levelCurrencyText.get()) coins->text = "0";
    if (PushButton* button = m_restartBtn.get()) button->Show(0.f);
    // HideTopUI may have left the bar faded out. A fade still running is killed first, or it would
    // overwrite the alpha set here.
    if (eng::AlphaGroup* top = m_topCanvasGroup.get()) {
        m_topFade.Kill();
        top->alpha = 1.f;
    }
    // Lifts the bar above its place before the slide further down brings it back. With the built
    // layout it goes from -40 up to 460.
    if (eng::RectTransform* top = m_topContainer.get())
        top->SetAnchoredPositionY(m_topContainerYPos + kTopSlideDistance);

    ShowProgressionBar();
    ShowLevelCurrency();

    // Also kills a fade-in left from the last showing, which would otherwise bring the hint back.
    HideTuto();
    if (eng::AlphaGroup* tuto = m_tutoUICanvasGroup.get()) tuto->alpha = 0.f;
    const int progression = datas ? datas->levelProgression() : 0;
    // The old loop is stopped first so that two of them never fade the same hint. Progression 0
    // shows the hint at once, 1 to 3 show it after 6 s without a touch, and from 4 on no loop
    // starts.
    m_tutoLoop.Stop();
    if (progression <= kTutoLastLevel)
        m_tutoLoop = StartSequence(ShowTutoLoop(progression == 0 ? 0.f : kTutoIdle));

    if (eng::RectTransform* top = m_topContainer.get()) {
        m_topSlide.Kill();
        // OutBack runs a little past the target and settles back, so the bar dips below its rest
        // height before it stops.
        m_topSlide = eng::UiTween::AnchorPosY(top, m_topContainerYPos, kTopSlideDuration)
                         .SetEase(eng::Ease::OutBack);
    }

    // Without game data the nation is passed as -1, so TitleFor gives the plain level title even
    // in a tournament.
    const std::string title =
        TitleFor(tournament, datas ? datas->lastRndOpponentNationIndex() : -1, done);
    if (eng::Text* t = m_textLevel.get()) t->text = title;
    if (eng::Text* t = m_textLevelShadow.get()) t->text = title;
    // The title's card is as wide as its text needs, centred under the top edge.
    if (eng::Text* t = m_textLevel.get())
        if (eng::Transform* card = t->transform()->parent())
            if (auto* rect = card->gameObject()->GetComponent<eng::RectTransform>())
                rect->SetSizeDelta(
                    {std::max(kTitleSize.x, t->preferredWidth() + 2.f * kTitlePadding),
                     rect->sizeDelta().y});
}

// --- progression bar -----------------------------------------------------------------------

void GamePanel::ShowProgressionBar() {
    if (eng::RectTransform* bar = m_progressionBarTFM.get()) bar->gameObject()->SetActive(true);
    eng::RectTransform* markers = m_checkpointsTFM.get();
    if (markers) {
        eng::Transform* t = markers->transform();
        // Goes from last to first because destroying a child at once shifts the indices of those
        // after it. The immediate removal also keeps the old markers out of checkpointMarkers once
        // the new ones are added.
        for (int i = t->childCount() - 1; i >= 0; --i)
            eng::DestroyImmediate(t->GetChild(i)->gameObject());
    }
    GameManager* gm = GameManager::Instance();
    // With no current level the bar gets no markers and the opponent stays hidden, but the car
    // icon is still put back at the start.
    Level* level = gm ? gm->currentLevel.get() : nullptr;
    const float bx = m_baseImageLocalPos.x;
    // Without a flag the bar has zero length, and the icons and markers gather around the start.
    const float fx = m_flagImagePos ? m_flagImagePos->anchoredPosition().x : bx;
    if (level && markers) {
        const CarController* car = level->vehicle();
        const EndLevelTrigger* finish = level->arrival();
        const float carX = car ? car->transform()->position().x : level->baseXPos();
        // A missing finish takes the car's own x, which makes the distance zero and is handled by
        // the test in the loop below.
        const float finishX = finish ? finish->transform()->position().x : carX;
        for (const auto& handle : level->checkpointList) {
            const Checkpoint* checkpoint = handle.get();
            if (!checkpoint) continue;
            // The checkpoint's share of the way from car to finish along world x. With the car at
            // 10, the finish at 210 and a checkpoint at 60 it is 50 / 200 = 0.25, and the marker
            // goes to 45 + 0.25 * 700 = 220. The test avoids a division by zero, and the clamp
            // keeps checkpoints outside the stretch on the bar.
            const float f = finishX != carX
                                ? eng::Clamp01((checkpoint->transform()->position().x - carX) /
                                               (finishX - carX))
                                : 0.f;
            eng::GameObject* marker = look::Element("CheckpointMarker", markers->transform(),
                                                    kBottomLeft, {52.f, 52.f}, {0.f, 0.f});
            eng::RectTransform* r = marker->GetComponent<eng::RectTransform>();
            // With the pivot in the middle, the position set next is the marker's centre, the same
            // convention barChild uses for the car and the flag.
            r->SetPivot({0.5f, 0.5f});
            r->SetAnchoredPosition({bx + f * (fx - bx), kMarkerY});
            look::IconImage(marker, look::Icon::Flag);
        }
    }
    if (eng::RectTransform* car = m_carImagePos.get())
        car->SetAnchoredPosition(m_baseImageLocalPos);
    if (eng::RectTransform* ai = m_firstAIImagePos.get()) ai->SetAnchoredPosition({bx, kOpponentY});
    const bool race = level ? level->isRaceMode() : false;
    if (eng::GameObject* back = m_backBarBlackGO.get()) back->SetActive(race);
    if (eng::RectTransform* ai = m_firstAIImagePos.get()) ai->gameObject()->SetActive(race);
    // Nobody leads yet; the first UpdateProgressionBar with an opponent value of 0 or more gives
    // one of the two a crown.
    if (eng::GameObject* crown = m_carCrownGO.get()) crown->SetActive(false);
    if (eng::GameObject* crown = m_firstAICrownGO.get()) crown->SetActive(false);
}

// p and a are the shares of the way covered by the player and the leading opponent. A negative a
// means there is no opponent to place.
void GamePanel::UpdateProgressionBar(float p, float a) {
    const float bx = m_baseImageLocalPos.x;
    const float fx = m_flagImagePos ? m_flagImagePos->anchoredPosition().x : bx;
    if (eng::RectTransform* car = m_carImagePos.get()) {
        const float w = car->size().x;
        // Half the icon's width is taken off the span so that its front edge, not its centre,
        // meets the flag's centre. At p = 1 the 96 wide car stands at 45 + (700 - 48) = 697, and
        // its right edge is at 745.
        car->SetAnchoredPosition({bx + (fx - bx - w / 2.f) * p, kPlayerY});
    }
    // Leaves the crowns and the opponent's icon as ShowProgressionBar set them.
    if (a < 0.f) return;
    // The two tests are exact opposites, so one crown shows at a time and a tie gives it to the
    // player. Comparing with the current state first avoids a SetActive call on every update.
    if (eng::GameObject* crown = m_firstAICrownGO.get())
        if (crown->activeSelf() != (a > p)) crown->SetActive(a > p);
    if (eng::GameObject* crown = m_carCrownGO.get())
        if (crown->activeSelf() != (a <= p)) crown->SetActive(a <= p);
    if (eng::RectTransform* ai = m_firstAIImagePos.get()) {
        const float w = ai->size().x;
        // The 80 wide icon ends at 45 + (700 - 40) = 705, so its front edge also stops at 745
        // despite the different size.
        ai->SetAnchoredPosition({bx + (fx - bx - w / 2.f) * a, kOpponentY});
    }
}

// --- coins -------------------------------------------------------------------------------------

void GamePanel::ShowLevelCurrency() {
    if (eng::Text* coins = m_levelCurrencyText.get()) coins->text = "0";
    // Matches the "0" just written, so UpdateLevelCurrency rewrites the text only once the total
    // really changes.
    m_lastCoinTotal = 0;
    const bool tournament = GameManager::isInTournament();
    const GameDatas* datas = Datas();
    const bool bonus = IsBonusLevel(tournament, datas ? datas->totalLevelDoneCount() : 0);
    if (eng::AlphaGroup* g = m_levelCurrencyGroup.get()) g->alpha = 0.f;
    if (eng::AlphaGroup* g = m_bonusCurrencyGroup.get()) g->alpha = 0.f;
    m_currencyFade.Kill();
    // The tween captures copies of the handles instead of raw pointers and resolves them at each
    // step, so a group destroyed during the fade is skipped.
    eng::Handle<eng::AlphaGroup> group = m_levelCurrencyGroup;
    eng::Handle<eng::AlphaGroup> bonusGroup = m_bonusCurrencyGroup;
    // One tween fades both groups in together. The badge takes part only on a bonus level and
    // otherwise keeps the alpha of 0 set above.
    m_currencyFade = eng::Tween::Value(0.f, 1.f, 0.5f,
                                       [group, bonusGroup, bonus](float v) {
                                           if (eng::AlphaGroup* g = group.get()) g->alpha = v;
                                           if (bonus)
                                               if (eng::AlphaGroup* g = bonusGroup.get())
                                                   g->alpha = v;
                                       })
                         .SetEase(eng::Ease::OutSine)
                         .SetLink(this);
    if (AUIManager* ui = UIManager.get()) ui->HideTopCanvas<MoneyTopCanvas>();
}

// The text is rewritten only for a new total, but the icon bounces on every call, even when the
// total stays the same.
void GamePanel::UpdateLevelCurrency(int total) {
    if (total != m_lastCoinTotal) {
        m_lastCoinTotal = total;
        if (eng::Text* coins = m_levelCurrencyText.get()) coins->text = std::to_string(total);
    }
    if (eng::RectTransform* icon = m_levelCurrencyIcon.get()) {
        m_currencyBounce.Kill();
        // A bounce cut short leaves the icon partly enlarged. Without this reset the next one
        // would start and end at that size, and quick pickups would make the icon grow.
        icon->transform()->SetLocalScale(eng::Vec3(1.f));
        m_currencyBounce =
            eng::Tween::Scale(icon->transform(), 1.25f, 0.2f).SetEase(m_currencyBounceCurve);
    }
}

// --- tutorial hint -------------------------------------------------------------------------------

void GamePanel::ShowTuto() {
    // ShowTuto and HideTuto share this tween, so the later call wins and the two fades do not pull
    // the alpha in opposite directions.
    m_canvasTweenAlpha.Kill();
    if (eng::AlphaGroup* g = m_tutoUICanvasGroup.get())
        m_canvasTweenAlpha = eng::UiTween::Fade(g, 1.f, 0.5f);
}

void GamePanel::HideTuto() {
    m_canvasTweenAlpha.Kill();
    if (eng::AlphaGroup* g = m_tutoUICanvasGroup.get())
        m_canvasTweenAlpha = eng::UiTween::Fade(g, 0.f, 0.3f);
}

// Waits for a spell without touches, shows the hint until the next touch, hides it and starts
// over. An initial wait of 0 skips the first countdown.
eng::Sequence GamePanel::ShowTutoLoop(float initialWait) {
    float t = initialWait;
    if (m_levelIsFinished) co_return;
    for (;;) {
        while (t > 0.f) {
            // A touch puts the countdown back to the full 6 s, so a finger held down keeps the
            // hint away.
            if (eng::Input::touchCount() > 0) t = kTutoIdle;
            t -= eng::Time::deltaTime();
            co_await eng::WaitFrame();
        }
        // The countdown does not look at the finished flag. If the level ended meanwhile, the wait
        // below is skipped, HideTuto replaces the fade-in in the same frame, and the loop ends.
        ShowTuto();
        while (eng::Input::touchCount() == 0 && !m_levelIsFinished) co_await eng::WaitFrame();
        t = kTutoIdle;
        HideTuto();
        if (m_levelIsFinished) co_return;
    }
}

// --- top bar, end and leaving ---------------------------------------------------------------

void GamePanel::HideTopUI() {
    // Shares m_topFade with OnRetry, so a retry during the fade-out turns it round from wherever
    // the alpha stands.
    m_topFade.Kill();
    if (eng::AlphaGroup* g = m_topCanvasGroup.get()) m_topFade = eng::UiTween::Fade(g, 0.f, 0.3f);
    // The result shows the run's coins and the currency bar takes the top
    // edge: the HUD's own counter and its leave button step aside too.
    FadeCornerUI(false);
}

void GamePanel::OnRetry() {
    m_topFade.Kill();
    if (eng::AlphaGroup* g = m_topCanvasGroup.get()) m_topFade = eng::UiTween::Fade(g, 1.f, 0.3f);
    FadeCornerUI(true);
}

void GamePanel::FadeCornerUI(bool show) {
    if (PushButton* button = m_restartBtn.get()) show ? button->Show(0.3f) : button->Hide(0.3f);
    // This may still be the fade-in from ShowLevelCurrency, which also writes the badge's alpha.
    // Left running, it would work against both fades started here.
    m_currencyFade.Kill();
    if (eng::AlphaGroup* g = m_levelCurrencyGroup.get())
        m_currencyFade = eng::UiTween::Fade(g, show ? 1.f : 0.f, 0.3f);
    // The bonus badge sits where the currency bar comes back at the result.
    m_bonusFade.Kill();
    const GameDatas* datas = Datas();
    // Hiding fades the badge to 0 whatever the level; showing brings it back only on a bonus
    // level.
    const bool bonus = show && IsBonusLevel(GameManager::isInTournament(),
                                            datas ? datas->totalLevelDoneCount() : 0);
    if (eng::AlphaGroup* g = m_bonusCurrencyGroup.get())
        m_bonusFade = eng::UiTween::Fade(g, bonus ? 1.f : 0.f, 0.3f);
}

void GamePanel::OnLevelEnd(bool win) {
    // Set before the early returns, so that the hint loop sees the end of the level even when no
    // popup is opened.
    m_levelIsFinished = true;
    if (!gameObject()->activeInHierarchy()) return;  // a level played without the HUD
    AUIManager* ui = UIManager.get();
    if (!ui) return;
    // The two branches give different pointer types, so both are cast to the common base that
    // OpenPopup takes.
    AUIPopup* popup = win ? static_cast<AUIPopup*>(ui->GetPopup<WinPopup>())
                          : static_cast<AUIPopup*>(ui->GetPopup<LosePopup>());
    // A showing still on its way out (a continue's hide animation) is set up afresh.
    if (popup->gameObject()->activeSelf()) popup->gameObject()->SetActive(false);
    ui->OpenPopup(popup);
}

void GamePanel::OnClickHomeButton() {
    ScreenAds::OpenPlaqueAd("restart_game", 0.f);
    if (GameManager* gm = GameManager::Instance()) gm->StopOnGoingLevel();
    if (PushButton* button = m_restartBtn.get())
        button->SetIsInteractable(false);  // one press, one leave
    // With an effects manager the change of page waits until the screen is covered; the callback
    // is added before the fade starts so its end cannot be missed. Without one the change happens
    // at once.
    if (FXManager* fx = FXManager::Instance()) {
        FXManager::onFadeInFinishedAction.Add([this] { OnFadeInFinishedGetBackToMainPanel(); });
        fx->FadeIn();
    } else {
        OnFadeInFinishedGetBackToMainPanel();
    }
}

void GamePanel::OnFadeInFinishedGetBackToMainPanel() {
    // Until the home page exists the root page of the main scene is this
    // HUD: the next level is loaded and the level starter shows it again.
    if (PushButton* button = m_restartBtn.get()) button->SetIsInteractable(true);
    // The page and the level are swapped while the fade still covers the screen, which is why
    // FadeOut comes last.
    if (AUIManager* ui = UIManager.get()) ui->SetCurrentPanelAsRoot();
    if (GameManager* gm = GameManager::Instance()) gm->BackToHome();
    if (FXManager* fx = FXManager::Instance()) fx->FadeOut();
}

// --- what the HUD shows
// ----------------------------------------------------------------------------

const std::string& GamePanel::title() const {
    // The function returns a reference, so the empty result needs an object that outlives the
    // call; a temporary would leave the caller with a dangling reference.
    static const std::string none;
    const eng::Text* t = m_textLevel.get();
    return t ? t->text : none;
}
const std::string& GamePanel::coinFigure() const {
    static const std::string none;
    const eng::Text* t = m_levelCurrencyText.get();
    return t ? t->text : none;
}
eng::Vec2 GamePanel::carIconPosition() const {
    return m_carImagePos ? m_carImagePos->anchoredPosition() : eng::Vec2(0.f);
}
eng::Vec2 GamePanel::opponentIconPosition() const {
    return m_firstAIImagePos ? m_firstAIImagePos->anchoredPosition() : eng::Vec2(0.f);
}
bool GamePanel::carCrownShown() const {
    return m_carCrownGO && m_carCrownGO->activeSelf();
}
bool GamePanel::opponentCrownShown() const {
    return m_firstAICrownGO && m_firstAICrownGO->activeSelf();
}
bool GamePanel::opponentShown() const {
    return m_firstAIImagePos && m_firstAIImagePos->gameObject()->activeSelf();
}
int GamePanel::checkpointMarkers() const {
    return m_checkpointsTFM ? m_checkpointsTFM->transform()->childCount() : 0;
}
std::vector<float> GamePanel::checkpointMarkerXs() const {
    // Lists the x positions in the order of the level's checkpoints, since ShowProgressionBar
    // appends the markers in that order.
    std::vector<float> xs;
    if (!m_checkpointsTFM) return xs;
    eng::Transform* t = m_checkpointsTFM->transform();
    for (int i = 0; i < t->childCount(); ++i)
        if (auto* r = t->GetChild(i)->gameObject()->GetComponent<eng::RectTransform>())
            xs.push_back(r->anchoredPosition().x);
    return xs;
}
float GamePanel::tutorialAlpha() const {
    return m_tutoUICanvasGroup ? m_tutoUICanvasGroup->alpha : 0.f;
}
float GamePanel::bonusAlpha() const {
    return m_bonusCurrencyGroup ? m_bonusCurrencyGroup->alpha : 0.f;
}
float GamePanel::topAlpha() const {
    return m_topCanvasGroup ? m_topCanvasGroup->alpha : 0.f;
}

// --- layout --------------------------------------------------------------------------------------

GamePanel* BuildGamePanel(eng::Transform* parent) {
    using namespace look;
    eng::GameObject* root = eng::CreateUiObject("GamePanel", parent);
    eng::EnsureRectTransform(*root)->SetStretchFull();

    // The top bar: the title over the progression card.
    eng::GameObject* top =
        Element("TopContainer", root->transform(), kTopCentre, kTopSize, {0.f, kTopRestY});
    eng::AlphaGroup* topGroup = top->AddComponent<eng::AlphaGroup>();
    // The bar is for display only, so touches pass through it to the game, which is steered by
    // finger.
    topGroup->blocksRaycasts = false;

    eng::GameObject* titleCard =
        Element("TitleCard", top->transform(), kTopCentre, kTitleSize, {0.f, 0.f});
    CardBackground(titleCard, kInkSoft, kTitleSize.y / 2.f);
    eng::Text* titleShadow = nullptr;
    // The label is drawn twice, as text and as shadow. Both pointers are kept because OnEnable has
    // to write the title to both; the text is empty until then.
    eng::Text* title =
        ShadowedLabel(titleCard, "", 58, kWhite, eng::TextAnchor::MiddleCenter, &titleShadow);
    title->gameObject()->name = "LevelTitle";

    eng::GameObject* card = Element("ProgressCard", top->transform(), kTopCentre, kProgressCardSize,
                                    {0.f, kProgressCardY});
    CardBackground(card, kInkSoft, 44.f);
    eng::GameObject* bar =
        Element("ProgressionBar", card->transform(), {0.5f, 0.5f}, kBarSize, {0.f, -8.f});

    // Places a child by its centre, measured from the bar's lower-left corner. The code that moves
    // the icons during a run relies on these same coordinates.
    auto barChild = [&](const std::string& name, eng::Vec2 size, eng::Vec2 position) {
        eng::GameObject* go = Element(name, bar->transform(), kBottomLeft, size, {0.f, 0.f});
        eng::RectTransform* r = go->GetComponent<eng::RectTransform>();
        r->SetPivot({0.5f, 0.5f});
        r->SetAnchoredPosition(position);
        return go;
    };
    // 745 - 45 = 700, so both track strips are centred at 45 + 350 = 395 and reach from the car's
    // start to the flag's centre.
    const float trackLength = kFlagX - kBarStartX;
    eng::GameObject* backBar = barChild("BackBarBlack", {trackLength, 16.f},
                                        {kBarStartX + trackLength / 2.f, kOpponentY + 4.f});
    CardBackground(backBar, eng::Color{0.f, 0.f, 0.f, 0.45f}, 8.f, false);
    eng::GameObject* track =
        barChild("Track", {trackLength, 26.f}, {kBarStartX + trackLength / 2.f, kPlayerY});
    CardBackground(track, eng::Color{1.f, 1.f, 1.f, 0.28f}, 13.f, false);
    // Stretched over the whole bar so that marker positions use the bar's own coordinates. It must
    // hold nothing but markers, because ShowProgressionBar destroys all its children.
    eng::GameObject* markers = eng::CreateUiObject("Checkpoints", bar->transform());
    eng::EnsureRectTransform(*markers)->SetStretchFull();
    eng::GameObject* flag = barChild("FinishFlag", {78.f, 78.f}, {kFlagX, kPlayerY + 22.f});
    IconImage(flag, Icon::Flag);

    eng::GameObject* rival =
        barChild("FirstAIIcon", {kOpponentIconSize, kOpponentIconSize}, {kBarStartX, kOpponentY});
    IconImage(rival, Icon::Car, eng::Color{1.f, 0.55f, 0.5f, 0.9f});
    // As a child of the icon, the crown moves along with it and disappears when the opponent is
    // hidden.
    eng::GameObject* rivalCrown =
        Element("FirstAICrown", rival->transform(), {0.5f, 1.f}, {50.f, 50.f}, {0.f, 30.f});
    IconImage(rivalCrown, Icon::Crown);

    eng::GameObject* car =
        barChild("CarIcon", {kCarIconSize, kCarIconSize}, {kBarStartX, kPlayerY});
    IconImage(car, Icon::Car);
    eng::GameObject* carCrown =
        Element("CarCrown", car->transform(), {0.5f, 1.f}, {56.f, 56.f}, {0.f, 34.f});
    IconImage(carCrown, Icon::Crown);

    // The run's coins in the top-right corner; the bonus badge on the left.
    eng::GameObject* coins =
        Element("LevelCurrency", root->transform(), {1.f, 1.f}, kCoinPillSize, kCoinPillPos);
    eng::AlphaGroup* coinGroup = coins->AddComponent<eng::AlphaGroup>();
    coinGroup->blocksRaycasts = false;
    CardBackground(coins, kInkSoft, kCoinPillSize.y / 2.f);
    eng::GameObject* coinIcon =
        Element("LevelCurrencyIcon", coins->transform(), {0.f, 0.5f}, {84.f, 84.f}, {8.f, 0.f});
    IconImage(coinIcon, Icon::Coin);
    eng::GameObject* coinValue =
        Element("LevelCurrencyValue", coins->transform(), {1.f, 0.5f}, {150.f, 90.f}, {-26.f, 0.f});
    eng::Text* coinText = Label(coinValue, "0", 56, kGold, true, eng::TextAnchor::MiddleRight);
    coinText->gameObject()->name = "LevelCurrencyText";

    eng::GameObject* bonus =
        Element("BonusCurrency", root->transform(), {0.f, 1.f}, kBonusSize, kBonusPos);
    eng::AlphaGroup* bonusGroup = bonus->AddComponent<eng::AlphaGroup>();
    bonusGroup->blocksRaycasts = false;
    // Starts invisible; ShowLevelCurrency and FadeCornerUI raise it on bonus levels only.
    bonusGroup->alpha = 0.f;
    CardBackground(bonus, kGold, kBonusSize.y / 2.f);
    eng::Text* bonusText = Label(bonus, Strings::Get("hud.bonus"), 40, kInk, true);
    // The badge grows to the right from beside the leave button as its text needs.
    CardFitsLabel* bonusFit = bonus->AddComponent<CardFitsLabel>();
    bonusFit->Bind(bonus->GetComponent<eng::RectTransform>(), bonusText, kBonusPadding,
                   kBonusSize.y);
    bonusFit->Layout();

    // Leaving: a red round button in the top-left corner.
    PushButton* home = IconButton("RestartButton", root->transform(), {0.f, 1.f}, kHomeButtonSize,
                                  {36.f, -40.f}, kLeave, Icon::Home);
    // The button sits outside the top bar, so the bar's fade does not reach it and it needs an
    // alpha group of its own. FadeCornerUI hides and shows it alongside the bar.
    home->SetFadeGroup(home->gameObject()->AddComponent<eng::AlphaGroup>());

    // The tutorial hint, low on the screen where the thumb rests.
    eng::GameObject* tuto =
        Element("TutorialHint", root->transform(), {0.5f, 0.f}, kTutoSize, {0.f, kTutoY});
    eng::AlphaGroup* tutoGroup = tuto->AddComponent<eng::AlphaGroup>();
    tutoGroup->alpha = 0.f;
    tutoGroup->blocksRaycasts = false;
    CardBackground(tuto, kInkSoft, kTutoSize.y / 2.f);
    eng::GameObject* hand =
        Element("TutorialHand", tuto->transform(), {0.f, 0.5f}, {110.f, 110.f}, {30.f, 0.f});
    IconImage(hand, Icon::Hand);
    eng::GameObject* hintText =
        Element("TutorialText", tuto->transform(), {1.f, 0.5f}, {540.f, 120.f}, {-30.f, 0.f});
    Label(hintText, Strings::Get("hud.tutorial"), 54, kWhite, true);

    // The component is added once the widgets exist, and SetParts follows directly. A widget that
    // changes during a run must also be entered in Parts, or the panel has no handle to it.
    GamePanel* panel = root->AddComponent<GamePanel>();
    GamePanel::Parts parts;
    parts.topContainer = top->GetComponent<eng::RectTransform>();
    parts.topCanvasGroup = topGroup;
    parts.restartBtn = home;
    parts.textLevel = title;
    parts.textLevelShadow = titleShadow;
    parts.levelCurrencyGroup = coinGroup;
    parts.levelCurrencyText = coinText;
    parts.levelCurrencyIcon = coinIcon->GetComponent<eng::RectTransform>();
    parts.bonusCurrencyGroup = bonusGroup;
    parts.tutoUICanvasGroup = tutoGroup;
    parts.progressionBarTFM = bar->GetComponent<eng::RectTransform>();
    parts.checkpointsTFM = markers->GetComponent<eng::RectTransform>();
    parts.carImagePos = car->GetComponent<eng::RectTransform>();
    parts.carCrownGO = carCrown;
    parts.firstAIImagePos = rival->GetComponent<eng::RectTransform>();
    parts.firstAICrownGO = rivalCrown;
    parts.flagImagePos = flag->GetComponent<eng::RectTransform>();
    parts.backBarBlackGO = backBar;
    panel->SetParts(parts);
    return panel;
}

}  // namespace game
