#pragma once
// Opponent identities on screen. FakeId is the in-race label that follows
// one car: a nation flag, the nickname (an opponent's drawn at random, upper
// case; the player's own name at a tournament win) and a badge with "#" and
// the car's current race rank that bounces when the rank changes.
// PlayerNameplate is the home screen's plate above the player's car: name,
// points and home-nation flag. Both follow their car on screen after each
// frame with no smoothing; a label whose car is gone removes itself.
// Screen-space widgets under a canvas; main thread only.

#include <string>

#include "engine/core/curve.h"
#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/render/camera.h"
#include "engine/widgets/image.h"
#include "engine/widgets/text.h"
#include "vehicle/car_controller.h"
#include "vehicle/car_name_plate.h"

namespace game {

class CarController;

/// The label's screen point for a car at `world`: the camera's screen point + offset, depth 0.
eng::Vec3 LabelScreenPosition(const eng::Camera& camera, eng::Vec3 world, eng::Vec2 offset);

/// Upper case of ASCII letters only, whatever the locale (other text unchanged).
std::string ToUpperInvariant(std::string text);

class FakeId final : public ACarNamePlate {
  public:
    /// The template's widgets.
    struct Parts {
        eng::Text* nickname = nullptr;
        eng::Image* originFlag = nullptr;
        eng::Text* rankText = nullptr;
        eng::Image* rankImage = nullptr;
    };
    /// Nation shown for a player without a home nation.
    static constexpr int kDefaultPlayerNation = 7;
    static constexpr float kBounceScale = 1.3f;
    static constexpr float kBounceSeconds = 0.3f;

    void SetParts(const Parts& parts);
    eng::Curve m_bounceCurve;        ///< shapes the badge's bounce (authored)
    eng::Vec2 m_offset{0.f, 110.f};  ///< screen px from the car's screen point (authored)

    /// Sets the label up for `car`: random nation and nickname for an
    /// opponent (and its car flag), the player's name and home flag otherwise.
    void Init(CarController& car);
    void UpdateRank(int rank) override;
    std::string shownName() const override;
    int shownNation() const override { return m_nation; }

    int rank() const { return m_rank; }
    CarController* target() const { return m_target.get(); }
    eng::Text* nicknameText() const { return m_nickname.get(); }
    eng::Text* rankText() const { return m_rankText.get(); }
    eng::Image* rankImage() const { return m_rankImage.get(); }
    eng::Image* originFlag() const { return m_originFlag.get(); }

    void Awake() override;
    void LateUpdate() override;

  private:
    eng::Handle<eng::Text> m_nickname;
    eng::Handle<eng::Image> m_originFlag;
    eng::Handle<eng::Text> m_rankText;
    eng::Handle<eng::Image> m_rankImage;
    eng::Handle<CarController> m_target;
    eng::Handle<eng::Camera> m_mainCamera;
    bool m_hasTarget = false;
    int m_rank = 0;
    int m_nation = -1;
};

class PlayerNameplate final : public eng::Component {
  public:
    struct Parts {
        eng::Text* nameText = nullptr;
        eng::Text* rankText = nullptr;
        eng::Image* flagImg = nullptr;
    };
    static constexpr const char* kPointsLabel = "积分:";

    void SetParts(const Parts& parts);
    eng::Vec2 m_offset{0.f, 150.f};
    /// True once Init has run and while the target exists.
    bool nameplateInit = false;

    /// Attaches the plate to `car` and fills it.
    void Init(CarController& car);
    /// Name, points and flag from the player data.
    void SetupPlayerNameplateInfos();

    eng::Text* nameText() const { return m_nameText.get(); }
    eng::Text* rankText() const { return m_rankText.get(); }
    eng::Image* flagImg() const { return m_flagImg.get(); }

    void LateUpdate() override;

  private:
    void Follow();
    eng::Handle<eng::Text> m_nameText;
    eng::Handle<eng::Text> m_rankText;
    eng::Handle<eng::Image> m_flagImg;
    eng::Handle<CarController> m_target;
};

/// Builds and registers the label template `name` (FakeId on its root).
void RegisterFakeIdTemplate(const std::string& name);
/// Builds and registers a home nameplate template `name`.
void RegisterPlayerNameplateTemplate(const std::string& name);

}  // namespace game
