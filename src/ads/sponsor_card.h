#pragma once
// The desktop's full-screen advertisement: a sponsor card drawn by the game
// (a tip about the game over a picture of a car) with a countdown in real
// time and a close button. It runs for the publisher settings' adSeconds;
// closed before the end it counts as not watched. In "abort" mode it closes
// itself half way, as a player who gives up would. It lives in the persistent
// scene on its own canvas above every screen and blocks the input under it;
// the back key closes it early, as on a phone.
// Frame: Update while shown.

#include <functional>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/core/object.h"

namespace eng {
class Image;
class Text;
class Button;
}  // namespace eng

namespace game {

class SponsorCard final : public eng::Component {
  public:
    static constexpr int kSortingOrder = 900;     ///< above every screen canvas
    static constexpr float kHoldAfterEnd = 0.5f;  ///< s the finished card stays up
    using Finished = std::function<void(const std::string& adName, bool watched)>;

    /// The card of the persistent scene, built on first use.
    static SponsorCard* Ensure();

    /// Shows the card for `adName`; `rewarded` chooses the footer's promise.
    /// While a card shows, another request is answered "not watched" on the
    /// next frame and the shown card goes on.
    void Show(const std::string& adName, float seconds, bool closeEarly, bool rewarded,
              Finished onFinished);
    /// Hides the card now and answers: watched when it ran to the end.
    void Close();

    bool isShowing() const;
    const std::string& adName() const { return m_adName; }
    float remaining() const;
    int tipIndex() const { return m_tip; }

    void Update() override;

    // Widgets, set by the builder.
    eng::Handle<eng::Text> countdownText;
    eng::Handle<eng::Text> tipText;
    eng::Handle<eng::Text> footerText;
    eng::Handle<eng::Image> progressFill;
    eng::Handle<eng::Image> carBody;
    eng::Handle<eng::Image> carCabin;
    eng::Handle<eng::Button> closeButton;

  private:
    void Finish(bool watched);
    void ShowTime();
    void Answer(const std::string& adName, bool watched, const Finished& to);

    std::string m_adName;
    Finished m_onFinished;
    float m_seconds = 3.f;
    float m_elapsed = 0.f;
    bool m_closeEarly = false;
    bool m_rewarded = false;
    int m_shownSeconds = -1;
    int m_tip = 0;
    struct Deferred {
        std::string adName;
        Finished to;
    };
    std::vector<Deferred> m_deferred;       ///< requests refused while shown
    std::function<void()> m_backKeyBefore;  ///< the back key's owner before the card took it
    eng::ScopedConnection m_closeClick;

    friend SponsorCard* BuildSponsorCard();
};

/// Builds the card (hidden) in the persistent scene.
SponsorCard* BuildSponsorCard();

}  // namespace game
