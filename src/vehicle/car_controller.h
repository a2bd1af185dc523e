#pragma once
// Drives one car of a level: three rigid bodies (the chassis carrying this
// component and two wheels carrying a Tire each, on suspension), set up from
// the car, body, wheel and flag items. The player's car drives while a touch
// is held: on the ground both wheels spin forward and the chassis is pushed,
// in the air the chassis turns nose-up. It also keeps the car moving onto
// bridges, fails the level after 3 s stuck on its roof, plays the motor
// loops and haptic pulses, switches the tire trails and shows the leader's
// crown. Opponent controllers derive from it and replace the frame, physics
// step and trigger handlers; set-up, cosmetics, sound, trails, rank and stop
// operations are shared. Frame handler, physics step, trigger callbacks and
// one timed sequence (the haptic pulse); main thread only. It never sees the
// level code: the game around it is reached through CarHost.

#include <string>
#include <vector>

#include "app/unlockable_content.h"
#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/core/sequence.h"
#include "engine/tween/ease.h"

namespace eng {
class AudioSource;
class Collider2D;
class GameObject;
class ParticleSystem;
class Rigidbody2D;
class Transform;
}  // namespace eng

namespace game {

class ACarNamePlate;
class CarBody;
class Flag;
class Tire;
class Trail;
struct GameSettings;

class CarController : public eng::Component {
  public:
    /// The authored references of a car template (see car_template.h).
    struct Parts {
        eng::Transform* bodyParent = nullptr;          ///< where the car model is created
        eng::ParticleSystem* smokePS = nullptr;        ///< exhaust smoke while the touch is held
        eng::GameObject* crown = nullptr;              ///< shown while the car leads the race
        eng::AudioSource* audioLow = nullptr;          ///< low motor loop
        eng::AudioSource* audioHigh = nullptr;         ///< high motor loop
        eng::AudioSource* audioRoadContact = nullptr;  ///< tire-on-ground loop
        eng::Rigidbody2D* rigidBody = nullptr;         ///< the chassis
        Tire* frontTire = nullptr;
        Tire* backTire = nullptr;
        eng::Transform* trailLeft = nullptr;   ///< point the second trail follows
        eng::Transform* trailRight = nullptr;  ///< point the first trail follows
    };

    /// Seconds the stuck trigger may lie on the ground before the level fails.
    static constexpr float kStuckSeconds = 3.f;
    /// Chassis speed under which a grounded roof counts as stuck, units/s.
    static constexpr float kStuckSpeed = 0.2f;
    /// A car tipped past standing on its tail (its up pointing down at all),
    /// on its back wheel alone, with the trigger on the ground counts as stuck
    /// under kCrawlSpeed: held down, the back wheel's drive would otherwise
    /// crawl it along on its tail for ever.
    static constexpr float kTippedUpY = 0.f;
    static constexpr float kCrawlSpeed = 3.f;
    /// A car on its back or side (its up at most this much upwards) that the
    /// finger rocks instead of letting it come to rest never runs the stuck
    /// count above out: each rock lifts the trigger off the ground. Such a
    /// car staying within kTrappedDrift of one spot fails the level too:
    /// after kStuckSeconds with ground this close over its chassis (units,
    /// straight up: under a low roof it cannot roll over), elsewhere after
    /// kRockingSeconds, time enough to roll back onto its wheels.
    static constexpr float kTrappedUpY = 0.35f;
    static constexpr float kRoofProbeLength = 3.5f;
    static constexpr float kTrappedDrift = 2.5f;
    static constexpr float kRockingSeconds = 12.f;
    /// Length of the downward ground probes, world units.
    static constexpr float kGroundProbeLength = 5.f;
    /// Drive factor behind the level origin (chassis x < 0).
    static constexpr float kBehindOriginFactor = 0.6f;
    /// Sound effects of the three motor loops.
    static constexpr const char* kMotorLowSfx = "Motor Idle low";
    static constexpr const char* kMotorHighSfx = "Motor Idle high 2";
    static constexpr const char* kRoadContactSfx = "Tire on Rocks";

    CarController();
    ~CarController() override;

    /// Called by the template builder while the car is assembled.
    void SetParts(const Parts& parts);

