#pragma once
// The car preview the garage, the shop and the trial page share: the 3D
// model of the player's car (car model, body paint, both wheels and the
// flag) on a slowly turning stand, seen by a camera of its own through a
// framed area of the screen, and the stat gauge of the garage and trial
// pages. The stand lives far below the level, out of the game camera's
// sight; the preview camera draws only the stand's layer into the frame's
// rectangle, and the frame's glow is drawn by the screens over its edge.
// Two looks (shop, garage) place and colour the frame. Frame work: the
// camera's viewport follows the frame and the stand turns; nothing else.
//
// Use from a page:
//   preview->ShowPreview(CarPreview::MenuType::GARAGE);  // when shown
//   preview->SetCurrentEquippedGear();
//   preview->EquipUnlockableContent(item);               // an item to show
//   preview->HidePreview();                              // when it hides
// CarPreview::Current() is the scene's preview.

#include <array>
#include <functional>
#include <string>
#include <vector>

#include "app/car_datas.h"
#include "app/unlockable_content.h"
#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/render/rect.h"
#include "engine/tween/tween.h"
#include "engine/widgets/graphic.h"

namespace eng {
class AlphaGroup;
class Camera;
class GameObject;
class Image;
class RectTransform;
class Text;
class Transform;
}  // namespace eng

namespace game {

class CarBody;

class CarPreview final : public eng::Component {
  public:
    enum class MenuType { SHOP = 0, GARAGE = 1 };

    /// Layer of the stand's objects; the preview camera draws only it.
    static constexpr int kPreviewLayer = 30;
    /// Where the stand stands: far below every level's ground.
    static constexpr float kStandY = -2000.f;

    struct Parts {
        std::array<eng::Transform*, 3> meshParents{};  ///< car, front wheel, back wheel anchors
        eng::GameObject* panelContainerParent = nullptr;
        eng::RectTransform* carContainerRect = nullptr;  ///< the frame (placed per look)
        eng::AlphaGroup* containerCanvasGroup = nullptr;
        eng::Graphic* backImg = nullptr;  ///< its colour is what the camera clears the frame to
        eng::Graphic* glowImg = nullptr;  ///< the ring round the frame
        eng::Camera* camera = nullptr;
        eng::Transform* stand = nullptr;  ///< turns slowly; the anchors sit on it
    };
    void SetParts(const Parts& parts);

    // --- authored ------------------------------------------------------------------
    /// Frame centre per look, reference px from the screen's centre (the frame
    /// is 940 × 540): the shop's sits higher than the garage's.
    std::array<eng::Vec2, 2> carPosesArray{eng::Vec2{0.f, 520.f}, eng::Vec2{0.f, 370.f}};
    std::array<eng::Color, 2> backColorArray{eng::Color::FromHex(0x2A1E4D),
                                             eng::Color::FromHex(0x16335C)};
    std::array<eng::Color, 2> glowColorArray{eng::Color::FromHex(0xFF8BD0),
                                             eng::Color::FromHex(0x4FD6FF)};

    /// The scene's preview (the last one set up), or nullptr.
    static CarPreview* Current();

    // --- operations ----------------------------------------------------------------
    /// `user`: the page showing it; should that page be left without
    /// hiding the preview (a forced Back), the preview hides itself. A
    /// call without a user clears it.
    void ShowPreview(MenuType menuType, const eng::Component* user = nullptr);
    void HidePreview();
    void ChangeCanvasPreview(MenuType menuType, bool showTween);
    /// The player's equipped body, wheels, flag and car, in that order.
    void SetCurrentEquippedGear();
    /// Puts one item on the model (a body shows the equipped paint; trails show nothing).
    void EquipUnlockableContent(const UnlockableContentPtr& content);

    // --- state ---------------------------------------------------------------------
    /// The area is up (shown or fading out).
    bool isShown() const;
    MenuType currentMenuType() const { return m_currentMenuType; }
    /// 0 car, 1 and 2 wheels, 3 flag (nullptr when absent).
    eng::GameObject* mesh(int index) const;
    CarBody* carBody() const;
    /// The items whose models are on the stand.
    const UnlockableContentPtr& shownCar() const { return m_shownCar; }
    const UnlockableContentPtr& shownWheel() const { return m_shownWheel; }
    const UnlockableContentPtr& shownFlag() const { return m_shownFlag; }
    eng::RectTransform* carContainerRect() const { return m_carContainerRect.get(); }
    eng::Graphic* backImg() const { return m_backImg.get(); }
    eng::Graphic* glowImg() const { return m_glowImg.get(); }
    eng::AlphaGroup* containerCanvasGroup() const { return m_containerCanvasGroup.get(); }

    void Awake() override;
    void OnDestroy() override;
    void LateUpdate() override;

  private:
    void SetUp();
    void SetStandActive(bool active);
    /// Places the wheel anchors for `car`'s build.
    void FitStandTo(const UnlockableContentPtr& car);
    eng::GameObject* Instantiate(const UnlockableContentPtr& item, eng::Transform* parent);

