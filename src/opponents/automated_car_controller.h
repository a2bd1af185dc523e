#pragma once
// The computer drivers of races. AutomatedCarController drives a classic
// race opponent: three downward ground probes (batched into one query)
// decide when it drives, and a rubber band scales its drive by its lead over
// the player and by how far along the course it is, so that it stays near
// the player, lets a close player pass near the end and hurries when the
// player is far ahead. TournamentAutomatedCarController drives tournament
// opponents at full strength (no band), judges the ground with one probe
// along its own down direction and its tilt by its rotation angle. Both
// reuse the car controller's set-up, sound, trails and rank display, fade
// their motor loops when the level ends and never fail the level when stuck.
// Frame handler, physics step and trigger callbacks; main thread only.

#include "engine/core/event.h"
#include "engine/core/object.h"
#include "engine/core/transform.h"
#include "engine/physics/raycast_hit2d.h"
#include "vehicle/car_controller.h"

namespace game {

/// The classic opponent's rubber band for one physics step.
struct RubberBandFactor {
    float aiSpeed = 1.f;
    /// The lead of more than 25 units: the crawl never takes the bridge reduction.
    bool ignoresBridge = false;
};

/// Chooses the drive factor from the opponent's x, the player's x `px`,
/// the finish line's x `ax` and the opponent's index `aiRank` (first match
/// of the table wins; see the .cpp).
RubberBandFactor RubberBand(float x, float px, float ax, int aiRank);

/// The factor an opponent starts with: max(index / 10 + 0.6, 0.6).
float StartingAiSpeed(int aiRank);

class AutomatedCarController : public CarController {
  public:
    /// Probe lengths, world units.
    static constexpr float kNearProbeLength = 5.f;
    static constexpr float kLongProbeLength = 10.f;
    /// Beyond this angle to the ground (degrees) a stalled car counts as on its back.
    static constexpr float kOnBackAngle = 50.f;
    /// Volume factor of an opponent's motor loops.
    static constexpr float kMotorVolume = 0.65f;
    /// The ground layers whose overlap with the stuck trigger counts.
    static constexpr int kStuckLayerA = 9;
    static constexpr int kStuckLayerB = 15;

    AutomatedCarController();
    ~AutomatedCarController() override;

    bool IsOpponent() const override { return true; }
    bool hasFinished() const override { return m_hasFinished; }

    /// The probe origins near the front and the back of the car (template builder).
    void SetDetection(eng::Transform* front, eng::Transform* back);

    // --- authored values ---------------------------------------------------------------
    int m_drivableLayers = 1 << 9;  ///< what the probes hit (from the opponent ground mask)
    float m_maxSpeed = 10.f;        ///< forward speed limit before the factor, units/s
    float m_minGroundDistanceToActivate = 2.f;

    // --- set-up by the level -------------------------------------------------------------
    /// The player's car and the finish line.
    virtual void SetPlayerCar(CarController* player, eng::Transform* arrival);
    /// As SetPlayerCar, plus the index among the opponents, the starting
    /// factor and the saved copies of the drive values.
    virtual void SetAISpecificSettings(CarController* player, eng::Transform* arrival, int aiRank);
    /// The per-frame drive decision from the probes.
    virtual void AutomatedMovement();
    /// Fades the three motor loops out (the level ended).
    void StopMotorSound();

    // --- state (tests, the run report) -------------------------------------------------
    float aiSpeed() const { return m_aiSpeed; }
    int aiRank() const { return m_aiRank; }
    float maxSpeed() const { return m_maxSpeed; }
    float groundDistance() const { return m_groundDistance; }
    bool isOnBack() const { return m_isOnBack; }
    float savedCarSpeed() const { return m_savedCarSpeed; }
    float savedTorque() const { return m_savedTorque; }
    CarController* player() const { return m_playerTransform.get(); }
    eng::Transform* arrival() const { return m_arrival.get(); }
    eng::Transform* frontDetection() const { return m_frontDetection.get(); }
    eng::Transform* backDetection() const { return m_backDetection.get(); }

    // --- lifecycle ---------------------------------------------------------------------
    void Awake() override;
    void OnDestroy() override;
    void Start() override;
    void Update() override;
    void FixedUpdate() override;
    void OnTriggerStay2D(eng::Collider2D& other) override;
    void OnTriggerExit2D(eng::Collider2D& other) override;
    /// Notes the finish line (the race's result lists who crossed it).
    void OnTriggerEnter2D(eng::Collider2D& other) override;

    eng::RaycastHit2D frontHit;
    eng::RaycastHit2D backHit;

  protected:
    /// The classic physics step (dt = fixed step).
    void DriveStep(float dt);
    /// Stuck: roll free with eight times the air control; true when it applied.
    bool StuckStep(float dt);
    /// The start of a physics step shared by both drivers: false when a
    /// body is missing or the stuck rule took the step; otherwise the
    /// wheels' ground flags are fresh.
    bool BeginStep(float dt);
    /// Neither wheel touches: air control or wheels spinning down.
    void AirStep(float dt);
    /// Forward push on the chassis, wheel torques and the speed clamps at `m_aiSpeed`.
    void ApplyDrive(float dt, eng::Vec2 force, bool pushFrontWheel);
    /// Exhaust smoke plays exactly while driving.
    void UpdateSmoke();
    /// Trails emit while driving with the back wheel on ground other than `bridgeTags`.
    void UpdateTrails(bool logBridgeStops);
    float ChassisX() const;
    /// Every trail's start colour: black with alpha 0.65.
    void DarkenTrails();
    static bool IsStuckLayer(int layer);

    eng::Handle<eng::Transform> m_frontDetection;
    eng::Handle<eng::Transform> m_backDetection;
    eng::Handle<CarController> m_playerTransform;
    eng::Handle<eng::Transform> m_arrival;
    float m_groundDistance = 0.f;
    bool m_isOnBack = false;
    float m_aiSpeed = 1.f;
    int m_aiRank = 1;
    float m_savedCarSpeed = 0.f;
    float m_savedTorque = 0.f;
    bool m_hasFinished = false;

  private:
    eng::ScopedConnection m_endLevel;
};

class TournamentAutomatedCarController : public AutomatedCarController {
  public:
    /// Lead over the player (units) beyond which the opponent keeps driving.
    static constexpr float kLeadKeepsDriving = 7.5f;

    void SetAISpecificSettings(CarController* player, eng::Transform* arrival, int aiRank) override;
    void AutomatedMovement() override;

    void Start() override;
    void FixedUpdate() override;
};

}  // namespace game
