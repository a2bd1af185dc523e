#pragma once
// The publisher's pages as the game draws them on the desktop: the exit
// dialog (ExitPanel), the legal pages (privacy policy, user agreement) and
// the more-games page. They are popups of their own small UI manager in the
// persistent scene, made with the first scene, drawn over the game's
// screens and under the sponsor card (an interstitial may cover them). While
// one is shown the back key closes it. The exit dialog pauses the game; its
// buttons call the ad scheduler's OnCloseGame and OnCloseExit.

#include <string>

#include "engine/core/event.h"
#include "engine/core/object.h"
#include "ui/framework/ui_manager.h"
#include "ui/framework/ui_popup.h"

namespace eng {
class Text;
}

namespace game {

class PublisherPagesUI final : public AUIManager {
  public:
    static constexpr int kSortingOrder = 880;  ///< over the screens, under the sponsor card

    void Awake() override;
    void OnDestroy() override;

  private:
    void TakeBackKey(bool take);
    eng::ScopedConnection m_opened;
    eng::ScopedConnection m_closed;
    bool m_holdsBackKey = false;
};

/// The game's own exit dialog: quit, or close it and play on.
class ExitPanel final : public AClosablePopup {
  public:
    /// Quits the game.
    void SureClick();
    /// Hides the dialog without touching the time scale.
    void CancleClick();
    /// Closed by the back key or its close button: the game plays on.
    void OnClose() override;

    eng::Handle<PushButton> sureButton;
    eng::Handle<PushButton> cancelButton;
};

/// A legal page: its title and text.
class LegalPagePopup final : public AClosablePopup {
  public:
    enum class Page { PrivacyPolicy, UserAgreement };
    void ShowPage(Page page);
    Page page() const { return m_page; }

    eng::Handle<eng::Text> title;
    eng::Handle<eng::Text> body;

  private:
    Page m_page = Page::PrivacyPolicy;
};

/// The more-games page.
class MoreGamesPopup final : public AClosablePopup {};

class NativeAdManger;

/// Builds the pages' manager with its popups (in the persistent scene), ties
/// the desktop publisher's pages to them and makes the exit dialog `owner`'s
/// exitPanel. Returns the manager.
PublisherPagesUI* BuildPublisherPages(NativeAdManger* owner);

}  // namespace game