    // --- read and set by other parts of the game ---------------------------------------
    bool isMoving = false;  ///< the drive input (touch held; the AI sets it for opponents)
    eng::Handle<eng::Rigidbody2D> rigidBody;  ///< the chassis
    bool backTireGrounded = false;  ///< the back wheel touched something at the last physics step
    bool frontTireGrounded = false;
    /// The name plate that follows this car in races (set by the level).
    eng::Handle<ACarNamePlate> fakeId;
    /// Wheel dust effects handed over by the car's environment element; not read here.
    std::vector<eng::Handle<eng::ParticleSystem>> particleSystems;
    /// Velocity states of the four motor sound filters.
    float currentRefVelocityHigh = 0.f;
    float currentRefVelocityLow = 0.f;
    float currentRefVelocityHighPitch = 0.f;
    float currentRefVelocityRoadContact = 0.f;
    /// Game-clock time (s) at which the car was found stuck; −1 while it is not.
    float timeStartStay = -1.f;
    /// Game-clock time (s) since which the car lies on its back or side near
    /// one spot (see kTrappedUpY); −1 while it does not.
    float trappedSince() const { return m_trappedSince; }

    Tire* frontTire() const;
    Tire* backTire() const;
    CarBody* carBody() const;
    Flag* flag() const;
    const std::vector<eng::Handle<Trail>>& currentTrails() const { return m_currentTrails; }

    // --- operations ------------------------------------------------------------------
    /// Set-up right after the car is created: race flag, car model and body
    /// skin, both tires, the selected car's upgrades, the flag (player) or
    /// tint (opponent), and the three motor loops started silent.
    void Init(const UnlockableContentPtr& car, const UnlockableContentPtr& body,
              const UnlockableContentPtr& wheel, const UnlockableContentPtr& flag);
    /// Applies the car data of `car` at the selected car's saved upgrade
    /// level: masses, air-control torque, spin limit, drive values and tire
    /// friction. Incomplete car data is refused with an error line naming
    /// the car; the car keeps its previous values.
    void SetupCarUpgrades(const UnlockableContentPtr& car);
    /// An opponent's random flag (the origin index plays no part in the choice).
    void InitOpponentFlag(int originIndex);
    /// Podium placement: the three bodies kinematic and at rest, wheels at local y −0.4.
    void SetCarKinematic();
    /// The player's equip reaction (body, wheel, flag, car; trail effects do nothing).
    void OnEquipUnlockableContent(const UnlockableContentPtr& content);
    /// Race position from 1: the crown shows for rank 1; races forward it to the name plate.
    void UpdateRank(int rank);
    /// Motor loops follow the wheel spin: 1 for the player's car, 0.65 for opponents.
    void MotorSound(float volumeMultiplier);
    /// Starts a haptic pulse while driving; denser and stronger as the wheels spin faster.
    void MotorHaptic();
    /// The car crossed the finish: no drive, trails off, x and wheels frozen,
    /// upright over 1 s, controller disabled, motor loops faded out.
    void StopCar();
    /// The level failed: as StopCar without the turn, the disabling and the road-loop fade.
    void LevelFailed();
    /// The level starts: the low motor loop fades up to 0.3 over 1 s.
    void InitMotorAudioSource();

    /// True for the computer opponents' controllers.
    virtual bool IsOpponent() const { return false; }
    /// An opponent has crossed the finish line (the player's car never says so).
    virtual bool hasFinished() const { return false; }

    // --- state (read by tests and by the opponent controllers) -----------------------------
    float carTorque() const { return m_carTorque; }
    float frontSpeed() const { return m_frontSpeed; }
    float backSpeed() const { return m_backSpeed; }
    float carSpeed() const { return m_carSpeed; }
    float maxAngularVelocity() const { return m_maxAngularVelocity; }
    float carAngleToGround() const { return m_carAngleToGround; }
    bool isOnBridge() const { return m_isOnBridge; }
    bool isFrontOnBridge() const { return m_isFrontOnBridge; }
    bool isBackOnBridge() const { return m_isBackOnBridge; }
    bool bridgeMove() const { return m_bridgeMove; }
    bool motorHapticEnabled() const { return m_motorHapticEnabled; }
    bool raceMode() const { return m_IOActive; }
    eng::AudioSource* audioLow() const;
    eng::AudioSource* audioHigh() const;
    eng::AudioSource* audioRoadContact() const;
    eng::GameObject* crown() const;
    eng::ParticleSystem* smoke() const;

    // --- lifecycle (the opponent controllers override all seven) ----------------------
    void Awake() override;
    void OnDestroy() override;
    void Start() override;
    void Update() override;
    void FixedUpdate() override;
    void OnTriggerStay2D(eng::Collider2D& other) override;
    void OnTriggerExit2D(eng::Collider2D& other) override;

