/*
 * Shows the result of a finished level and sends the player on. BuildLevelEndPopup makes the
 * object tree and hands the widgets over through SetParts, Awake wires the two buttons, and Show
 * then fills in one result. The coin count taken in Show is the amount the next button books after
 * a win, so Show must run before a press. Both handlers share m_done, so one opening leads to one
 * way on.
 */
#include "ui/level_end_popup.h"

#include "app/application_manager.h"
#include "engine/audio/audio_source.h"
#include "engine/core/game_object.h"
#include "engine/tween/tween.h"
#include "engine/widgets/alpha_group.h"
#include "engine/widgets/ui_tweens.h"
#include "level/game_manager.h"
#include "level/level.h"
#include "ui/framework/strings.h"
#include "ui/framework/ui_manager.h"
#include "ui/look/look.h"
#include "ui/main_scene_ui.h"
#include "ui/money_top_canvas.h"
#include "vehicle/sound_manager.h"

namespace game {

namespace {
constexpr eng::Vec2 kCardSize{860.f, 780.f};
constexpr eng::Vec2 kButtonSize{560.f, 170.f};
}  // namespace

void LevelEndPopup::SetParts(const Parts& p) {
    m_title = p.title;
    m_coinsText = p.coins;
    m_nextButton = p.nextButton;
    m_retryButton = p.retryButton;
}

// Needs the handles stored by SetParts; a missing button is skipped, so the popup also works with
// only one of them.
void LevelEndPopup::Awake() {
    if (PushButton* next = m_nextButton.get())
        m_next = next->onClick.Add([this] { OnNextButtonPressed(); });
    if (PushButton* retry = m_retryButton.get())
        m_retry = retry->onClick.Add([this] { OnRetryButtonPressed(); });
}

// The handlers capture this, so they are cut before the popup goes away.
void LevelEndPopup::OnDestroy() {
    m_next.Disconnect();
    m_retry.Disconnect();
}

void LevelEndPopup::OnEnable() {
    // Rearms both buttons for a popup that is shown again; otherwise the press that ended the last
    // showing would still block them.
    m_done = false;
    AUIPopup::OnEnable();
    // The card pops in.
    if (transform()->childCount() > 1) {
        // Child 0 is the dimmer and child 1 the card, in the order PopupFrame creates them.
        // Another child put before the card would get the pop instead.
        eng::Transform* card = transform()->GetChild(1);
        card->SetLocalScale(eng::Vec3(0.6f));
        eng::Tween::Scale(card, 1.f, 0.35f).SetEase(eng::Ease::OutBack).SetLink(this);
    }
    if (SoundManager* sound = SoundManager::Instance()) sound->PlaySfx("Pop up");
}

void LevelEndPopup::Show(bool won) {
    m_won = won;
    const GameManager* gm = GameManager::Instance();
    const Level* level = gm ? gm->currentLevel.get() : nullptr;
    // Read once here, so the payout matches the text even if the level changes later. Without a
    // current level the count is 0 and nothing is paid.
    m_coins = level ? level->currencyCount() : 0;
    if (eng::Text* t = m_title.get())
        t->text = Strings::Get(won ? "end.win.title" : "end.lose.title");
    if (eng::Text* t = m_coinsText.get())
        t->text = (won ? "+" : "") + std::to_string(won ? m_coins : 0);
    // Both buttons occupy the same place on the card, so exactly one may be active.
    if (PushButton* next = m_nextButton.get()) next->gameObject()->SetActive(won);
    if (PushButton* retry = m_retryButton.get()) retry->gameObject()->SetActive(!won);
    if (won)
        if (AUIManager* ui = UIManager.get()) ui->ShowTopCanvas<MoneyTopCanvas>();
}

void LevelEndPopup::OnNextButtonPressed() {
    // A second press while the popup is closing would pay the coins again.
    if (m_done) return;
    m_done = true;
    // The check for more than 0 also keeps a negative count from turning into a huge unsigned
    // amount. With 35 coins, a win shows "+35" and books 35; a loss shows "0" and books nothing.
    if (m_won && m_coins > 0) ApplicationManager::AddSoftCurrency(static_cast<uint64_t>(m_coins));
    // With a main scene present, ReturnHome takes over and the method leaves before Close and
    // LoadNextLevel, which serve only when there is none.
    if (MainSceneManager* scene = MainSceneManager::Current()) {
        scene->ReturnHome(true);
        return;
    }
    Close();
    if (GameManager* gm = GameManager::Instance()) gm->LoadNextLevel();
}

void LevelEndPopup::OnRetryButtonPressed() {
    if (m_done) return;
    m_done = true;
    Close();
    if (AUIManager* ui = UIManager.get()) ui->HideTopCanvas<MoneyTopCanvas>();
    if (GameManager* gm = GameManager::Instance()) gm->RestartLevel();
}

// --- layouts --------------------------------------------------------------------------------

namespace {

/// A full-screen dimmer that catches every touch, and the centred card.
eng::GameObject* PopupFrame(eng::GameObject* root, eng::Vec2 cardSize) {
    eng::EnsureRectTransform(*root)->SetStretchFull();
    // Created before the card, so it lies behind it and keeps the child order that
    // LevelEndPopup::OnEnable relies on.
    eng::GameObject* dim = eng::CreateUiObject(root->name + "Dim", root->transform());
    eng::EnsureRectTransform(*dim)->SetStretchFull();
    dim->AddComponent<eng::Image>()->color = eng::Color{0.02f, 0.04f, 0.1f, 0.62f};
    eng::GameObject* card =
        look::Element(root->name + "Card", root->transform(), {0.5f, 0.5f}, cardSize, {0.f, 40.f});
    look::CardBackground(card, look::kWhite);
    return card;
}

}  // namespace

LevelEndPopup* BuildLevelEndPopup(eng::Transform* parent) {
    using namespace look;
    eng::GameObject* root = eng::CreateUiObject("LevelEndPopup", parent);
    eng::GameObject* card = PopupFrame(root, kCardSize);

    eng::GameObject* ribbon =
        Element("ResultRibbon", card->transform(), {0.5f, 1.f}, {700.f, 150.f}, {0.f, 60.f});
    CardBackground(ribbon, kSky, 50.f);
    // Left empty because the text depends on the result; Show sets it.
    eng::Text* title = ShadowedLabel(ribbon, "", 76, kWhite);
    title->gameObject()->name = "ResultTitle";

    eng::GameObject* earned =
        Element("EarnedLabel", card->transform(), {0.5f, 1.f}, {700.f, 80.f}, {0.f, -170.f});
    Label(earned, Strings::Get("end.coins"), 46, kInk, false);
    eng::GameObject* purse =
        Element("Purse", card->transform(), {0.5f, 1.f}, {460.f, 130.f}, {0.f, -270.f});
    CardBackground(purse, eng::Color::FromHex(0xFFF4D6), 65.f, false);
    eng::GameObject* coinIcon =
        Element("PurseIcon", purse->transform(), {0.f, 0.5f}, {110.f, 110.f}, {20.f, 0.f});
    IconImage(coinIcon, Icon::Coin);
    eng::GameObject* value =
        Element("PurseValue", purse->transform(), {1.f, 0.5f}, {300.f, 120.f}, {-40.f, 0.f});
    eng::Text* coins = Label(value, "0", 80, kGoldDark, true, eng::TextAnchor::MiddleRight);
    coins->gameObject()->name = "PurseText";

    const Icon play = Icon::Play;
    const Icon retryIcon = Icon::Retry;
    PushButton* next = ActionButton("NextButton", card->transform(), {0.5f, 0.f}, kButtonSize,
                                    {0.f, 90.f}, kGo, Strings::Get("end.next"), 64, &play);
    next->SetBouncing(true);
    PushButton* retry = ActionButton("RetryButton", card->transform(), {0.5f, 0.f}, kButtonSize,
                                     {0.f, 90.f}, kGo, Strings::Get("end.retry"), 64, &retryIcon);

    LevelEndPopup* popup = root->AddComponent<LevelEndPopup>();
    // Filled by position in the order of Parts: title, coins, next, retry. Swapping two of the
    // same type would still compile.
    popup->SetParts({title, coins, next, retry});
    return popup;
}

}  // namespace game
