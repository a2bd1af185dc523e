/*
 * Runs the two pages that lead to a tournament race: a world map where an opponent nation is
 * drawn, and a versus page that starts the level. The drawn nation is shared through the index
 * kept in GameDatas, and a negative index means no opponent. Opening the map page redraws the
 * conquest marks, then RefreshMenuState decides between drawing a nation, offering to skip the
 * cooldown and showing the opponent. Play goes through a fade to the versus page while the
 * nation's level loads. The builders at the end create the widgets and hand them over through
 * SetParts, and the pages keep working when one of those widgets is absent.
 */
#include "ui/tournament_panel.h"

#include <algorithm>
#include <cmath>

#include "ads/native_ad_manger.h"
#include "app/application_manager.h"
#include "app/game_assets.h"
#include "app/game_config.h"
#include "app/game_datas.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/platform/haptics.h"
#include "engine/render/particle_system.h"
#include "engine/widgets/ui_tweens.h"
#include "level/game_manager.h"
#include "level/level.h"
#include "level/level_choice.h"
#include "opponents/flag_pictures.h"
#include "opponents/tournament_rules.h"
#include "opponents/world_map.h"
#include "ui/framework/strings.h"
#include "ui/framework/ui_manager.h"
#include "ui/game_panel.h"
#include "ui/look/look.h"
#include "ui/money_top_canvas.h"
#include "ui/world_map_view.h"
#include "vehicle/fx_manager.h"

