#pragma once
// The car trial offer before a race: the selected car in the preview with
// its name, level and gauges showing its own statistics against the trial
// statistics, and an OK button that plays the rewarded video at "dj_kvtr".
// A fully watched video turns the trial mode on (the race is driven with the
// trial statistics, which the home page clears when it is next shown);
// going back, or a video not watched to the end followed by back, starts
// the race with the car's own statistics. Every way out starts the race.
// Reacts to clicks; tweens only.

#include <string>
#include <vector>

#include "engine/core/event.h"
#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/tween/tween.h"
#include "ui/car_preview.h"
#include "ui/framework/push_button.h"
#include "ui/framework/ui_panel.h"

namespace eng {
class GameObject;
class RectTransform;
class Text;
}  // namespace eng

namespace game {

class CarStatGauge;

/// Ad placement of the car trial's video.
inline constexpr const char* kTrialVideoPlacement = "dj_kvtr";

class TryPanel final : public AUIPanel {
  public:
    struct Parts {
        eng::RectTransform* backBtnRectTfm = nullptr;
        PushButton* backBtn = nullptr;
        PushButton* OKBtn = nullptr;
        eng::RectTransform* bottomContainer = nullptr;
        eng::RectTransform* statsContainer = nullptr;
        eng::Text* carNameTxt = nullptr;
        std::vector<CarStatGauge*> statsGaugeArray;
        eng::GameObject* txtTip = nullptr;
        eng::GameObject* blockClickGO = nullptr;
    };
    void SetParts(const Parts& parts);

    bool CanClick() const;
    void SetCanClick(bool canClick);
    void ShowPanel();
    void UpdatePage();
    void HidePanel();
    void OnHideComplete();
    void OnClickOk();
    void OnBackButtonPressed() override;

    int currentHighlightedCarIndex() const { return m_currentHighlightedCarIndex; }
    std::string carNameText() const;
    const std::vector<eng::Handle<CarStatGauge>>& gauges() const { return m_statsGaugeArray; }

    void Awake() override;
    void OnDestroy() override;
    void OnEnable() override;
    void OnDisable() override;

  private:
    eng::Handle<PushButton> m_OKBtn;
    eng::Handle<eng::Text> m_carNameTxt;
    std::vector<eng::Handle<CarStatGauge>> m_statsGaugeArray;
    eng::Handle<eng::GameObject> txtTip, m_blockClickGO;
    int m_currentHighlightedCarIndex = 0;
    CarPageSlides m_slides;  ///< bottom bar, stats and back button
    eng::ScopedConnection m_ok, m_canClick;
};

TryPanel* BuildTryPanel(eng::Transform* parent);

}  // namespace game