    std::array<eng::Handle<eng::Transform>, 3> m_meshParents;
    eng::Handle<eng::GameObject> m_panelContainerParent;
    eng::Handle<eng::RectTransform> m_carContainerRect;
    eng::Handle<eng::AlphaGroup> m_containerCanvasGroup;
    eng::Handle<eng::Graphic> m_backImg;
    eng::Handle<eng::Graphic> m_glowImg;
    eng::Handle<eng::Camera> m_camera;
    eng::Handle<eng::Transform> m_stand;
    eng::Handle<eng::Component> m_user;
    std::array<eng::Handle<eng::GameObject>, 4> m_meshes;
    eng::Handle<CarBody> m_carBody;
    eng::Handle<eng::Transform> m_flagParent;
    UnlockableContentPtr m_shownCar, m_shownWheel, m_shownFlag;
    MenuType m_currentMenuType = MenuType::GARAGE;
    eng::Tween m_containerPosTween, m_backTween, m_glowTween, m_canvasGroupTween;
    bool m_setUp = false;
    float m_turn = 0.f;  ///< s of turning so far
};

/// A flat ring along the edge of its rect (the preview frame's glow).
class FrameRing final : public eng::Graphic {
  public:
    float thickness = 14.f;
    void PopulateMesh(std::vector<eng::UiVertex>& out) const override;
    bool IsRaycastLocationValid(eng::Vec2) const override { return false; }
};

/// A veil over its rect with a hole left for the preview's frame (the
/// preview camera draws there, under every screen): the pages that show the
/// preview dim the world round it. `hole` is in the veil's local space.
class FrameVeil final : public eng::Graphic {
  public:
    eng::Rect hole;
    void PopulateMesh(std::vector<eng::UiVertex>& out) const override;
};

/// One horizontal gauge of a car statistic: the current value's bar, the
/// preview value's bar behind it, and a flash after an upgrade.
class CarStatGauge final : public eng::Component {
  public:
    /// Bar width per unit of a statistic, in the gauge's own units (the
    /// bars' parent scales them to the track).
    static constexpr float kUnitsPerValue = 100.f;

    struct Parts {
        eng::Text* titleTxt = nullptr;
        eng::RectTransform* currentGaugeRect = nullptr;
        eng::RectTransform* previewGaugeRect = nullptr;
        eng::Image* upgradeMovingGradientImg = nullptr;
        eng::Image* upgradeWhiteImg = nullptr;
        eng::GameObject* upgradeFx = nullptr;  ///< a UiBurst is played on it
    };
    void SetParts(const Parts& parts);

    void SetGaugeLvl(float currentLvl);
    void SetGaugePreviewLvl(float previewLvl);
    void ShowFx();

    float currentLvl() const { return m_currentLvl; }
    float previewLvl() const { return m_previewLvl; }
    eng::RectTransform* currentGaugeRect() const { return m_currentGaugeRect.get(); }
    eng::RectTransform* previewGaugeRect() const { return m_previewGaugeRect.get(); }

    void Awake() override;

  private:
    eng::Handle<eng::Text> m_titleTxt;
    eng::Handle<eng::RectTransform> m_currentGaugeRect;
    eng::Handle<eng::RectTransform> m_previewGaugeRect;
    eng::Handle<eng::Image> m_upgradeMovingGradientImg;
    eng::Handle<eng::Image> m_upgradeWhiteImg;
    eng::Handle<eng::GameObject> m_upgradeFx;
    eng::Color m_titleColor = eng::Color::White();
    eng::Tween m_titleTween, m_whiteTween, m_movingGradientTween;
    float m_currentLvl = 0.f;
    float m_previewLvl = 0.f;
};

/// The preview: its frame under `uiParent` (a full-screen element) and its
/// stand and camera in the world. Built active: it sets itself up when the
/// screens wake and hides until a page shows it.
CarPreview* BuildCarPreview(eng::Transform* uiParent);

/// A gauge titled `title` of `size`, placed like look::Element.
CarStatGauge* BuildCarStatGauge(const std::string& name, eng::Transform* parent, eng::Vec2 anchor,
                                eng::Vec2 size, eng::Vec2 position, const std::string& title);

// --- what the car pages share (the garage and the car trial) -------------------------------

/// A car page's name text for `car` at upgrade `level`: the name in capitals
/// and " Lvl " with the level counted from 1.
std::string CarPageTitle(const UnlockableContentScriptable& car, int level);

/// Shows `car` at upgrade `level` on a car page: the title in `name`, the
/// car on the preview, and each gauge at the level's display value with
/// `behind`'s value behind it (no record: nothing behind).
void ShowCarOnPage(const UnlockableContentPtr& car, int level, eng::Text* name,
                   const std::vector<eng::Handle<CarStatGauge>>& gauges, const CarStats* behind);

/// The parts a car page slides in when shown and out when left: the bottom
/// bar up from below, the stats block up from far below and the back button
/// in from the left edge.
struct CarPageSlides {
    static constexpr float kBottomHiddenY = -380.f, kBottomShownY = 160.f;
    static constexpr float kStatsHiddenY = -1800.f, kStatsShownY = 0.f;

    eng::Handle<eng::RectTransform> bottom, stats, back;
    eng::Vec2 backShown{0.f, 0.f};  ///< the back button's place when shown
    eng::Tween bottomTween, statsTween, backTween;

    /// From their hidden places to their shown ones; `link` ends the tweens with it.
    void SlideIn(eng::Component* link);
    /// Back to their hidden places; `done` runs when the stats block is
    /// there (at once without one).
    void SlideOut(eng::Component* link, std::function<void()> done);
    void Kill();
};

}  // namespace game
