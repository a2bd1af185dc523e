/*
 * Runs a two-step rating prompt and builds its widgets. BuildRatingPopup creates the card with the
 * star step hidden and hands the pieces over through SetParts; Start reads those handles to wire
 * the buttons and collect the stars, so SetParts has to run before it. A "yes" to the first
 * question leads to OpenRatePanel, which swaps the two layouts and starts an endless star
 * animation held in m_seq. A "yes" to the second adds one to a saved counter and closes. OnEnable
 * goes back to the first step and OnDisable ends the animation, so one popup object can be shown
 * many times.
 */
#include "ui/rating_popup.h"

#include <string>

#include "app/application_manager.h"
#include "app/game_datas.h"
#include "engine/core/game_object.h"
#include "engine/tween/tween.h"
#include "ui/dialog_card.h"
#include "ui/framework/strings.h"
#include "ui/look/look.h"
#include "ui/look/settings_icons.h"
#include "ui/ui_burst.h"

namespace game {

void RatingPopup::SetParts(const Parts& p) {
    m_likeLayout = p.likeLayout;
    m_yesLikeButton = p.yesLikeButton;
    m_noLikeButton = p.noLikeButton;
    m_likeParticles = p.likeParticles;
    m_topLayout = p.topLayout;
    m_rateLayout = p.rateLayout;
    m_yesRateButton = p.yesRateButton;
    m_noRateButton = p.noRateButton;
}

void RatingPopup::Start() {
    // The click handlers capture `this`. Their connections are kept in members that OnDestroy
    // disconnects, so a button that outlives the popup cannot call into it. A button that was not
    // set is skipped.
    if (PushButton* yes = m_yesLikeButton.get())
        m_yesLike = yes->onClick.Add([this] { OpenRatePanel(); });
    if (PushButton* yes = m_yesRateButton.get())
        m_yesRate = yes->onClick.Add([this] { YesRateButtonPressed(); });
    // "No" at either step leaves the prompt.
    if (PushButton* no = m_noLikeButton.get()) m_noLike = no->onClick.Add([this] { Close(); });
    if (PushButton* no = m_noRateButton.get()) m_noRate = no->onClick.Add([this] { Close(); });
    // Cleared first, so a second run would not list the stars twice. The order of the children
    // becomes the order in which the stars pop; children without an image are left out.
    m_stars.clear();
    if (eng::GameObject* top = m_topLayout.get()) {
        eng::Transform* t = top->transform();
        for (int i = 0; i < t->childCount(); ++i)
            if (eng::Image* star = t->GetChild(i)->gameObject()->GetComponent<eng::Image>())
                m_stars.emplace_back(star);
    }
}

void RatingPopup::OnDestroy() {
    m_yesLike.Disconnect();
    m_yesRate.Disconnect();
    m_noLike.Disconnect();
    m_noRate.Disconnect();
}

// Starts at the first question again, even if the popup was last closed on the star step.
void RatingPopup::OnEnable() {
    AUIPopup::OnEnable();
    if (eng::GameObject* like = m_likeLayout.get()) like->SetActive(true);
    if (eng::GameObject* rate = m_rateLayout.get()) rate->SetActive(false);
    if (UiBurst* hearts = m_likeParticles.get()) hearts->Play();
}

// The stars get their full scale back before the popup goes away, so none stays half shrunk for
// the next showing.
void RatingPopup::OnDisable() {
    KillStars();
    if (UiBurst* hearts = m_likeParticles.get()) hearts->Stop();
    AUIPopup::OnDisable();
}

bool RatingPopup::rateStepShown() const {
    const eng::GameObject* rate = m_rateLayout.get();
    return rate && rate->activeSelf();
}

void RatingPopup::KillStars() {
    if (m_seq.IsActive()) m_seq.Kill(true);
    // Drops the dead sequence, so seq() does not go on handing out a killed one.
    m_seq = {};
    // An endless animation cannot be completed: the stars are put back whole.
    for (const auto& s : m_stars)
        if (eng::Image* star = s.get()) star->transform()->SetLocalScale(eng::Vec3(1.f));
}

void RatingPopup::OpenRatePanel() {
    if (eng::GameObject* like = m_likeLayout.get()) like->SetActive(false);
    if (eng::GameObject* rate = m_rateLayout.get()) rate->SetActive(true);
    if (UiBurst* hearts = m_likeParticles.get()) hearts->Stop();
    // Has to come before the new sequence is made: if this method runs twice, the old loop would
    // otherwise keep scaling the same stars as the new one.
    KillStars();
    eng::TweenSequence seq = eng::TweenSequence::Create();
    for (size_t i = 0; i < m_stars.size(); ++i) {
        eng::Image* star = m_stars[i].get();
        if (!star) continue;
        // With the header's timings star 0 shrinks from 0 to 0.1 s and grows until 1.6 s; star 4
        // starts at 0.2 s and is whole again at 1.8 s. The delay follows the index, so a star that
        // is gone leaves its slot empty.
        const float at = kStarStep * static_cast<float>(i);
        seq.Insert(at, eng::Tween::Scale(star->transform(), 0.f, kShrinkTime));
        seq.Insert(at + kShrinkTime, eng::Tween::Scale(star->transform(), 1.f, kGrowTime)
                                         .SetEase(eng::Ease::OutElastic, kGrowAmplitude));
    }
    // The pause follows the last star: five stars end at 1.8 s, so one loop takes 2.8 s. -1
    // repeats without end, and the link ties the sequence to this popup.
    seq.AppendInterval(kPause).SetLoops(-1).SetLink(this);
    m_seq = seq;
}

void RatingPopup::YesRateButtonPressed() {
    // Without player data nothing is counted, but the popup still closes.
    if (GameDatas* datas = ApplicationManager::datas()) {
        datas->SetRateboxShown(datas->rateboxShown() + 1);
        ApplicationManager::SaveGameDatas();
    }
    Close();
}

// --- layout -----------------------------------------------------------------------------------

namespace {

constexpr eng::Vec2 kCardSize{880.f, 860.f};
constexpr eng::Vec2 kAnswerSize{340.f, 150.f};
constexpr int kStars = 5;
constexpr float kStarSize = 130.f;
constexpr float kStarGap = 14.f;

/// One step: a question and its two answers; returns the layout object.
eng::GameObject* Step(const std::string& name, eng::Transform* card, const std::string& question,
                      const std::string& yes, const std::string& no, PushButton** yesOut,
                      PushButton** noOut) {
    using namespace look;
    // `yesOut` and `noOut` are written without a check, so both must point to real variables.
    eng::GameObject* step = eng::CreateUiObject(name, card);
    // Both steps fill the whole card and lie on top of each other; switching one off and the other
    // on is what changes the page.
    eng::EnsureRectTransform(*step)->SetStretchFull();
    eng::GameObject* q =
        Element(name + "Question", step->transform(), {0.5f, 1.f}, {780.f, 140.f}, {0.f, -150.f});
    eng::Text* text = Label(q, question, 56, kInk, true);
    text->horizontalOverflow = eng::HorizontalWrapMode::Wrap;
    *noOut = ActionButton(name + "NoButton", step->transform(), {0.f, 0.f}, kAnswerSize,
                          {60.f, 70.f}, eng::Color::FromHex(0x8AA0C2), no, 54);
    *yesOut = ActionButton(name + "YesButton", step->transform(), {1.f, 0.f}, kAnswerSize,
                           {-60.f, 70.f}, kGo, yes, 54);
    (*yesOut)->SetBouncing(true);
    return step;
}

}  // namespace

RatingPopup* BuildRatingPopup(eng::Transform* parent) {
    using namespace look;
    eng::GameObject* root = eng::CreateUiObject("RatingPopup", parent);
    eng::GameObject* card = DialogCard(root, kCardSize);
    DialogTitle(card, Strings::Get("rate.title"), kGold);

    RatingPopup::Parts parts;
    parts.likeLayout = Step("RateLike", card->transform(), Strings::Get("rate.like"),
                            Strings::Get("rate.like.yes"), Strings::Get("rate.like.no"),
                            &parts.yesLikeButton, &parts.noLikeButton);
    eng::GameObject* heart = Element("RateHeart", parts.likeLayout->transform(), {0.5f, 0.5f},
                                     {210.f, 210.f}, {0.f, 40.f});
    eng::Image* heartImg = heart->AddComponent<eng::Image>();
    heartImg->sprite = SettingsIconSprite(SettingsIcon::Heart);
    heartImg->raycastTarget = false;
    eng::GameObject* burstGo =
        Element("RateHearts", heart->transform(), {0.5f, 0.5f}, {10.f, 10.f}, {0.f, 0.f});
    UiBurst* burst = burstGo->AddComponent<UiBurst>();
    burst->sprite = SettingsIconSprite(SettingsIcon::Heart);
    burst->size = 52.f;
    burst->emitInterval = 0.12f;
    burst->lifetime = 0.9f;
    parts.likeParticles = burst;

    parts.rateLayout =
        Step("RateStars", card->transform(), Strings::Get("rate.ask"), Strings::Get("rate.ask.yes"),
             Strings::Get("rate.ask.no"), &parts.yesRateButton, &parts.noRateButton);
    // 5 * 130 + 4 * 14 = 706 for the whole row.
    const float width = kStars * kStarSize + (kStars - 1) * kStarGap;
    eng::GameObject* top = Element("RateStarRow", parts.rateLayout->transform(), {0.5f, 0.5f},
                                   {width, kStarSize}, {0.f, 40.f});
    // Star centres lie 144 apart around the middle of the row: i = 0 gives -2 * 144 = -288, i = 2
    // gives 0 and i = 4 gives 288.
    for (int i = 0; i < kStars; ++i) {
        // Centred anchors: each star scales about its centre.
        const float x = (static_cast<float>(i) - 0.5f * (kStars - 1)) * (kStarSize + kStarGap);
        eng::GameObject* star = Element("RateStar" + std::to_string(i), top->transform(),
                                        {0.5f, 0.5f}, {kStarSize, kStarSize}, {x, 0.f});
        eng::Image* img = star->AddComponent<eng::Image>();
        img->sprite = SettingsIconSprite(SettingsIcon::Star);
        img->raycastTarget = false;
    }
    // Start takes each child of this row that has an image for a star, so other pictures do not
    // belong under it.
    parts.topLayout = top;
    parts.rateLayout->SetActive(false);

    RatingPopup* popup = root->AddComponent<RatingPopup>();
    popup->SetParts(parts);
    return popup;
}

}  // namespace game
