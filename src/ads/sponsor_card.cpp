/*
 * Shows a full-screen sponsor card with a countdown and reports through a callback whether it was
 * watched to the end. Ensure finds or builds the single card, Show fills it in and activates it,
 * Update advances the time, and Finish hides it and sends the answer. The root's active state is
 * the showing state. Requests made while the card is up are queued and answered as not watched.
 * Show borrows the shared back key and Finish gives it back, so every way of closing has to go
 * through Finish.
 */
#include "ads/sponsor_card.h"

#include <algorithm>
#include <cmath>

#include "ads/internal/ad_shapes.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/core/time.h"
#include "engine/widgets/button.h"
#include "engine/widgets/canvas.h"
#include "engine/widgets/image.h"
#include "engine/widgets/rect_transform.h"
#include "engine/widgets/text.h"
#include "ui/framework/back_key.h"
#include "ui/framework/strings.h"

namespace game {
namespace {

// Layout on the 1080×1920 portrait reference.
constexpr eng::Vec2 kCardSize{920.f, 1180.f};
constexpr eng::Vec2 kCardPos{0.f, -20.f};
constexpr int kCardRadius = 48;
constexpr float kHeaderHeight = 200.f;
constexpr eng::Vec2 kPictureSize{800.f, 420.f};
// Heights count from the card's centre and have to fit together: the header ends at 390, the
// picture covers -40 to 380, the tip -350 to -50, the bar -446 to -414 and the footer -535 to
// -465, with the card's bottom edge at -590.
constexpr float kPictureY = 170.f;
constexpr eng::Vec2 kTipSize{780.f, 300.f};
constexpr float kTipY = -200.f;
constexpr eng::Vec2 kBarSize{780.f, 32.f};
constexpr float kBarY = -430.f;
constexpr float kFooterY = -500.f;
constexpr int kTipCount = 6;

const eng::Color kBackdrop = eng::Color::FromHex(0x0D1B2A);
const eng::Color kGreen = eng::Color::FromHex(0x2BB673);
const eng::Color kGold = eng::Color::FromHex(0xFFC53A);
const eng::Color kInk = eng::Color::FromHex(0x243447);
// Indexed by the tip number, so the car's colour changes together with the tip. A new tip needs a
// colour here as well as its text.
const eng::Color kCarColors[kTipCount] = {
    eng::Color::FromHex(0xE8453C), eng::Color::FromHex(0x2E86DE), eng::Color::FromHex(0xF39C12),
    eng::Color::FromHex(0x8E44AD), eng::Color::FromHex(0x16A085), eng::Color::FromHex(0xD35400),
};

// A handle and not a pointer, so that Ensure notices when the card has been destroyed and makes
// another.
eng::Handle<SponsorCard>& CardHandle() {
    static eng::Handle<SponsorCard> card;
    return card;
}

// Lives outside the card, so the tips continue in turn even if the card is rebuilt.
int& NextTip() {
    static int next = 0;
    return next;
}

// A side view of a small car on a hill: body, cabin, windows, two wheels.
void BuildPicture(eng::Transform* card, SponsorCard& sponsor) {
    using game::ads::AddImage;
    const eng::SpriteRef rounded = game::ads::RoundedSprite(32);
    eng::Image* sky = AddImage(card, "Picture", kPictureSize, {0.f, kPictureY},
                               eng::Color::FromHex(0xBFE7FF), rounded);
    sky->raycastTarget = false;
    eng::Transform* picture = sky->transform();
    AddImage(picture, "Sun", {110.f, 110.f}, {290.f, 120.f}, eng::Color::FromHex(0xFFE08A),
             game::ads::CircleSprite());
    // Hills stay inside the picture (images are not clipped): their feet hide under the ground.
    AddImage(picture, "HillLeft", {240.f, 240.f}, {-240.f, -80.f}, eng::Color::FromHex(0x8FD18B),
             game::ads::CircleSprite());
    AddImage(picture, "HillRight", {200.f, 200.f}, {200.f, -100.f}, eng::Color::FromHex(0xA5DCA0),
             game::ads::CircleSprite());
    // Covers -210 to -90 and is added after the hills, which reach down to -200, so it hides their
    // lower parts.
    AddImage(picture, "Ground", {kPictureSize.x, 120.f}, {0.f, -150.f},
             eng::Color::FromHex(0x4CAF50), rounded);
    AddImage(picture, "Road", {kPictureSize.x - 40.f, 26.f}, {0.f, -100.f},
             eng::Color::FromHex(0x6D5A4B), rounded);

    constexpr eng::Vec2 kCar{0.f, -20.f};
    // Body and cabin are stored on the sponsor because Show recolours them; the other parts keep
    // their colours and need no reference.
    sponsor.carCabin = AddImage(picture, "CarCabin", {200.f, 100.f}, kCar + eng::Vec2(-10.f, 60.f),
                                kCarColors[0], game::ads::RoundedSprite(30));
    AddImage(picture, "CarWindow", {150.f, 56.f}, kCar + eng::Vec2(-10.f, 66.f),
             eng::Color::FromHex(0xDDF3FF), game::ads::RoundedSprite(18));
    sponsor.carBody = AddImage(picture, "CarBody", {380.f, 100.f}, kCar, kCarColors[0],
                               game::ads::RoundedSprite(36));
    // Added after the body so that the wheels lie over its lower edge.
    for (float x : {-115.f, 115.f}) {
        AddImage(picture, "Wheel", {120.f, 120.f}, kCar + eng::Vec2(x, -50.f),
                 eng::Color::FromHex(0x22262B), game::ads::CircleSprite());
        AddImage(picture, "Hub", {50.f, 50.f}, kCar + eng::Vec2(x, -50.f),
                 eng::Color::FromHex(0xC9D1D9), game::ads::CircleSprite());
    }
}

}  // namespace

// Tries the remembered card, then one already in the scene, and builds as a last resort, which
// keeps a second card from appearing.
SponsorCard* SponsorCard::Ensure() {
    eng::Handle<SponsorCard>& handle = CardHandle();
    if (SponsorCard* card = handle.get()) return card;
    SponsorCard* card = eng::SceneManager::FindObjectOfType<SponsorCard>(true);
    if (!card) card = BuildSponsorCard();
    handle = card;
    return card;
}

bool SponsorCard::isShowing() const {
    return gameObject()->activeSelf();
}

float SponsorCard::remaining() const {
    // Clamped because the elapsed time runs past the duration while a rewarded card is held open
    // at its end.
    return std::max(0.f, m_seconds - m_elapsed);
}

void SponsorCard::Show(const std::string& adName, float seconds, bool closeEarly, bool rewarded,
                       Finished onFinished) {
    // The refusal is queued and not sent from here, so a caller does not get its callback while
    // still inside its own Show call. Update or Finish delivers it, whichever comes first.
    if (isShowing()) {
        eng::LogInfo("Sponsor card: \"" + m_adName + "\" is showing; \"" + adName +
                     "\" is answered as not watched");
        m_deferred.push_back({adName, std::move(onFinished)});
        return;
    }
    m_adName = adName;
    m_onFinished = std::move(onFinished);
    m_seconds = std::max(0.f, seconds);
    m_elapsed = 0.f;
    m_closeEarly = closeEarly;
    m_rewarded = rewarded;
    // No countdown value can be -1, so the ShowTime call below writes the number even if it equals
    // the one left from the last card.
    m_shownSeconds = -1;
    // Counts 0 to 5 and starts again: the seventh card has counter 6, and 6 % 6 gives tip 0.
    m_tip = NextTip()++ % kTipCount;
    if (eng::Text* tip = tipText.get())
        tip->text = Strings::Get("ads.tip." + std::to_string(m_tip));
    if (eng::Text* footer = footerText.get())
        footer->text = Strings::Get(m_rewarded ? "ads.sponsor.reward" : "ads.sponsor.plain");
    if (eng::Image* body = carBody.get()) body->color = kCarColors[m_tip];
    if (eng::Image* cabin = carCabin.get()) cabin->color = kCarColors[m_tip];
    ShowTime();
    eng::Handle<SponsorCard> self(this);
    // Keeps the handler that was in place, for example that of a popup under the card, for Finish
    // to put back.
    m_backKeyBefore = std::exchange(BackKey::handler, [self] {
        if (SponsorCard* card = self.get()) card->Close();
    });
    gameObject()->SetActive(true);
    eng::LogInfo(eng::Format("Sponsor card \"{0}\" for {1} s", adName, m_seconds));
}

void SponsorCard::ShowTime() {
    // Rounds up so that a started second still counts: with 2.1 s left the card shows 3, and 0
    // appears when the time is really over.
    const int left = static_cast<int>(std::ceil(remaining()));
    if (left != m_shownSeconds) {
        m_shownSeconds = left;
        if (eng::Text* countdown = countdownText.get()) countdown->text = std::to_string(left);
    }
    // A duration of zero would divide by zero, so the bar is simply full then.
    if (eng::Image* fill = progressFill.get())
        fill->SetFillAmount(m_seconds > 0.f ? m_elapsed / m_seconds : 1.f);
}

void SponsorCard::Update() {
    // The list is emptied before the callbacks run, so one that calls Show again adds to a fresh
    // list and not to the one being walked.
    for (Deferred& deferred : std::exchange(m_deferred, {}))
        Answer(deferred.adName, false, deferred.to);
    // Taken before the time advances, so the end of the countdown is handled in one frame and not
    // again during the hold.
    const bool wasRunning = m_elapsed < m_seconds;
    // Unscaled time keeps the countdown going while the game is paused with a time scale of 0.
    m_elapsed += eng::Time::unscaledDeltaTime();
    // A card asked to close early goes away at half its time and counts as not watched: one of 3 s
    // closes at 1.5 s.
    if (m_closeEarly && m_elapsed >= m_seconds * 0.5f) {
        Finish(false);
        return;
    }
    if (wasRunning && m_elapsed >= m_seconds) {
        if (eng::Text* footer = footerText.get())
            footer->text = Strings::Get("ads.sponsor.rewarded");
        // A plain card closes as soon as its time is up. A rewarded one stays for kHoldAfterEnd
        // with the new footer text, so the player can read it.
        if (!m_rewarded) {
            Finish(true);
            return;
        }
    }
    ShowTime();
    if (m_elapsed >= m_seconds + kHoldAfterEnd) Finish(true);
}

void SponsorCard::Close() {
    // The clock decides the answer. Closing a 3 s card at 2.9 s counts as not watched, while
    // closing it at 3.2 s, during the hold, counts as watched.
    Finish(m_elapsed >= m_seconds);
}

void SponsorCard::Finish(bool watched) {
    // Lets one showing give one answer, even if the close button and the back key both arrive.
    if (!isShowing()) return;
    // Done before the answers go out, so isShowing is already false when the first callback runs.
    gameObject()->SetActive(false);
    BackKey::handler = std::move(m_backKeyBefore);
    // A moved-from std::function is left in an unspecified state, so it is cleared explicitly.
    m_backKeyBefore = nullptr;
    eng::LogInfo(eng::Format("Sponsor card \"{0}\" closed after {1} s, {2}", m_adName, m_elapsed,
                             watched ? "watched" : "not watched"));
    // Moved into a local before any callback runs, because a callback that calls Show stores a new
    // one in the member.
    Finished to = std::move(m_onFinished);
    m_onFinished = nullptr;
    for (Deferred& deferred : std::exchange(m_deferred, {}))
        Answer(deferred.adName, false, deferred.to);
    Answer(m_adName, watched, to);
}

// An empty callback is skipped, so a caller with no interest in the result may pass none.
void SponsorCard::Answer(const std::string& adName, bool watched, const Finished& to) {
    if (to) to(adName, watched);
}

SponsorCard* BuildSponsorCard() {
    using namespace game::ads;
    eng::GameObject* root = eng::CreateUiObject("SponsorCard", nullptr);
    eng::SceneManager::DontDestroyOnLoad(root);
    auto* canvas = root->AddComponent<eng::Canvas>();
    canvas->screenMatchMode = eng::ScreenMatchMode::Expand;
    canvas->sortingOrder = SponsorCard::kSortingOrder;
    eng::Transform* top = root->transform();

    // The backdrop catches every press under the card.
    eng::GameObject* backdrop = eng::CreateUiObject("Backdrop", top);
    eng::EnsureRectTransform(*backdrop)->SetStretchFull();
    backdrop->AddComponent<eng::Image>()->color =
        eng::Color(kBackdrop.r, kBackdrop.g, kBackdrop.b, 0.96f);

    // Top bar: the advertisement tag on the left, countdown and close on the right.
    eng::GameObject* bar = eng::CreateUiObject("TopBar", top);
    eng::RectTransform* barRect = eng::EnsureRectTransform(*bar);
    // Anchored to both top corners with its pivot on the top edge: a width delta of 0 then means
    // full width, and the bar hangs 180 down from the top.
    barRect->SetAnchors({0.f, 1.f}, {1.f, 1.f});
    barRect->SetPivot({0.5f, 1.f});
    barRect->SetSizeDelta({0.f, 180.f});
    barRect->SetAnchoredPosition({0.f, 0.f});
    // Offsets count from the bar's centre. The tag covers -490 to -350, the countdown 182 to 278
    // and the close button 295 to 485, all inside the reference half width of 540.
    eng::Image* tag = AddImage(bar->transform(), "AdTag", {140.f, 64.f}, {-420.f, -20.f},
                               eng::Color(1.f, 1.f, 1.f, 0.22f), RoundedSprite(32));
    tag->raycastTarget = false;
    AddText(tag->transform(), "Label", {140.f, 64.f}, {0.f, 0.f}, Strings::Get("ads.sponsor.tag"),
            34, eng::Color::White());

    eng::Image* timer = AddImage(bar->transform(), "Countdown", {96.f, 96.f}, {230.f, -20.f}, kGold,
                                 CircleSprite());
    timer->raycastTarget = false;
    // The "3" is a placeholder that Show replaces through ShowTime.
    eng::Text* countdown = AddText(timer->transform(), "Seconds", {96.f, 96.f}, {0.f, 0.f}, "3", 52,
                                   kInk, eng::TextAnchor::MiddleCenter, true);

    eng::Image* closeImage =
        AddImage(bar->transform(), "CloseButton", {190.f, 96.f}, {390.f, -20.f},
                 eng::Color(1.f, 1.f, 1.f, 0.92f), RoundedSprite(48));
    AddText(closeImage->transform(), "Label", {190.f, 96.f}, {0.f, 0.f},
            Strings::Get("ads.sponsor.close"), 44, kInk, eng::TextAnchor::MiddleCenter, true);
    auto* close = closeImage->gameObject()->AddComponent<eng::Button>();
    close->targetGraphic = closeImage;

    // The card: a green header with the title, the picture, the tip, the progress.
    eng::Image* card = AddCard(top, "Card", kCardSize, kCardPos, eng::Color::White(), kCardRadius);
    card->raycastTarget = false;
    eng::Transform* cardT = card->transform();
    // Gives 590 - 100 = 490, so the header covers 390 to 590. The foot strip below covers 390 to
    // 490 and squares the header's lower rounded corners.
    const float headerY = kCardSize.y * 0.5f - kHeaderHeight * 0.5f;
    AddImage(cardT, "Header", {kCardSize.x, kHeaderHeight}, {0.f, headerY}, kGreen,
             RoundedSprite(kCardRadius))
        ->raycastTarget = false;
    AddImage(cardT, "HeaderFoot", {kCardSize.x, kHeaderHeight * 0.5f},
             {0.f, headerY - kHeaderHeight * 0.25f}, kGreen)
        ->raycastTarget = false;
    AddText(cardT, "Title", {kCardSize.x - 80.f, kHeaderHeight}, {0.f, headerY},
            Strings::Get("ads.sponsor.title"), 72, eng::Color::White(),
            eng::TextAnchor::MiddleCenter, true);

    // Added before the picture is built, because BuildPicture stores the car's parts in it.
    SponsorCard* sponsor = root->AddComponent<SponsorCard>();
    BuildPicture(cardT, *sponsor);

    eng::Text* tip = AddText(cardT, "Tip", kTipSize, {0.f, kTipY}, "", 50, kInk);
    tip->lineSpacing = 1.15f;

    AddImage(cardT, "ProgressBack", kBarSize, {0.f, kBarY}, eng::Color::FromHex(0xE3E8EE),
             RoundedSprite(16))
        ->raycastTarget = false;
    // The fill is 8 smaller than its track both ways, which leaves a rim of 4 on each side.
    eng::Image* fill =
        AddImage(cardT, "ProgressFill", kBarSize - eng::Vec2(8.f), {0.f, kBarY}, kGold);
    // The filled type makes SetFillAmount uncover the bar from the left instead of resizing it.
    fill->type = eng::Image::Type::Filled;
    fill->fillMethod = eng::Image::FillMethod::Horizontal;
    fill->fillOrigin = eng::Image::kOriginLeft;
    fill->raycastTarget = false;
    fill->SetFillAmount(0.f);
    eng::Text* footer = AddText(cardT, "Footer", {kCardSize.x - 80.f, 70.f}, {0.f, kFooterY}, "",
                                42, kGreen, eng::TextAnchor::MiddleCenter, true);

    // Placed from the card's bottom edge: -20 - 590 is -610, and 80 further down puts the line at
    // -690, clear of the card.
    AddText(top, "Brand", {900.f, 60.f}, {0.f, kCardPos.y - kCardSize.y * 0.5f - 80.f},
            Strings::Get("ads.sponsor.brand"), 36, eng::Color(1.f, 1.f, 1.f, 0.6f));

    sponsor->countdownText = countdown;
    sponsor->tipText = tip;
    sponsor->footerText = footer;
    sponsor->progressFill = fill;
    sponsor->closeButton = close;
    // The bare pointer is enough here because the button and the card component sit under the same
    // root.
    sponsor->m_closeClick = close->onClick.Add([sponsor] { sponsor->Close(); });
    // Hidden is the resting state. Left active, the card would count as showing, and the first
    // Show would be queued as not watched.
    root->SetActive(false);
    return sponsor;
}

}  // namespace game
