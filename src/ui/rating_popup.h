#pragma once
// The rating prompt: a popup in two steps, first "do you like the game?"
// (with a burst of hearts), then "rate us" with five stars that pop in one
// after the other and spring back, over and over. Each "yes" of the second
// step counts one acceptance in the player data (rateboxShown); no store
// page is opened. The "no" buttons only close the popup.

#include <vector>

#include "engine/core/object.h"
#include "engine/tween/tween_sequence.h"
#include "engine/widgets/image.h"
#include "ui/framework/push_button.h"
#include "ui/framework/ui_popup.h"

namespace game {

class UiBurst;

class RatingPopup final : public AUIPopup {
  public:
    static constexpr float kStarStep = 0.05f;   ///< s between two stars
    static constexpr float kShrinkTime = 0.1f;  ///< s
    static constexpr float kGrowTime = 1.5f;    ///< s, elastic
    static constexpr float kGrowAmplitude = 1.3f;
    static constexpr float kPause = 1.f;  ///< s after the last star

    struct Parts {
        eng::GameObject* likeLayout = nullptr;
        PushButton* yesLikeButton = nullptr;
        PushButton* noLikeButton = nullptr;
        UiBurst* likeParticles = nullptr;
        eng::GameObject* topLayout = nullptr;  ///< holds the star images
        eng::GameObject* rateLayout = nullptr;
        PushButton* yesRateButton = nullptr;
        PushButton* noRateButton = nullptr;
    };
    void SetParts(const Parts& parts);

    void OpenRatePanel();
    void YesRateButtonPressed();

    bool rateStepShown() const;
    const std::vector<eng::Handle<eng::Image>>& stars() const { return m_stars; }
    const eng::TweenSequence& seq() const { return m_seq; }

    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

  private:
    void KillStars();

    eng::Handle<eng::GameObject> m_likeLayout;
    eng::Handle<PushButton> m_yesLikeButton;
    eng::Handle<PushButton> m_noLikeButton;
    eng::Handle<UiBurst> m_likeParticles;
    eng::Handle<eng::GameObject> m_topLayout;
    std::vector<eng::Handle<eng::Image>> m_stars;
    eng::Handle<eng::GameObject> m_rateLayout;
    eng::Handle<PushButton> m_yesRateButton;
    eng::Handle<PushButton> m_noRateButton;
    eng::TweenSequence m_seq;
    eng::ScopedConnection m_yesLike, m_yesRate, m_noLike, m_noRate;
};

RatingPopup* BuildRatingPopup(eng::Transform* parent);

}  // namespace game
