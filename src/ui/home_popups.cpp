/*
 * Builds the home page's small dialogs from code and runs the open and close cycle of the unlock
 * dialogs. A builder lays a dimmer and a card under a new root, fills the card, then adds the
 * popup component and hands it the widgets. An unlock dialog pops its card in when enabled; the OK
 * click raises the blocker and shrinks the card, and the end of that tween raises the event the
 * owner listens to. The blocker doubles as the "closing" flag, so it must be hidden again on the
 * next opening.
 */
#include "ui/home_popups.h"

#include "app/application_manager.h"
#include "engine/core/game_object.h"
#include "engine/widgets/image.h"
#include "engine/widgets/rect_transform.h"
#include "ui/framework/strings.h"
#include "ui/look/look.h"
#include "ui/ui_burst.h"

namespace game {

// The base class handles the accept before the application is asked to quit.
void LeaveGamePopup::OnAcceptButtonPressed() {
    AConfirmPopup::OnAcceptButtonPressed();
    ApplicationManager::Quit();
}

// --- unlock dialogs -----------------------------------------------------------------------

void AUnlockPopup::SetParts(const Parts& parts) {
    m_blockClickGO = parts.blockClick;
    m_openPS = parts.openBurst;
    m_okBtn = parts.okButton;
    m_card = parts.card;
}

// A dialog without a blocker counts as clickable, so it can still be closed.
bool AUnlockPopup::CanClick() const {
    const eng::GameObject* blocker = m_blockClickGO.get();
    return !blocker || !blocker->activeSelf();
}

void AUnlockPopup::Awake() {
    AClosablePopup::Awake();
    // The OK button is looked up once, here, so SetParts has to run before Awake. The handler
    // holds a bare this, which is why OnDestroy disconnects it.
    if (PushButton* ok = m_okBtn.get()) m_okClick = ok->onClick.Add([this] { OnClickOkBtn(); });
}

void AUnlockPopup::OnDestroy() {
    m_okClick.Disconnect();
    m_closeTween.Kill();
    AClosablePopup::OnDestroy();
}

// The card starts at 0.6 because the last close left it at scale 0; OutBack carries it a little
// past full size before it settles at 1.
void AUnlockPopup::OnEnable() {
    AClosablePopup::OnEnable();
    if (eng::Transform* card = m_card.get()) {
        card->SetLocalScale(eng::Vec3(0.6f));
        eng::Tween::Scale(card, 1.f, 0.35f).SetEase(eng::Ease::OutBack).SetLink(this);
    }
    if (UiBurst* burst = m_openPS.get()) {
        burst->Stop();
        burst->Play();
    }
    // A close leaves the blocker shown. Without this reset a reopened dialog would ignore its OK
    // button.
    if (eng::GameObject* blocker = m_blockClickGO.get()) blocker->SetActive(false);
}

void AUnlockPopup::OnDisable() {
    // A dialog hidden in the middle of its close drops the tween, whose completion callback would
    // otherwise act on a hidden dialog.
    m_closeTween.Kill();
    if (UiBurst* burst = m_openPS.get()) burst->Stop();
    AClosablePopup::OnDisable();
}

// The first call shows the blocker, so a second OK click during the 0.3 s animation stops at
// CanClick and cannot restart it or raise the event twice.
void AUnlockPopup::LaunchClosePopUp() {
    if (!CanClick()) return;
    if (eng::GameObject* blocker = m_blockClickGO.get()) blocker->SetActive(true);
    eng::Transform* card = m_card.get();
    // With no card there is nothing to animate, so the event is raised at once and the owner is
    // not left waiting.
    if (!card) {
        OnCloseAE();
        return;
    }
    m_closeTween.Kill();
    m_closeTween = eng::Tween::Scale(card, 0.f, kCloseDuration)
                       .SetEase(eng::Ease::InBack)
                       .SetLink(this)
                       .OnComplete([this] { OnCloseAE(); });
}

// Nothing is hidden here: the dialog stays active with its blocker up until a listener closes it.
void AUnlockPopup::OnCloseAE() {
    onClosePopupAction.Raise();
}

// --- layouts --------------------------------------------------------------------------------

namespace {

/// A full-screen dimmer that catches every touch, and the centred card.
eng::GameObject* PopupFrame(eng::GameObject* root, eng::Vec2 cardSize) {
    eng::EnsureRectTransform(*root)->SetStretchFull();
    eng::GameObject* dim = eng::CreateUiObject(root->name + "Dim", root->transform());
    eng::EnsureRectTransform(*dim)->SetStretchFull();
    dim->AddComponent<eng::Image>()->color = eng::Color{0.02f, 0.04f, 0.1f, 0.62f};
    // The card sits 40 units above the centre of the screen.
    eng::GameObject* card =
        look::Element(root->name + "Card", root->transform(), {0.5f, 0.5f}, cardSize, {0.f, 40.f});
    look::CardBackground(card, look::kWhite);
    return card;
}

/// A transparent cover over the whole popup that swallows clicks while shown.
eng::GameObject* ClickBlocker(eng::GameObject* root) {
    eng::GameObject* blocker = eng::CreateUiObject(root->name + "BlockClick", root->transform());
    eng::EnsureRectTransform(*blocker)->SetStretchFull();
    blocker->AddComponent<eng::Image>()->color = eng::Color{0.f, 0.f, 0.f, 0.f};
    // Must start hidden, because CanClick reads this flag and a shown blocker would make the
    // dialog refuse its first click.
    blocker->SetActive(false);
    return blocker;
}

// Shared layout of the unlock dialogs; T must accept the Parts of AUnlockPopup. The name prefixes
// the child objects, which keeps the two dialogs' objects apart, and the strings are looked up
// once, at build time.
template <class T>
T* BuildUnlockPopup(eng::Transform* parent, const std::string& name, look::Icon icon,
                    eng::Color accent, const std::string& titleKey, const std::string& messageKey) {
    using namespace look;
    eng::GameObject* root = eng::CreateUiObject(name, parent);
    eng::GameObject* card = PopupFrame(root, {860.f, 900.f});

    eng::GameObject* ribbon =
        Element(name + "Ribbon", card->transform(), {0.5f, 1.f}, {720.f, 150.f}, {0.f, 60.f});
    CardBackground(ribbon, accent, 50.f);
    eng::Text* title = ShadowedLabel(ribbon, Strings::Get(titleKey), 70, kWhite);
    title->gameObject()->name = name + "Title";

    eng::GameObject* iconDisc =
        Element(name + "IconDisc", card->transform(), {0.5f, 1.f}, {300.f, 300.f}, {0.f, -140.f});
    // A corner radius of half the side, 150 of 300, turns the square into a disc.
    CardBackground(iconDisc, accent, 150.f);
    eng::GameObject* iconBox =
        Element(name + "Icon", iconDisc->transform(), {0.5f, 0.5f}, {230.f, 230.f}, {0.f, 0.f});
    IconImage(iconBox, icon);
    eng::GameObject* burstBox =
        Element(name + "Burst", iconBox->transform(), {0.5f, 0.5f}, {10.f, 10.f}, {0.f, 0.f});
    UiBurst* burst = burstBox->AddComponent<UiBurst>();
    burst->sprite = IconSprite(Icon::Crown);
    burst->emitInterval = 0.04f;

    eng::GameObject* message =
        Element(name + "Message", card->transform(), {0.5f, 1.f}, {760.f, 170.f}, {0.f, -470.f});
    // Two lines when a language needs them.
    Label(message, Strings::Get(messageKey), 48, kInk, false)->horizontalOverflow =
        eng::HorizontalWrapMode::Wrap;

    PushButton* ok = ActionButton(name + "OkButton", card->transform(), {0.5f, 0.f}, {520.f, 160.f},
                                  {0.f, 70.f}, kGo, Strings::Get("common.ok"), 62);
    ok->SetBouncing(true);

    // Created after the card, so that it comes later among the root's children and lies over the
    // OK button.
    eng::GameObject* blocker = ClickBlocker(root);
    T* popup = root->AddComponent<T>();
    // Parts is filled by position: blockClick, openBurst, okButton, card. A change in the order of
    // its fields must be followed here.
    popup->SetParts({blocker, burst, ok, card->transform()});
    return popup;
}

}  // namespace

LeaveGamePopup* BuildLeaveGamePopup(eng::Transform* parent) {
    using namespace look;
    eng::GameObject* root = eng::CreateUiObject("LeaveGamePopup", parent);
    eng::GameObject* card = PopupFrame(root, {860.f, 620.f});
    eng::GameObject* title =
        Element("LeaveTitle", card->transform(), {0.5f, 1.f}, {700.f, 120.f}, {0.f, -50.f});
    Label(title, Strings::Get("leave.title"), 68, kInk, true);
    eng::GameObject* message =
        Element("LeaveMessage", card->transform(), {0.5f, 1.f}, {760.f, 120.f}, {0.f, -190.f});
    Label(message, Strings::Get("leave.message"), 50, kInk, false);
    PushButton* yes =
        ActionButton("LeaveAcceptButton", card->transform(), {0.f, 0.f}, {340.f, 150.f},
                     {60.f, 70.f}, kLeave, Strings::Get("common.yes"), 58);
    PushButton* no =
        ActionButton("LeaveDeclineButton", card->transform(), {1.f, 0.f}, {340.f, 150.f},
                     {-60.f, 70.f}, kGo, Strings::Get("common.no"), 58);
    LeaveGamePopup* popup = root->AddComponent<LeaveGamePopup>();
    // Declining closes the popup (and so declines once).
    popup->SetButtons(yes, nullptr);
    popup->SetCloseButton(no);
    return popup;
}

InformationPopup* BuildInformationPopup(eng::Transform* parent) {
    using namespace look;
    eng::GameObject* root = eng::CreateUiObject("InformationPopup", parent);
    eng::GameObject* card = PopupFrame(root, {860.f, 620.f});
    eng::GameObject* title =
        Element("InformationTitle", card->transform(), {0.5f, 1.f}, {700.f, 120.f}, {0.f, -50.f});
    eng::Text* titleText = Label(title, Strings::Get("info.title"), 68, kInk, true);
    eng::GameObject* message = Element("InformationMessage", card->transform(), {0.5f, 1.f},
                                       {760.f, 200.f}, {0.f, -180.f});
    // Left empty at build time, unlike the title, which already has a default text; SetLabels
    // hands both to the popup.
    eng::Text* messageText = Label(message, "", 50, kInk, false);
    PushButton* ok = ActionButton("InformationOkButton", card->transform(), {0.5f, 0.f},
                                  {440.f, 150.f}, {0.f, 70.f}, kGo, Strings::Get("common.ok"), 58);
    InformationPopup* popup = root->AddComponent<InformationPopup>();
    popup->SetLabels(titleText, messageText);
    popup->SetCloseButton(ok);
    return popup;
}

// The garage and tournament dialogs differ just in type, object name, icon, accent colour and
// string keys; layout and behaviour are shared.
UnlockGaragePopup* BuildUnlockGaragePopup(eng::Transform* parent) {
    return BuildUnlockPopup<UnlockGaragePopup>(parent, "UnlockGaragePopup", look::Icon::Garage,
                                               look::kSky, "home.unlock.garage.title",
                                               "home.unlock.garage.message");
}

UnlockTournamentPopup* BuildUnlockTournamentPopup(eng::Transform* parent) {
    return BuildUnlockPopup<UnlockTournamentPopup>(
        parent, "UnlockTournamentPopup", look::Icon::Trophy, look::kGoldDark,
        "home.unlock.tournament.title", "home.unlock.tournament.message");
}

}  // namespace game