namespace game {

namespace {

constexpr int kDefaultHomeNation = 7;  // the player's flag until a home nation is chosen
// Spacing handed to LayoutReward while the opponent's item is still to be won; an owned or absent
// item gets 0 instead.
constexpr float kRewardSpacingNotOwned = 50.f;

GameDatas* Datas() {
    return ApplicationManager::datas();
}

// Gives 0 while there are no assets, so callers must treat 0 as "list not available" as well as
// "list empty".
int NationCount() {
    const GameAssets* assets = ApplicationManager::assets();
    return assets ? static_cast<int>(assets->listNationInfos.size()) : 0;
}

const NationInfo* Nation(int index) {
    const GameAssets* assets = ApplicationManager::assets();
    return assets ? tournament::NationAt(*assets, index) : nullptr;
}

/// A nation's name in the player's language: the strings table's
/// "nation.<code>" (the code of its flag, "Flag_FR" -> "nation.FR"), else
/// the name of the nation list.
std::string ShownNationName(const NationInfo& nation) {
    const std::string& flag = nation.flagSprite.name;
    // The last underscore counts, so "Flag_A_B" gives "nation.B"; a name without an underscore is
    // used whole.
    const size_t cut = flag.rfind('_');
    const std::string key = "nation." + (cut == std::string::npos ? flag : flag.substr(cut + 1));
    return Strings::Has(key) ? Strings::Get(key) : nation.name;
}

// Null for an unknown nation, which callers store as the image's sprite, so an old flag does not
// stay on show.
eng::SpriteRef FlagOf(int nation) {
    const NationInfo* n = Nation(nation);
    return n ? FlagPictures::Find(n->flagSprite.name) : nullptr;
}

// The reward callback is handed to the ad scheduler. Without a scheduler it is dropped after a log
// line, so the player gets nothing and the page stays as it was.
void OpenRewardedVideo(const std::string& placement, std::function<void()> onReward) {
    if (NativeAdManger::HasInstance()) {
        NativeAdManger::Instance()->OpenAd(placement, std::move(onReward));
        return;
    }
    eng::LogInfo("Rewarded video at \"" + placement + "\": no ad scheduler in this run");
}

/// Fades to black, runs `whenBlack`, fades back in (at once without a fader).
void ThroughFade(std::function<void()> whenBlack) {
    FXManager* fx = FXManager::Instance();
    if (!fx) {
        whenBlack();
        return;
    }
    // Registered before FadeIn is called, so that even a fade that ends at once finds its
    // listener. The page swap comes before FadeOut, while the screen is still black.
    FXManager::onFadeInFinishedAction.Add([fx, whenBlack = std::move(whenBlack)] {
        whenBlack();
        fx->FadeOut();
    });
    fx->FadeIn();
}

/// The home page (as the root page when `asRoot`); without one, the page before.
void OpenHome(AUIManager* ui, bool asRoot) {
    if (!ui) return;
    if (AUIPanel* home = ui->FindPanel(kHomePanelName)) {
        ui->OpenPanel(home, true, false);
        // As the root page, home becomes the base of the page history; OnHomeButtonPressed of the
        // map page leaves that history alone by passing false.
        if (asRoot) ui->SetCurrentPanelAsRoot();
        return;
    }
    if (ui->previousPanels().Count() > 0) ui->ReOpenPreviousPanel();
}

}  // namespace

// False without a scheduler too. RefreshMenuState uses this to offer a video button when it can be
// honoured, and to waive the cooldown when no skip video is ready.
bool TournamentAdReady(const std::string& placement) {
    return NativeAdManger::HasInstance() && NativeAdManger::Instance()->IsAdReady(placement);
}

// --- FederationTerritory ------------------------------------------------------------------

void FederationTerritory::SetParts(const Parts& p) {
    m_land = p.land;
    m_flagGO = p.flagGO;
    m_tickGO = p.tickGO;
    m_rect = p.rect;
}

bool FederationTerritory::flagShown() const {
    return m_flagGO && m_flagGO->activeSelf();
}
bool FederationTerritory::tickShown() const {
    return m_tickGO && m_tickGO->activeSelf();
}

// Flag and tick exclude each other: a beaten nation shows the tick, the others their flag. The
// mark that stays visible is punched, which gives the ripple across the map when
// SetupTerritoriesStatus goes through the nations.
void FederationTerritory::SetStatus(bool alreadyDone) {
    m_done = alreadyDone;
    if (eng::GameObject* flag = m_flagGO.get()) flag->SetActive(!alreadyDone);
    if (eng::GameObject* tick = m_tickGO.get()) tick->SetActive(alreadyDone);
    eng::GameObject* shown = alreadyDone ? m_tickGO.get() : m_flagGO.get();
    if (shown) {
        // Back to full size first, so that a punch cut short by an earlier call leaves no lasting
        // offset.
        shown->transform()->SetLocalScale(eng::Vec3(1.f));
        eng::Tween::PunchScale(shown->transform(), eng::Vec3(0.3f), 0.3f, 4, 0.4f).SetLink(this);
    }
    // Painted as unselected even when m_selected is set; the flag itself is kept, so Update paints
    // the highlight again on its next run.
    if (eng::Image* land = m_land.get())
        land->color = look::map::LandColor(alreadyDone, false, 0.f);
}

// Paints at once rather than waiting for Update, which returns early when nothing is selected and
// so would never remove the highlight after a deselection.
void FederationTerritory::SelectNation(bool isSelected) {
    m_selected = isSelected;
    m_pulse = 0.f;
    if (eng::Image* land = m_land.get())
        land->color = look::map::LandColor(m_done, isSelected, 0.f);
}

// Punches the whole territory, while SetStatus punches just the mark inside it, so both animations
// can run together without writing to the same transform.
void FederationTerritory::TickFromRandom() {
    transform()->SetLocalScale(eng::Vec3(1.f));
    eng::Tween::PunchScale(transform(), eng::Vec3(0.25f), 0.45f, 5, 0.4f).SetLink(this);
}

eng::Vec2 FederationTerritory::AnchoredPos() const {
    return m_rect ? m_rect->anchoredPosition() : eng::Vec2(0.f);
}

// Scales the parent of the flag, not the flag itself, because SetStatus resets and punches the
// scale of the flag and tick. Update of the panel calls this on each frame.
void FederationTerritory::SetMarksScale(float scale) {
    eng::GameObject* flag = m_flagGO.get();
    eng::Transform* marks = flag ? flag->transform()->parent() : nullptr;
    if (marks) marks->SetLocalScale(eng::Vec3(scale));
}

void FederationTerritory::Update() {
    if (!m_selected) return;
    // Seconds since the selection, counted from the reset in SelectNation; LandColor turns them
    // into the highlight's current colour.
    m_pulse += eng::Time::deltaTime();
    if (eng::Image* land = m_land.get()) land->color = look::map::LandColor(m_done, true, m_pulse);
}

// The highlight does not outlive a hidden map. When the page opens again, RefreshMenuState selects
// the stored opponent anew.
void FederationTerritory::OnDisable() {
    SelectNation(false);
}

// --- TournamentPanel ----------------------------------------------------------------------

void TournamentPanel::SetParts(const Parts& p) {
    m_blockClickGO = p.blockClickGO;
    m_cupCounterTxt = p.cupCounterTxt;
    m_cupCounterImage = p.cupCounterImage;
    m_opponentFedCanvasGr = p.opponentFedCanvasGr;
    m_opponentFedRect = p.opponentFedRect;
    m_opponentFedImage = p.opponentFedImage;
    m_opponentNameTxt = p.opponentNameTxt;
    m_rewardCanvasGr = p.rewardCanvasGr;
    m_rewardCoinsCG = p.rewardCoinsCG;
    m_rewardRect = p.rewardRect;
    m_rewardImg = p.rewardImg;
    m_coinsRewardText = p.coinsRewardText;
    m_worldMapRect = p.worldMapRect;
    m_noOppWorldMapZoomOffset = p.noOppWorldMapZoomOffset;
    m_noOppWorldMapZoomLvl = p.noOppWorldMapZoomLvl;
    m_homeBtn = p.homeBtn;
    m_RV_skipCooldownBtn = p.skipCooldownBtn;
    m_cooldownInfoGO = p.cooldownInfoGO;
    m_playBtn = p.playBtn;
    m_RV_ChangeFederationBtn = p.changeFederationBtn;
    // Cleared first so that a second call replaces the territories instead of adding to them. A
    // territory's position in this list is its nation index, so p.nations must follow the order of
    // the nation list.
    m_nations.clear();
    for (FederationTerritory* t : p.nations) m_nations.emplace_back(t);
}

// Binds the buttons held at this moment, so SetParts has to have run before; a button set later
// would get no handler.
void TournamentPanel::Awake() {
    AUIPanel::Awake();
    auto bind = [this](const eng::Handle<PushButton>& button, void (TournamentPanel::*action)()) {
        if (PushButton* b = button.get())
            m_clicks.push_back(b->onClick.Add([this, action] {
                // Tested at the moment of the click, so one check covers the four buttons and
                // follows the blocker as it goes on and off.
                if (CanClick()) (this->*action)();
            }));
    };
    bind(m_homeBtn, &TournamentPanel::OnHomeButtonPressed);
    bind(m_RV_skipCooldownBtn, &TournamentPanel::OnSkipCooldownButtonPressed);
    bind(m_RV_ChangeFederationBtn, &TournamentPanel::OnChangeFederationButtonPressed);
    bind(m_playBtn, &TournamentPanel::OnPlayButtonPressed);
}

void TournamentPanel::OnDestroy() {
    // The click handlers hold a raw pointer to this panel, so the stored connections are let go
    // before the panel goes away.
    m_clicks.clear();
    AUIPanel::OnDestroy();
}

// A panel without a blocker object counts as clickable.
bool TournamentPanel::CanClick() const {
    return !m_blockClickGO || !m_blockClickGO->activeSelf();
}

std::string TournamentPanel::counterText() const {
    return m_cupCounterTxt ? m_cupCounterTxt->text : std::string();
}

// Null for a negative or too large index, so callers can pass the stored opponent index unchecked.
// The sign is tested before the cast, which would turn -1 into a huge value.
FederationTerritory* TournamentPanel::territory(int nation) const {
    if (nation < 0 || static_cast<size_t>(nation) >= m_nations.size()) return nullptr;
    return m_nations[static_cast<size_t>(nation)].get();
}

eng::Vec2 TournamentPanel::mapPosition() const {
    return m_worldMapRect ? m_worldMapRect->anchoredPosition() : eng::Vec2(0.f);
}

// The map is scaled by the same factor on its axes, so x stands for the whole zoom.
float TournamentPanel::mapScale() const {
    return m_worldMapRect ? m_worldMapRect->transform()->localScale().x : 1.f;
}

void TournamentPanel::OnEnable() {
    GameDatas* datas = Datas();
    const GameConfig* config = ApplicationManager::config();
    if (!datas || !config) return;  // built before the game runs
    // Zero alpha is also a signal: ShowOpponentInformation starts its fades only when the
    // opponent's card is at 0, so this reset makes them play again each time the page opens.
    for (eng::AlphaGroup* g : {m_opponentFedCanvasGr.get(), m_rewardCanvasGr.get()}) {
        if (!g) continue;
        g->alpha = 0.f;
    }
    if (eng::RectTransform* r = m_opponentFedRect.get()) r->SetAnchoredPositionX(0.f);
    if (eng::RectTransform* r = m_rewardRect.get()) r->SetAnchoredPositionX(0.f);
    if (eng::AlphaGroup* g = m_rewardCoinsCG.get()) g->alpha = 0.f;
    // Must be known before RefreshPage, since RefreshMenuState chooses between drawing an opponent
    // and showing the cooldown by this flag.
    m_isCoolDownFinished =
        tournament::CooldownRemaining(*datas, *config, ApplicationManager::utcTime()) == 0;
    RefreshPage();
}

// The marks are refreshed over several steps in a sequence, while the counter and the menu are
// brought up to date within this call.
void TournamentPanel::RefreshPage() {
    SetupTopInfos();
    // Two sweeps running together would both switch the click blocker, and the first to end would
    // lift it under the other.
    StopSequence(m_statusSequence);
    m_statusSequence = StartSequence(SetupTerritoriesStatus());
    RefreshMenuState();
}

void TournamentPanel::SetupTopInfos() {
    const GameDatas* datas = Datas();
    if (!datas) return;
    const int done = static_cast<int>(datas->nationsDefeated().size());
    const int all = NationCount();
    // Gold once the whole list is beaten. The test on all keeps an empty list, shown as "0/0",
    // white.
    const eng::Color color = done >= all && all > 0 ? look::kGold : look::kWhite;
    if (eng::Text* t = m_cupCounterTxt.get()) {
        t->text = std::to_string(done) + "/" + std::to_string(all);
        t->color = color;
    }
    if (eng::Image* i = m_cupCounterImage.get()) i->color = color;
}

// Puts the blocker up, sets one territory per kStatusStep and takes the blocker down at the end.
// There is one wait before the first territory and one after each, so 20 nations take 21 steps.
eng::Sequence TournamentPanel::SetupTerritoriesStatus() {
    if (eng::GameObject* b = m_blockClickGO.get()) b->SetActive(true);
    co_await eng::WaitSeconds(kStatusStep);
    for (size_t i = 0; i < m_nations.size(); ++i) {
        // Read again after each wait, as time passes between steps and a pointer kept from before
        // could be out of date.
        const GameDatas* datas = Datas();
        if (FederationTerritory* t = m_nations[i].get())
            t->SetStatus(datas &&
                         tournament::IsDefeated(datas->nationsDefeated(), static_cast<int>(i)));
        co_await eng::WaitSeconds(kStatusStep);
    }
    if (eng::GameObject* b = m_blockClickGO.get()) b->SetActive(false);
}

// Brings buttons, card and highlight in line with the stored opponent index. An opponent equal to
// the home nation is dropped and the method runs again; no opponent leads to a draw or to the
// cooldown notice; a valid one is shown. It and ChooseRandomOpponent call each other, which ends
// because a successful draw has stored a nation to show.
void TournamentPanel::RefreshMenuState() {
    GameDatas* datas = Datas();
    if (!datas) return;
    const int opponent = datas->lastRndOpponentNationIndex();
    // With a single nation in the list the test is skipped: clearing and redrawing could give back
    // the same nation and repeat.
    if (opponent >= 0 && opponent == datas->selectedNationIndex() && NationCount() > 1) {
        // The home nation was chosen after this draw: it does not race itself.
        if (FederationTerritory* t = territory(opponent)) t->SelectNation(false);
        // With -1 stored, the second pass cannot enter this branch again and goes on to the one
        // without an opponent.
        datas->SetLastRndOpponentNationIndex(-1);
        RefreshMenuState();
        return;
    }
    // An index that no longer names a nation, for example one saved with a longer list, is handled
    // like no opponent at all.
    if (opponent < 0 || !Nation(opponent)) {
        if (PushButton* b = m_playBtn.get()) b->gameObject()->SetActive(false);
        if (PushButton* b = m_RV_ChangeFederationBtn.get()) b->gameObject()->SetActive(false);
        HideOpponentInformation();
        // The cooldown holds the player back only while a video can be offered to skip it. With no
        // video ready, the draw happens at once even though time is left, and m_isCoolDownFinished
        // stays false until Update sees the end.
        if (m_isCoolDownFinished || !TournamentAdReady(kSkipCooldownPlacement)) {
            if (PushButton* b = m_RV_skipCooldownBtn.get()) b->gameObject()->SetActive(false);
            if (eng::GameObject* info = m_cooldownInfoGO.get()) info->SetActive(false);
            ChooseRandomOpponent();
        } else {
            if (PushButton* b = m_RV_skipCooldownBtn.get()) b->gameObject()->SetActive(true);
            if (eng::GameObject* info = m_cooldownInfoGO.get()) info->SetActive(true);
        }
        return;
    }
    if (PushButton* b = m_RV_skipCooldownBtn.get()) b->gameObject()->SetActive(false);
    if (eng::GameObject* info = m_cooldownInfoGO.get()) info->SetActive(false);
    if (PushButton* b = m_playBtn.get()) b->gameObject()->SetActive(true);
    // Ad readiness is read here and not followed afterwards, so the button keeps this state until
    // the next refresh.
    if (PushButton* b = m_RV_ChangeFederationBtn.get())
        b->gameObject()->SetActive(TournamentAdReady(kRerollPlacement));
    ShowOpponentInformation(opponent);
    if (FederationTerritory* t = territory(opponent)) t->SelectNation(true);
}

// Draws a nation, stores its index and lets RefreshMenuState show it. The index must be stored
// before that call, which reads it back from GameDatas.
void TournamentPanel::ChooseRandomOpponent() {
    GameDatas* datas = Datas();
    if (!datas) return;
    const int drawn = tournament::DrawOpponent(tournament::StateOf(*datas, NationCount()));
    // Nothing is stored on a failed draw, so the page stays without a card, a play button or a
    // skip button, and the refresh is not repeated.
    if (drawn < 0) {
        eng::LogWarning(
            "Tournament: no nation to race (the nation list needs two nations or more)");
        return;
    }
    if (FederationTerritory* t = territory(drawn)) t->TickFromRandom();
    datas->SetLastRndOpponentNationIndex(drawn);
    // The new opponent can be accepted at once, without waiting for the marks still being
    // refreshed to lift the blocker.
    if (eng::GameObject* b = m_blockClickGO.get()) b->SetActive(false);
    RefreshMenuState();
}

// Fills the card for a nation and animates it. On a first showing the card fades in; when it is
// already visible, as after a reroll, its content is swapped and the punch alone marks the change.
void TournamentPanel::ShowOpponentInformation(int nation) {
    const NationInfo* info = Nation(nation);
    const GameDatas* datas = Datas();
    const GameConfig* config = ApplicationManager::config();
    if (!info || !datas || !config) return;
    if (eng::Image* flag = m_opponentFedImage.get()) flag->sprite = FlagOf(nation);
    if (eng::Text* name = m_opponentNameTxt.get()) name->text = ShownNationName(*info);
    const UnlockableContentPtr& item = info->unlockableContent;
    // A nation without an item counts as owned, so both cases hide the item's frame and leave the
    // coins by themselves.
    const bool owned = !item || datas->IsContentUnlocked(item);
    if (eng::Image* img = m_rewardImg.get()) {
        img->sprite = item ? look::map::ItemIcon(item) : nullptr;
        // The icon's parent is the white card around it, so hiding the parent removes icon and
        // background together.
        if (eng::Transform* parent = img->transform()->parent())
            parent->gameObject()->SetActive(!owned);
    }
    if (eng::RectTransform* reward = m_rewardRect.get())
        look::map::LayoutReward(reward, owned ? 0.f : kRewardSpacingNotOwned);
    const int64_t coins = tournament::CoinReward(*config, datas->nationsDefeated(), nation);
    if (eng::Text* t = m_coinsRewardText.get()) t->text = "+" + std::to_string(coins);

    if (eng::RectTransform* block = m_opponentFedRect.get()) {
        // The running punch is ended before the scale is reset; otherwise it would go on writing
        // its own scale over the new one.
        m_punch.Kill(true);
        block->transform()->SetLocalScale(eng::Vec3(1.f));
        m_punch = eng::Tween::PunchScale(block->transform(), eng::Vec3(0.15f), 0.4f, 3, 0.3f)
                      .SetLink(this);
    }
    eng::AlphaGroup* opponent = m_opponentFedCanvasGr.get();
    if (opponent && opponent->alpha <= 0.f) {
        // The card fades in from 0 to 0.4 s, then the reward and its coins together from 0.5 to
        // 1.0 s, because of their half-second delay.
        m_opponentFade = eng::UiTween::Fade(opponent, 1.f, 0.4f).SetLink(this);
        if (eng::AlphaGroup* reward = m_rewardCanvasGr.get())
            m_rewardFade = eng::UiTween::Fade(reward, 1.f, 0.5f).SetDelay(0.5f).SetLink(this);
        if (eng::AlphaGroup* coinsGroup = m_rewardCoinsCG.get())
            m_rewardCoinsFade =
                eng::UiTween::Fade(coinsGroup, 1.f, 0.5f).SetDelay(0.5f).SetLink(this);
    }
}

// The fades are killed before the alphas go to 0, as a running fade would raise them again. At 0
// the next ShowOpponentInformation plays its fade from the start.
void TournamentPanel::HideOpponentInformation() {
    m_opponentFade.Kill();
    m_rewardFade.Kill();
    m_rewardCoinsFade.Kill();
    for (eng::AlphaGroup* g :
         {m_opponentFedCanvasGr.get(), m_rewardCanvasGr.get(), m_rewardCoinsCG.get()})
        if (g) g->alpha = 0.f;
}

// Does two separate jobs: it counts down the cooldown until it ends, then moves and zooms the map
// a little closer to its target.
void TournamentPanel::Update() {
    GameDatas* datas = Datas();
    const GameConfig* config = ApplicationManager::config();
    if (!datas || !config) return;
    if (!m_isCoolDownFinished) {
        const uint32_t left =
            tournament::CooldownRemaining(*datas, *config, ApplicationManager::utcTime());
        if (left > 0) {
            std::string text = Strings::FormatCountdown(left);
            // The countdown changes far less often than frames go by, so the label is set only
            // when its text differs from the last one.
            if (text != m_cooldownText) {
                m_cooldownText = std::move(text);
                if (PushButton* b = m_RV_skipCooldownBtn.get()) b->SetText(m_cooldownText);
            }
        } else {
            // Set before the refresh, so that RefreshMenuState takes the draw branch and this
            // block does not run again on the next frame.
            m_isCoolDownFinished = true;
            RefreshPage();
        }
    }
    eng::RectTransform* map = m_worldMapRect.get();
    if (!map) return;
    // Without an opponent the map heads for the overview; with one, for the offset and zoom listed
    // for that nation.
    eng::Vec2 target = m_noOppWorldMapZoomOffset;
    float scale = m_noOppWorldMapZoomLvl;
    if (const NationInfo* n = Nation(datas->lastRndOpponentNationIndex())) {
        target = n->zoomOffset;
        scale = n->zoomLvl;
    }
    // Share of the remaining distance covered in this frame. With k = 0.1, a gap of 100 shrinks to
    // 90, then 81, so the movement slows as it arrives. The clamp at 1 makes a very long frame
    // land on the target instead of passing it.
    const float k = std::clamp(kZoomRate * eng::Time::deltaTime(), 0.f, 1.f);
    const eng::Vec2 at = map->anchoredPosition();
    map->SetAnchoredPosition(at + (target - at) * k);
    const float s = map->transform()->localScale().x;
    const float now = s + (scale - s) * k;
    map->transform()->SetLocalScale(eng::Vec3(now));
    // Keeps flags and ticks from growing with the map. Up to a zoom of kMarksFullUpTo they stay at
    // 1; at twice that zoom they get 0.5, which holds their size on screen constant. The floor of
    // 0.01 prevents a division by zero.
    const float marks = std::min(1.f, kMarksFullUpTo / std::max(now, 0.01f));
    for (const auto& t : m_nations)
        if (FederationTerritory* territory = t.get()) territory->SetMarksScale(marks);
}

void TournamentPanel::OnHomeButtonPressed() {
    OpenHome(UIManager.get(), false);
}

void TournamentPanel::OnSkipCooldownButtonPressed() {
    // The video can outlast the page, so the callback holds a handle and does nothing if the panel
    // is gone when the reward arrives.
    OpenRewardedVideo(kSkipCooldownPlacement, [h = eng::Handle<TournamentPanel>(this)] {
        TournamentPanel* self = h.get();
        GameDatas* datas = Datas();
        if (!self || !datas) return;
        if (eng::GameObject* b = self->m_blockClickGO.get()) b->SetActive(false);
        // The stored time is cleared along with the flag, because OnEnable works the flag out
        // again from the stored data.
        datas->SetTournamentCooldownRemainingTime(0);
        self->m_isCoolDownFinished = true;
        self->RefreshMenuState();
    });
}

void TournamentPanel::OnChangeFederationButtonPressed() {
    OpenRewardedVideo(kRerollPlacement, [h = eng::Handle<TournamentPanel>(this)] {
        TournamentPanel* self = h.get();
        if (!self) return;
        self->DoRerollSelectedOpponent();
        if (eng::GameObject* b = self->m_blockClickGO.get()) b->SetActive(false);
    });
}

// Replaces the opponent by another draw, without looking at the cooldown.
void TournamentPanel::DoRerollSelectedOpponent() {
    GameDatas* datas = Datas();
    if (!datas) return;
    const int current = datas->lastRndOpponentNationIndex();
    // Has to come before the new index is stored: RefreshMenuState highlights the new nation but
    // knows nothing of the old one.
    if (FederationTerritory* t = territory(current)) t->SelectNation(false);
    const int drawn = tournament::RerollOpponent(tournament::StateOf(*datas, NationCount()));
    datas->SetLastRndOpponentNationIndex(drawn);
    if (FederationTerritory* t = territory(drawn)) t->TickFromRandom();
    RefreshMenuState();
}

void TournamentPanel::OnPlayButtonPressed() {
    // The fade ends some time after the click, so the panel is reached through a handle and the
    // launch is skipped if it no longer exists.
    ThroughFade([h = eng::Handle<TournamentPanel>(this)] {
        if (TournamentPanel* self = h.get()) self->LaunchTournament();
    });
}

// Runs while the screen is black. The versus page opens before the level is requested, and its
// start button ignores presses until the loading is over.
void TournamentPanel::LaunchTournament() {
    GameDatas* datas = Datas();
    const NationInfo* nation = datas ? Nation(datas->lastRndOpponentNationIndex()) : nullptr;
    // Checked before any page is opened, so without a valid nation the player stays on the map
    // page.
    if (!nation) {
        eng::LogWarning("Tournament: play pressed without an opponent nation");
        return;
    }
    if (AUIManager* ui = UIManager.get()) {
        ui->OpenPanel<TournamentStartPanel>();
        ui->SetCurrentPanelAsRoot();
    }
    if (GameManager* gm = GameManager::Instance())
        gm->LoadLevel(nation->level, kTemplateLevelIndex);
}

// --- TournamentStartPanel -----------------------------------------------------------------

void TournamentStartPanel::SetParts(const Parts& p) {
    m_blockClickGO = p.blockClickGO;
    m_startBtn = p.startBtn;
    m_homeBtn = p.homeBtn;
    m_homeFlag = p.homeFlag;
    m_opponentFlag = p.opponentFlag;
    m_opponentNameTxt = p.opponentNameTxt;
    m_rewardTxt = p.rewardTxt;
}

void TournamentStartPanel::Awake() {
    AUIPanel::Awake();
    if (PushButton* b = m_startBtn.get())
        m_clicks.push_back(b->onClick.Add([this] { OnStartButtonPressed(); }));
    if (PushButton* b = m_homeBtn.get())
        m_clicks.push_back(b->onClick.Add([this] { OnHomeButtonPressed(); }));
}

void TournamentStartPanel::OnDestroy() {
    m_clicks.clear();
    AUIPanel::OnDestroy();
}

void TournamentStartPanel::OnEnable() {
    const GameDatas* datas = Datas();
    if (!datas) return;
    // The money bar is hidden here, as the versus page shows the coins to be won in its own reward
    // line.
    if (AUIManager* ui = UIManager.get()) ui->HideTopCanvas<MoneyTopCanvas>();
    // OnStartButtonPressed hides this button, so it has to be brought back for the next race or on
    // a return to this page.
    if (PushButton* b = m_startBtn.get()) b->gameObject()->SetActive(true);
    eng::Haptics::SetEnabled(datas->isVibrationActive());
    const int opponent = datas->lastRndOpponentNationIndex();
    // A negative index means that no home nation has been chosen yet.
    const int home =
        datas->selectedNationIndex() >= 0 ? datas->selectedNationIndex() : kDefaultHomeNation;
    if (eng::Image* i = m_homeFlag.get()) i->sprite = FlagOf(home);
    if (eng::Image* i = m_opponentFlag.get()) i->sprite = FlagOf(opponent);
    if (const NationInfo* n = Nation(opponent))
        if (eng::Text* t = m_opponentNameTxt.get()) t->text = ShownNationName(*n);
    if (const GameConfig* config = ApplicationManager::config())
        if (eng::Text* t = m_rewardTxt.get())
            t->text = "+" + std::to_string(tournament::CoinReward(*config, datas->nationsDefeated(),
                                                                  opponent));
    // A count left from an earlier opening is stopped, so that it cannot lift the blocker before
    // the two frames of this one have passed.
    StopSequence(m_unblock);
    m_unblock = StartSequence(UnblockAfterTwoFrames());
}

// Puts the blocker back for the next opening, where OnEnable lifts it again after two frames.
void TournamentStartPanel::OnDisable() {
    if (eng::GameObject* b = m_blockClickGO.get()) b->SetActive(true);
}

// Presses in the first two frames after opening are swallowed, so a tap meant for the previous
// page does not start the race.
eng::Sequence TournamentStartPanel::UnblockAfterTwoFrames() {
    co_await eng::WaitFrame();
    co_await eng::WaitFrame();
    if (eng::GameObject* b = m_blockClickGO.get()) b->SetActive(false);
}

// Starts the race, or first opens the car trial page when its video is ready and the page exists.
// In that second case the method returns without calling StartLevel.
void TournamentStartPanel::OnStartButtonPressed() {
    if (m_blockClickGO && m_blockClickGO->activeSelf()) return;
    GameManager* gm = GameManager::Instance();
    const Level* level = gm ? gm->currentLevel.get() : nullptr;
    // The press is dropped and the button stays visible, so the player can simply press again once
    // the level is there.
    if (!level || gm->isLoading()) return;  // the nation's level is still loading
    // Hidden before anything starts, so a second tap cannot start the level twice.
    if (PushButton* b = m_startBtn.get()) b->gameObject()->SetActive(false);
    AUIManager* ui = UIManager.get();
    if (ui && TournamentAdReady(kCarTrialPlacement))
        if (AUIPanel* trial = ui->FindPanel(kCarTrialPanelName)) {
            ui->OpenPanel(trial, true, false);
            return;
        }
    gm->StartLevel();
    if (ui) {
        ui->OpenPanel<GamePanel>();
        ui->SetCurrentPanelAsRoot();
    }
}

void TournamentStartPanel::OnHomeButtonPressed() {
    if (m_blockClickGO && m_blockClickGO->activeSelf()) return;
    // The level is stopped at once, before the fade, while the return to the home scene waits for
    // the black screen.
    if (GameManager* gm = GameManager::Instance()) gm->StopOnGoingLevel();
    // Takes a copy of the manager's handle rather than this panel, so the callback still works if
    // the page has closed by then.
    ThroughFade([ui = UIManager] {
        OpenHome(ui.get(), true);
        if (GameManager* gm = GameManager::Instance()) gm->BackToHome();
    });
}

// --- layouts --------------------------------------------------------------------------------

namespace {

// Size of the box that holds the map, in reference pixels.
constexpr eng::Vec2 kMapArea{1080.f, 980.f};
// The bottom of the page, reference px from the bottom edge: the reroll
// button just over the banner's band, the play (or skip) button over it, then
// the opponent's card (or the cooldown notice).
constexpr float kRerollY = look::kBannerClearance;
// The reroll button's height of 130 plus a gap of 20, so changing that button's size means
// changing this sum too.
constexpr float kPlayY = kRerollY + 130.f + 20.f;
// The play button's height of 180 plus a gap of 40. Counted from the reroll button's bottom, play
// starts at 150, this card at 370 and the cooldown notice at 420.
constexpr float kOpponentY = kPlayY + 180.f + 40.f;
constexpr float kCooldownInfoY = kPlayY + 180.f + 90.f;
// Used both as the map's first scale and as its target without an opponent, so the map opens at
// rest instead of zooming.
constexpr float kOverviewZoom = 0.53f;
const eng::Color kOcean = eng::Color::FromHex(0x2A6FC0);

// A stretched colour layer. With blocks set it catches presses even when fully transparent, which
// is how the click blockers work.
eng::GameObject* FullScreen(const std::string& name, eng::Transform* parent, eng::Color color,
                            bool blocks) {
    eng::GameObject* go = eng::CreateUiObject(name, parent);
    eng::EnsureRectTransform(*go)->SetStretchFull();
    eng::Image* image = go->AddComponent<eng::Image>();
    image->color = color;
    image->raycastTarget = blocks;
    return go;
}

// Puts the image in a white frame 16 larger than itself, which leaves a border of 8 on each side:
// a flag of 210 x 140 gets a frame of 226 x 156. Anchor and position apply to the frame. The image
// gets its sprite later, when a page shows a nation.
eng::Image* FlagImage(const std::string& name, eng::Transform* parent, eng::Vec2 anchor,
                      eng::Vec2 size, eng::Vec2 position) {
    using namespace look;
    eng::GameObject* frame =
        Element(name + "Frame", parent, anchor, size + eng::Vec2(16.f), position);
    CardBackground(frame, kWhite, 12.f);
    eng::GameObject* go = Element(name, frame->transform(), {0.5f, 0.5f}, size, {0.f, 0.f});
    eng::Image* image = go->AddComponent<eng::Image>();
    image->raycastTarget = false;
    return image;
}

// Name and position belong to the outer element; the label inside gets the same name with "Text"
// added, so the two can be told apart.
eng::Text* Caption(const std::string& name, eng::Transform* parent, eng::Vec2 anchor,
                   eng::Vec2 size, eng::Vec2 position, const std::string& text, int fontSize,
                   eng::Color color, bool bold = true) {
    eng::GameObject* go = look::Element(name, parent, anchor, size, position);
    eng::Text* label = look::Label(go, text, fontSize, color, bold);
    label->gameObject()->name = name + "Text";
    return label;
}

}  // namespace

// Creates the page from back to front, since later siblings are drawn over earlier ones: sea, map,
// top row, opponent card, buttons and finally the click blocker.
TournamentPanel* BuildTournamentPanel(eng::Transform* parent, const WorldMap& worldMap) {
    using namespace look;
    eng::GameObject* root = eng::CreateUiObject("TournamentPanel", parent);
    eng::EnsureRectTransform(*root)->SetStretchFull();
    // Takes presses itself, so that touches beside the buttons do not reach a page underneath.
    eng::GameObject* sea = FullScreen("TournamentSea", root->transform(), kOcean, true);
    (void)sea;

    // The map.
    eng::GameObject* area =
        Element("WorldMapArea", root->transform(), {0.5f, 0.5f}, kMapArea, {0.f, 170.f});
    eng::GameObject* mapGo =
        Element("WorldMap", area->transform(), {0.5f, 0.5f}, worldMap.size, {0.f, 0.f});
    eng::RectTransform* mapRect = eng::EnsureRectTransform(*mapGo);
    mapRect->transform()->SetLocalScale(eng::Vec3(kOverviewZoom));
    // The order of this list becomes the nation index in the panel, so it must match the nation
    // list.
    const std::vector<FederationTerritory*> territories = map::BuildWorldMap(mapRect, worldMap);

    // Top: home, title, conquests.
    PushButton* home = IconButton("TournamentHomeButton", root->transform(), {0.f, 1.f}, 130.f,
                                  {40.f, -190.f}, kSky, Icon::Home);
    eng::GameObject* title =
        Element("TournamentTitle", root->transform(), {0.5f, 1.f}, {560.f, 110.f}, {0.f, -200.f});
    // On a dark backing as wide as the text, as the conquest counter beside
    // it, so that the map's flags passing under it do not run into the letters.
    WorldCaption(title, Strings::Get("tournament.title"), 72);
    eng::GameObject* cups =
        Element("CupCounter", root->transform(), {1.f, 1.f}, {250.f, 110.f}, {-40.f, -200.f});
    CardBackground(cups, kInkSoft, 55.f);
    eng::GameObject* cupIcon =
        Element("CupCounterIcon", cups->transform(), {0.f, 0.5f}, {96.f, 96.f}, {10.f, 0.f});
    eng::Image* cupImage = IconImage(cupIcon, Icon::Trophy);
    eng::GameObject* cupValue =
        Element("CupCounterValue", cups->transform(), {1.f, 0.5f}, {140.f, 100.f}, {-18.f, 0.f});
    eng::Text* cupText = Label(cupValue, "0/0", 52, kWhite, true, eng::TextAnchor::MiddleRight);
    cupText->gameObject()->name = "CupCounterText";

    // The opponent and its reward.
    eng::GameObject* opponent = Element("OpponentFederation", root->transform(), {0.5f, 0.f},
                                        {940.f, 330.f}, {0.f, kOpponentY});
    eng::AlphaGroup* opponentGroup = opponent->AddComponent<eng::AlphaGroup>();
    CardBackground(opponent, kInkSoft);
    Caption("OpponentCaption", opponent->transform(), {0.f, 1.f}, {420.f, 70.f}, {40.f, -24.f},
            Strings::Get("tournament.opponent"), 42, kGem, false);
    eng::Image* opponentFlag =
        FlagImage("OpponentFlag", opponent->transform(), {0.f, 0.f}, {210.f, 140.f}, {40.f, 50.f});
    eng::Text* opponentName = Caption("OpponentName", opponent->transform(), {0.f, 0.f},
                                      {240.f, 90.f}, {270.f, 76.f}, "", 60, kWhite);
    opponentName->alignment = eng::TextAnchor::MiddleLeft;
    // Long names in some languages ("South Korea") shrink to fit beside the flag.
    opponentName->resizeTextForBestFit = true;
    opponentName->resizeTextMinSize = 30;
    opponentName->resizeTextMaxSize = 60;
    eng::GameObject* reward = Element("OpponentReward", opponent->transform(), {1.f, 0.5f},
                                      {420.f, 200.f}, {-20.f, -20.f});
    // The reward has its own group inside the card, which lets it fade in after the card does.
    eng::AlphaGroup* rewardGroup = reward->AddComponent<eng::AlphaGroup>();
    eng::GameObject* rewardRow =
        Element("OpponentRewardRow", reward->transform(), {0.5f, 0.5f}, {420.f, 160.f}, {0.f, 0.f});
    // Coins and item both start in the centre of the row; LayoutReward moves them apart when the
    // nation has an item to win.
    eng::GameObject* coins =
        Element("RewardCoins", rewardRow->transform(), {0.5f, 0.5f}, {230.f, 110.f}, {0.f, 0.f});
    eng::AlphaGroup* coinsGroup = coins->AddComponent<eng::AlphaGroup>();
    eng::Text* coinText = CoinPill(coins, "+0", 46, 84.f, 8.f);
    eng::GameObject* itemParent =
        Element("RewardItem", rewardRow->transform(), {0.5f, 0.5f}, {140.f, 120.f}, {0.f, 0.f});
    CardBackground(itemParent, kWhite, 24.f);
    eng::GameObject* itemGo =
        Element("RewardItemIcon", itemParent->transform(), {0.5f, 0.5f}, {108.f, 72.f}, {0.f, 0.f});
    eng::Image* itemImage = itemGo->AddComponent<eng::Image>();
    itemImage->raycastTarget = false;

    // Buttons, stacked over the banner's band.
    const Icon play = Icon::Play;
    const Icon video = Icon::Video;
    PushButton* playButton =
        ActionButton("TournamentPlayButton", root->transform(), {0.5f, 0.f}, {600.f, 180.f},
                     {0.f, kPlayY}, kGo, Strings::Get("tournament.play"), 70, &play);
    playButton->SetBouncing(true);
    PushButton* reroll =
        ActionButton("TournamentRerollButton", root->transform(), {0.5f, 0.f}, {480.f, 130.f},
                     {0.f, kRerollY}, kSky, Strings::Get("tournament.reroll"), 50, &video);
    reroll->SetAdButton(true);
    eng::GameObject* cooldownInfo = Element("TournamentCooldownInfo", root->transform(),
                                            {0.5f, 0.f}, {900.f, 200.f}, {0.f, kCooldownInfoY});
    CardBackground(cooldownInfo, kInkSoft);
    Caption("TournamentCooldownTitle", cooldownInfo->transform(), {0.5f, 0.5f}, {860.f, 160.f},
            {0.f, 0.f}, Strings::Get("tournament.cooldown"), 50, kWhite, false);
    // Sits in the same place as the play button. RefreshMenuState hides one before it shows the
    // other, so they do not overlap. The zeros are a first text that Update replaces with the
    // countdown.
    PushButton* skip = ActionButton("TournamentSkipCooldownButton", root->transform(), {0.5f, 0.f},
                                    {600.f, 180.f}, {0.f, kPlayY}, kGold, "00:00:00", 70, &video);
    skip->SetAdButton(true);

    // Created last so that it covers the buttons made before it. It starts inactive, and
    // SetupTerritoriesStatus switches it on during a refresh.
    eng::GameObject* block =
        FullScreen("TournamentBlockClick", root->transform(), eng::Color{0.f, 0.f, 0.f, 0.f}, true);
    block->SetActive(false);

    TournamentPanel* panel = root->AddComponent<TournamentPanel>();
    TournamentPanel::Parts parts;
    parts.blockClickGO = block;
    parts.cupCounterTxt = cupText;
    parts.cupCounterImage = cupImage;
    parts.opponentFedCanvasGr = opponentGroup;
    parts.opponentFedRect = eng::EnsureRectTransform(*opponent);
    parts.opponentFedImage = opponentFlag;
    parts.opponentNameTxt = opponentName;
    parts.rewardCanvasGr = rewardGroup;
    parts.rewardCoinsCG = coinsGroup;
    parts.rewardRect = eng::EnsureRectTransform(*rewardRow);
    parts.rewardImg = itemImage;
    parts.coinsRewardText = coinText;
    parts.worldMapRect = mapRect;
    // With the overview zoom below, this is the pose the map is built in and returns to whenever
    // there is no opponent.
    parts.noOppWorldMapZoomOffset = {0.f, 0.f};
    parts.noOppWorldMapZoomLvl = kOverviewZoom;
    parts.homeBtn = home;
    parts.skipCooldownBtn = skip;
    parts.cooldownInfoGO = cooldownInfo;
    parts.playBtn = playButton;
    parts.changeFederationBtn = reroll;
    parts.nations = territories;
    panel->SetParts(parts);
    panel->SetBackButton(nullptr);
    return panel;
}

// Lays out the versus page. Flags, opponent name and reward start empty and are filled by OnEnable
// from the stored opponent.
TournamentStartPanel* BuildTournamentStartPanel(eng::Transform* parent) {
    using namespace look;
    eng::GameObject* root = eng::CreateUiObject("TournamentStartPanel", parent);
    eng::EnsureRectTransform(*root)->SetStretchFull();
    eng::GameObject* card = Element("TournamentStartCard", root->transform(), {0.5f, 0.5f},
                                    {940.f, 620.f}, {0.f, 220.f});
    CardBackground(card, kInkSoft);
    eng::GameObject* title = Element("TournamentStartTitle", card->transform(), {0.5f, 1.f},
                                     {860.f, 120.f}, {0.f, -30.f});
    ShadowedLabel(title, Strings::Get("tournament.start.title"), 72, kGold);
    eng::Image* homeFlag =
        FlagImage("StartHomeFlag", card->transform(), {0.f, 0.5f}, {240.f, 160.f}, {60.f, 0.f});
    eng::Image* opponentFlag = FlagImage("StartOpponentFlag", card->transform(), {1.f, 0.5f},
                                         {240.f, 160.f}, {-60.f, 0.f});
    Caption("StartVersus", card->transform(), {0.5f, 0.5f}, {200.f, 140.f}, {0.f, 0.f}, "VS", 84,
            kRival);
    eng::Text* name = Caption("StartOpponentName", card->transform(), {0.5f, 0.f}, {860.f, 80.f},
                              {0.f, 110.f}, "", 54, kWhite);
    eng::Text* reward = Caption("StartReward", card->transform(), {0.5f, 0.f}, {860.f, 70.f},
                                {0.f, 40.f}, "", 48, kGold);
    const Icon play = Icon::Play;
    PushButton* start =
        ActionButton("TournamentStartButton", root->transform(), {0.5f, 0.f}, {680.f, 180.f},
                     {0.f, 300.f}, kGo, Strings::Get("tournament.start"), 64, &play);
    start->SetBouncing(true);
    PushButton* home = IconButton("TournamentStartHomeButton", root->transform(), {0.f, 1.f}, 130.f,
                                  {40.f, -190.f}, kSky, Icon::Home);
    // Left active, unlike the map page's blocker: the page has to ignore presses from its first
    // frame, until UnblockAfterTwoFrames has run.
    eng::GameObject* block = FullScreen("TournamentStartBlockClick", root->transform(),
                                        eng::Color{0.f, 0.f, 0.f, 0.f}, true);
    TournamentStartPanel* panel = root->AddComponent<TournamentStartPanel>();
    // Filled by position, so the order must follow the fields of Parts. Swapping two values of the
    // same type, such as the two buttons or the two flags, would still compile.
    panel->SetParts({block, start, home, homeFlag, opponentFlag, name, reward});
    return panel;
}

}  // namespace game