  protected:
    // Steps shared with the opponent controllers.
    /// Freezes (true) or frees (false) the rotation of both wheel bodies.
    void FreezeWheels(bool freeze);
    /// Removes every constraint of both wheel bodies.
    void FreeWheels();
    /// Absolute value of the smaller signed wheel spin, deg/s (0 without wheels).
    float SlowestWheelSpin() const;
    bool EitherWheelTouches() const;
    /// Every trail emits or stops.
    void SetTrailsEmitting(bool emit);
    /// Creates the two trails from the catalogue template and links them to the anchors.
    void CreateTrails();
    void DestroyTrails();
    /// Fades a motor loop's volume with a tween bound to the source.
    static void FadeVolume(eng::AudioSource* source, float to, float duration, eng::Ease ease);
    /// Plays a named effect as a silent loop on `source` (through the sound manager).
    static void StartLoop(eng::AudioSource* source, const std::string& sfxName);
    /// StopCar and LevelFailed steps 1–2.
    void HaltDrive();
    /// Whether `layer` is one of the configured ground layers.
    static bool IsGroundLayer(int layer);
    static const GameSettings& Settings();

    // Car data in effect (see SetupCarUpgrades).
    float m_carTorque = -100.f;           ///< air-control torque per second
    float m_frontSpeed = 100.f;           ///< drive torque per second, front wheel
    float m_backSpeed = 100.f;            ///< drive torque per second, back wheel
    float m_carSpeed = 250.f;             ///< forward push per second on the chassis
    float m_maxAngularVelocity = 4500.f;  ///< wheel spin limit, deg/s
    float m_savedSpeed = 250.f;
    float m_savedFrontSpeed = 100.f;
    float m_savedBackSpeed = 100.f;

    // Ground probes and the bridge assist.
    bool m_isOnBridge = false;
    bool m_isFrontOnBridge = false;  ///< only ever set during the car's life
    bool m_isBackOnBridge = false;   ///< only ever set during the car's life
    bool m_bridgeMove = false;
    float m_carAngleToGround =
        0.f;  ///< deg, smallest angle between chassis up and the probed ground normals

    bool m_IOActive = false;  ///< race presentation (fake multiplayer or tournament)
    bool m_motorHapticEnabled = true;
    eng::SequenceHandle m_motorHapticPulse;

    eng::Handle<eng::Transform> m_bodyParent;
    eng::Handle<eng::ParticleSystem> m_smokePS;
    eng::Handle<eng::GameObject> m_crownAnimator;
    eng::Handle<eng::AudioSource> m_carAudioSourceLow;
    eng::Handle<eng::AudioSource> m_carAudioSourceHigh;
    eng::Handle<eng::AudioSource> m_carAudioSourceRoadContact;
    eng::Handle<Tire> m_frontTire;
    eng::Handle<Tire> m_backTire;
    eng::Handle<eng::Transform> m_trailLeftTransform;
    eng::Handle<eng::Transform> m_trailRightTransform;
    eng::Handle<CarBody> m_carBody;
    eng::Handle<Flag> m_flag;
    std::vector<eng::Handle<Trail>> m_currentTrails;

  private:
    /// The player's ground probes of one frame.
    void ProbeGround();
    void ReadTouch();
    /// The player's physics step.
    void BridgeAssistAndDrive(float dt);
    /// Tipped past its tail onto its back wheel alone (see kTippedUpY).
    bool StandsOnItsTail() const;
    /// Ground within kRoofProbeLength straight over the chassis.
    bool LiesUnderARoof() const;
    /// The trapped count of one physics step; fails the level when it runs out.
    void CountTrappedOnItsBack();
    eng::Sequence MotorHapticPulse(float d);
    /// Replaces the car model under the body parent by the car item's.
    void CreateCarModel(const UnlockableContentPtr& car);
    /// The car model's skin: the given BODY item, or the equipped one when null.
    void ApplyBodySkin(const UnlockableContentPtr& body);
    void AttachFlag(const UnlockableContentPtr& flagItem, bool isOpponent);
    void TintOpponentModel();

    eng::ScopedConnection m_equipConnection;
    eng::ScopedConnection m_upgradeConnection;  ///< GameDatas::onApplyCarUpgrades (player only)
    float m_trappedSince = -1.f;
    eng::Vec2 m_trappedAt{0.f};  ///< chassis position when the trapped count began
};

}  // namespace game
