/*
 * Builds the desktop popups for quitting, legal texts and more games in code, and routes the
 * publisher's page requests to them. BuildPublisherPages assembles them under an inactive root,
 * hands them to the manager and then activates the root, which lets Awake run with the popups in
 * place. After that the hooks in DesktopPublisherPages open popups through the manager, and its
 * opened and closed handlers take and release the shared back key. Hooks and key handler hold
 * object handles, so a call that comes after the manager is gone does nothing.
 */
#include "ads/publisher_pages.h"

#include "ads/desktop_publisher.h"
#include "ads/internal/ad_shapes.h"
#include "ads/native_ad_manger.h"
#include "engine/core/application.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/core/time.h"
#include "engine/widgets/canvas.h"
#include "engine/widgets/image.h"
#include "engine/widgets/rect_transform.h"
#include "engine/widgets/text.h"
#include "ui/framework/back_key.h"
#include "ui/framework/push_button.h"
#include "ui/framework/strings.h"

namespace game {
namespace {

// Layout on the 1080×1920 portrait reference.
constexpr int kCardRadius = 44;
constexpr eng::Vec2 kDialogSize{900.f, 720.f};
constexpr eng::Vec2 kPageSize{940.f, 1120.f};
constexpr eng::Vec2 kButtonSize{360.f, 140.f};
constexpr float kTitleHeight = 180.f;

const eng::Color kVeil{0.02f, 0.05f, 0.1f, 0.72f};
const eng::Color kInk = eng::Color::FromHex(0x243447);
const eng::Color kGreen = eng::Color::FromHex(0x2BB673);
const eng::Color kRed = eng::Color::FromHex(0xE8453C);
const eng::Color kBlue = eng::Color::FromHex(0x2E86DE);
const eng::Color kGrey = eng::Color::FromHex(0xE3E8EE);

// A popup's root: a veil that catches presses and a white card with a coloured title band.
struct PopupFrame {
    eng::GameObject* root = nullptr;
    eng::Transform* card = nullptr;
};

// The root and veil stretch over the whole parent while the card keeps its fixed size in the
// centre. Callers put their contents under `card` and their popup component on `root`, so hiding
// the popup hides the veil with it. Pass `titleOut` when the title has to change later.
PopupFrame Frame(eng::Transform* parent, const char* name, eng::Vec2 size, eng::Color band,
                 const std::string& title, eng::Text** titleOut = nullptr) {
    PopupFrame frame;
    frame.root = eng::CreateUiObject(name, parent);
    eng::EnsureRectTransform(*frame.root)->SetStretchFull();
    eng::GameObject* veil = eng::CreateUiObject("Veil", frame.root->transform());
    eng::EnsureRectTransform(*veil)->SetStretchFull();
    veil->AddComponent<eng::Image>()->color = kVeil;
    eng::Image* card = ads::AddCard(frame.root->transform(), "Card", size, {0.f, 0.f},
                                    eng::Color::White(), kCardRadius);
    frame.card = card->transform();
    // Positions count from the card's centre. For a card 720 high this gives 360 - 90 = 270, so
    // the band covers 180 to 360 and ends flush with the top edge.
    const float bandY = size.y * 0.5f - kTitleHeight * 0.5f;
    ads::AddImage(frame.card, "TitleBand", {size.x, kTitleHeight}, {0.f, bandY}, band,
                  ads::RoundedSprite(kCardRadius))
        ->raycastTarget = false;
    // The band's sprite is rounded at all four corners. This plain strip covers its lower half
    // (180 to 270 in the same example) and squares off the bottom corners where the band meets the
    // white card.
    ads::AddImage(frame.card, "TitleBandFoot", {size.x, kTitleHeight * 0.5f},
                  {0.f, bandY - kTitleHeight * 0.25f}, band)
        ->raycastTarget = false;
    eng::Text* text =
        ads::AddText(frame.card, "Title", {size.x - 60.f, kTitleHeight}, {0.f, bandY}, title, 68,
                     eng::Color::White(), eng::TextAnchor::MiddleCenter, true);
    if (titleOut) *titleOut = text;
    return frame;
}

// The shadow is a sibling made before the face, not a child of it, so it lies behind the face and
// is no part of the element given to the click animation. It is 36 larger than the face and 8
// lower, and takes no presses.
PushButton* Button(eng::Transform* parent, const char* name, eng::Vec2 pos, eng::Color color,
                   const std::string& label, eng::Color labelColor = eng::Color::White()) {
    ads::AddImage(parent, std::string(name) + "Shadow", kButtonSize + eng::Vec2(36.f),
                  pos + eng::Vec2(0.f, -8.f), eng::Color(0.f, 0.f, 0.f, 0.25f),
                  ads::ShadowSprite(40, 18))
        ->raycastTarget = false;
    eng::Image* image =
        ads::AddImage(parent, name, kButtonSize, pos, color, ads::RoundedSprite(40));
    eng::Text* text = ads::AddText(image->transform(), "Label", kButtonSize, {0.f, 0.f}, label, 56,
                                   labelColor, eng::TextAnchor::MiddleCenter, true);
    auto* button = image->gameObject()->AddComponent<PushButton>();
    button->targetGraphic = image;
    button->SetAnimatedElement(image->transform());
    button->SetBounceOnClick(true);
    button->AddText(text);
    return button;
}

// Sets no close button on the popup: both buttons go through the ad scheduler instead. The
// scheduler is looked up at the click, so the panel can be built before one exists, and a click
// without one does nothing.
ExitPanel* BuildExitPanel(eng::Transform* parent) {
    PopupFrame frame =
        Frame(parent, "ExitPanel", kDialogSize, kRed, Strings::Get("ads.exit.title"));
    ads::AddText(frame.card, "Message", {kDialogSize.x - 120.f, 220.f}, {0.f, 60.f},
                 Strings::Get("ads.exit.message"), 54, kInk);
    PushButton* cancel = Button(frame.card, "CancelButton", {-200.f, -220.f}, kGreen,
                                Strings::Get("ads.exit.cancel"));
    PushButton* sure = Button(frame.card, "SureButton", {200.f, -220.f}, kGrey,
                              Strings::Get("ads.exit.sure"), kInk);
    ExitPanel* panel = frame.root->AddComponent<ExitPanel>();
    panel->sureButton = sure;
    panel->cancelButton = cancel;
    // Scene data: quitting goes through the ad scheduler, playing on restores the time scale.
    sure->onClick.Add([] {
        if (NativeAdManger* ads = NativeAdManger::Instance()) ads->OnCloseGame();
    });
    cancel->onClick.Add([] {
        if (NativeAdManger* ads = NativeAdManger::Instance()) ads->OnCloseExit();
    });
    return panel;
}

// One popup serves both legal texts, so title and body start empty and ShowPage fills them. The
// body covers -300 to 360, between the close button's top at -360 and the title band's foot at
// 380; a change to one of these sizes affects the others.
LegalPagePopup* BuildLegalPage(eng::Transform* parent) {
    eng::Text* title = nullptr;
    PopupFrame frame = Frame(parent, "LegalPagePopup", kPageSize, kBlue, "", &title);
    eng::Text* body = ads::AddText(frame.card, "Body", {kPageSize.x - 120.f, 660.f}, {0.f, 30.f},
                                   "", 40, kInk, eng::TextAnchor::UpperLeft);
    body->lineSpacing = 1.2f;
    PushButton* close = Button(frame.card, "CloseButton", {0.f, -kPageSize.y * 0.5f + 130.f},
                               kGreen, Strings::Get("ads.page.close"));
    LegalPagePopup* popup = frame.root->AddComponent<LegalPagePopup>();
    popup->title = title;
    popup->body = body;
    popup->SetCloseButton(close);
    return popup;
}

MoreGamesPopup* BuildMoreGames(eng::Transform* parent) {
    PopupFrame frame = Frame(parent, "MoreGamesPopup", kDialogSize + eng::Vec2(0.f, 160.f), kBlue,
                             Strings::Get("ads.more.title"));
    // Must equal the height passed to Frame above, since the close button is placed from the
    // card's bottom edge: with 880 it sits at -440 + 130 = -310.
    const float h = kDialogSize.y + 160.f;
    ads::AddText(frame.card, "Message", {kDialogSize.x - 120.f, 300.f}, {0.f, 70.f},
                 Strings::Get("ads.more.message"), 48, kInk);
    PushButton* close = Button(frame.card, "CloseButton", {0.f, -h * 0.5f + 130.f}, kGreen,
                               Strings::Get("ads.page.close"));
    MoreGamesPopup* popup = frame.root->AddComponent<MoreGamesPopup>();
    popup->SetCloseButton(close);
    return popup;
}

}  // namespace

void PublisherPagesUI::Awake() {
    AUIManager::Awake();
    // Kept for the run, like the ad scheduler (moved once awake: the first
    // scene is built asleep).
    eng::SceneManager::DontDestroyOnLoad(gameObject());
    // Base handlers run first, so activePopup() is already up to date here.
    m_opened = AUIPopup::onPopupOpened.Add([this](AUIPopup* popup) {
        if (popup && popup == activePopup()) TakeBackKey(true);
    });
    // Releases the key once no popup of this manager is active, so closing one while another is
    // still active keeps it.
    m_closed = AUIPopup::onPopupClosed.Add([this](AUIPopup*) {
        if (!activePopup()) TakeBackKey(false);
    });
}

void PublisherPagesUI::OnDestroy() {
    // Comes first so that the shared handler does not stay installed after the manager that put it
    // there.
    TakeBackKey(false);
    m_opened.Disconnect();
    m_closed.Disconnect();
    AUIManager::OnDestroy();
}

// The flag makes repeated calls harmless: taking twice installs one handler, and releasing without
// holding leaves a handler set by someone else alone.
void PublisherPagesUI::TakeBackKey(bool take) {
    if (take == m_holdsBackKey) return;
    m_holdsBackKey = take;
    if (take) {
        eng::Handle<PublisherPagesUI> self(this);
        BackKey::handler = [self] {
            // Checks for an active popup again at the key press, since the popup may have gone
            // after the handler was installed.
            if (PublisherPagesUI* pages = self.get(); pages && pages->activePopup())
                pages->Back(false);
        };
    } else {
        BackKey::handler = nullptr;
    }
}

void ExitPanel::SureClick() {
    eng::Application::Quit();
}

void ExitPanel::CancleClick() {
    gameObject()->SetActive(false);
}

void ExitPanel::OnClose() {
    AClosablePopup::OnClose();
    // Sets normal speed outright and not the scale from before the dialog opened. Without this
    // line the game would stay paused after the back key closes the dialog.
    eng::Time::SetTimeScale(1.f);
}

// Writes both texts on every call, so it has to follow each opening; otherwise the popup would
// still show the page from last time.
void LegalPagePopup::ShowPage(Page page) {
    m_page = page;
    const bool privacy = page == Page::PrivacyPolicy;
    if (eng::Text* t = title.get())
        t->text = Strings::Get(privacy ? "ads.privacy.title" : "ads.agreement.title");
    if (eng::Text* b = body.get())
        b->text = Strings::Get(privacy ? "ads.privacy.body" : "ads.agreement.body");
}

PublisherPagesUI* BuildPublisherPages(NativeAdManger* owner) {
    eng::GameObject* root = eng::CreateUiObject("PublisherPages", nullptr);
    root->SetActive(false);  // the pages are handed over before the manager wakes
    auto* canvas = root->AddComponent<eng::Canvas>();
    canvas->screenMatchMode = eng::ScreenMatchMode::Expand;
    canvas->sortingOrder = PublisherPagesUI::kSortingOrder;
    PublisherPagesUI* ui = root->AddComponent<PublisherPagesUI>();
    ExitPanel* exit = BuildExitPanel(root->transform());
    LegalPagePopup* legal = BuildLegalPage(root->transform());
    MoreGamesPopup* more = BuildMoreGames(root->transform());
    ui->AddPopup(exit);
    ui->AddPopup(legal);
    ui->AddPopup(more);
    root->SetActive(true);

    eng::Handle<PublisherPagesUI> pages(ui);
    auto openLegal = [pages](LegalPagePopup::Page page) {
        // The opened page is used without a null check, so the legal page has to stay among the
        // popups added above.
        if (PublisherPagesUI* p = pages.get()) p->OpenPopup<LegalPagePopup>()->ShowPage(page);
    };
    DesktopPublisherPages::openPrivacyPolicy = [openLegal] {
        openLegal(LegalPagePopup::Page::PrivacyPolicy);
    };
    DesktopPublisherPages::openUserAgreement = [openLegal] {
        openLegal(LegalPagePopup::Page::UserAgreement);
    };
    DesktopPublisherPages::openMoreGame = [pages] {
        if (PublisherPagesUI* p = pages.get()) p->OpenPopup<MoreGamesPopup>();
    };
    // The desktop has no dialog of the publisher's own: the game's exit dialog serves.
    DesktopPublisherPages::openExitGame = [pages] {
        if (PublisherPagesUI* p = pages.get()) p->OpenPopup<ExitPanel>();
    };
    // A null owner is allowed: the pages and hooks work the same, but no scheduler receives the
    // exit dialog.
    if (owner) owner->exitPanel = exit->gameObject();
    return ui;
}

}  // namespace game
