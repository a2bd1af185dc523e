#pragma once
// The result popup of a level until the win and lose screens exist: the
// result, the coins of the run, and one button that goes on (the next level
// after a win, pays the run's coins; a retry after a failure). It cannot be
// closed by Back, so a finished level always has a way on.

#include "engine/core/object.h"
#include "engine/widgets/text.h"
#include "ui/framework/push_button.h"
#include "ui/framework/ui_popup.h"

namespace game {

class LevelEndPopup final : public AUIPopup {
  public:
    struct Parts {
        eng::Text* title = nullptr;
        eng::Text* coins = nullptr;
        PushButton* nextButton = nullptr;
        PushButton* retryButton = nullptr;
    };
    void SetParts(const Parts& parts);

    /// Fills the popup for a won or failed level (called right after opening).
    void Show(bool won);
    bool won() const { return m_won; }
    int paidCoins() const { return m_coins; }

    /// The next level: books the run's coins, closes, loads the next level.
    void OnNextButtonPressed();
    /// The same level again.
    void OnRetryButtonPressed();

    void Awake() override;
    void OnDestroy() override;
    void OnEnable() override;

  private:
    eng::Handle<eng::Text> m_title;
    eng::Handle<eng::Text> m_coinsText;
    eng::Handle<PushButton> m_nextButton;
    eng::Handle<PushButton> m_retryButton;
    eng::ScopedConnection m_next;
    eng::ScopedConnection m_retry;
    bool m_won = false;
    bool m_done = false;  // a button already went on
    int m_coins = 0;
};

LevelEndPopup* BuildLevelEndPopup(eng::Transform* parent);

}  // namespace game
