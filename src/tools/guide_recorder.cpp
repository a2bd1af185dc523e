/*
 * Plays one guide clip by itself and turns the running game into numbered pictures. Update drives
 * a one-way sequence of phases: wait until a level with a car is in play, steer the car to the
 * clip's starting moment, record with a fixed tap rhythm, then finish and quit. The finger is a
 * simulated touch, and SetFinger keeps the drawn hand in step with it. Taking a picture spans
 * updates: Capture asks for a screenshot file, and a later Update loads, halves and numbers it. At
 * most one request is open at a time.
 */
#include "tools/guide_recorder.h"

#include <algorithm>
#include <cmath>
#include <filesystem>

#include "engine/core/application.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/input/fake_input.h"
#include "engine/input/input.h"
#include "engine/physics/rigidbody2d.h"
#include "engine/render/bitmap.h"
#include "engine/render/renderer.h"
#include "engine/video/video_clip.h"
#include "engine/widgets/canvas.h"
#include "engine/widgets/image.h"
#include "engine/widgets/rect_transform.h"
#include "level/game_manager.h"
#include "level/level.h"
#include "ui/look/look.h"
#include "vehicle/car_controller.h"

namespace game {

namespace {

// Indexed by clip number; the values are level, hold, release and length in seconds. Clip 0 taps
// with a period of 0.12 + 0.12 = 0.24 s and lasts 4.5 s, which at 12 frames per second makes 54
// pictures.
const GuideClipPlan kPlans[GuideRecorder::kClips] = {
    {"Level_01", 0.12f, 0.12f, 4.5f},
    {"Level_01", 0.3f, 0.25f, 4.f},
    {"Level_03", 0.3f, 0.3f, 4.5f},
};

constexpr float kApproachX2 = 78.f;  ///< clip 2 starts this far along the track
constexpr float kClimbAngle =
    10.f;  ///< clip 1 starts on the ground once the nose points this far up, degrees

// Gives null while there is no game manager, level or vehicle, so callers also use it to ask
// whether there is a car to drive yet.
CarController* Car() {
    GameManager* gm = GameManager::Instance();
    Level* level = gm ? gm->currentLevel.get() : nullptr;
    return level ? level->vehicle() : nullptr;
}

// Brings the body's rotation into the range above -180 up to and including 180 degrees, so that it
// can be compared with a threshold after full turns: 350 becomes -10, and 370 becomes 10. A car
// without a body counts as level.
float NoseAngle(const CarController& car) {
    const eng::Rigidbody2D* body = car.rigidBody.get();
    float z = body ? body->rotation() : 0.f;
    while (z > 180.f) z -= 360.f;
    while (z <= -180.f) z += 360.f;
    return z;
}

/// Halves a picture with a 2 × 2 box filter.
eng::Bitmap Half(const eng::Bitmap& in) {
    eng::Bitmap out;
    // Integer division drops the last column or row of an odd size, so the 2 × 2 box below stays
    // inside the input: a width of 5 gives 2, which reads columns 0 to 3.
    out.width = in.width / 2;
    out.height = in.height / 2;
    out.rgba.resize(static_cast<size_t>(out.width) * out.height * 4);
    for (int y = 0; y < out.height; ++y)
        for (int x = 0; x < out.width; ++x)
            for (int c = 0; c < 4; ++c) {
                auto at = [&](int sx, int sy) {
                    return static_cast<int>(
                        in.rgba[(static_cast<size_t>(sy) * in.width + sx) * 4 + c]);
                };
                const int sum = at(2 * x, 2 * y) + at(2 * x + 1, 2 * y) + at(2 * x, 2 * y + 1) +
                                at(2 * x + 1, 2 * y + 1);
                // Adding 2 before dividing by 4 rounds to the nearest value instead of down: a sum
                // of 43 gives 11, not 10.
                out.rgba[(static_cast<size_t>(y) * out.width + x) * 4 + c] =
                    static_cast<uint8_t>((sum + 2) / 4);
            }
    return out;
}

}  // namespace

const GuideClipPlan& GuideRecorder::Plan(int index) {
    // A clip number outside the table gets the nearest plan instead of reading past the array.
    return kPlans[std::clamp(index, 0, kClips - 1)];
}

void GuideRecorder::Start() {
    std::error_code ec;
    // Pictures of an earlier recording are deleted first; a shorter new clip would otherwise leave
    // old frames standing after its own last one.
    std::filesystem::create_directories(folder, ec);
    for (const auto& entry : std::filesystem::directory_iterator(folder, ec))
        if (entry.path().extension() == ".png") std::filesystem::remove(entry.path(), ec);
    BuildHand();
}

void GuideRecorder::OnDestroy() {
    // A touch still held when the recorder goes away would have nothing left to end it.
    SetFinger(false);
}

void GuideRecorder::BuildHand() {
    using namespace look;
    // The hand lives on a canvas of its own with a high sorting order. Neither picture is a
    // raycast target, because the simulated touch falls at the screen centre and is meant for the
    // game, not for the overlay.
    eng::GameObject* root = eng::CreateUiObject("GuideRecorderHand", nullptr);
    eng::SceneManager::DontDestroyOnLoad(root);
    eng::Canvas* canvas = root->AddComponent<eng::Canvas>();
    canvas->matchWidthOrHeight = 0.5f;
    canvas->sortingOrder = 500;
    eng::GameObject* ring =
        Element("GuideTouchRing", root->transform(), {0.5f, 0.f}, {260.f, 260.f}, {0.f, 330.f});
    eng::Image* ringImage = ring->AddComponent<eng::Image>();
    ringImage->sprite = FlatCardSprite(130.f);
    ringImage->type = eng::Image::Type::Sliced;
    ringImage->color = eng::Color{1.f, 1.f, 1.f, 0.45f};
    ringImage->raycastTarget = false;
    ring->SetActive(false);
    eng::GameObject* hand =
        Element("GuideHand", root->transform(), {0.5f, 0.f}, {300.f, 300.f}, {40.f, 230.f});
    IconImage(hand, Icon::Hand)->raycastTarget = false;
    // Hidden during the approach; Update shows it when recording begins, so the drive to the
    // starting moment runs without the hand.
    root->SetActive(false);
    m_handRoot = root;
    m_hand = hand->GetComponent<eng::RectTransform>();
    m_ring = ring;
}

void GuideRecorder::SetFinger(bool down) {
    // Callers repeat the wanted state on each update; this test makes one touch begin and one
    // touch end out of a whole press.
    if (down == m_fingerDown) return;
    m_fingerDown = down;
    if (down)
        eng::FakeInput::TouchBegin(kFinger, eng::Input::screenCenter());
    else
        eng::FakeInput::TouchEnd(kFinger);
    // The hand and ring are checked because a finger change can also come from OnDestroy, when
    // they may be gone. Pressing lowers the hand by 50 units and shrinks it to 0.88.
    if (eng::RectTransform* hand = m_hand.get()) {
        hand->SetAnchoredPosition(down ? eng::Vec2{40.f, 200.f} : eng::Vec2{40.f, 250.f});
        hand->transform()->SetLocalScale(eng::Vec3(down ? 0.88f : 1.f));
    }
    if (eng::GameObject* ring = m_ring.get()) ring->SetActive(down);
}

// Drives towards the clip's starting moment and returns true once it is reached. Without a car it
// returns false, so the phase simply waits.
bool GuideRecorder::ApproachDone() {
    CarController* car = Car();
    if (!car) return false;
    const double t = eng::Time::timeAsDouble() - m_phaseStart;
    switch (clip) {
        case 0: {
            // Drive a little, then roll the car onto its roof.
            if (!m_flipped && t > 1.2) {
                if (eng::Rigidbody2D* body = car->rigidBody.get()) {
                    // An impulse divided by the mass is a change of speed, so scaling by the mass
                    // gives a lift of 9 units per second whatever the car weighs; the torque then
                    // turns the lifted car over.
                    body->AddForce({0.f, 9.f * body->mass()}, eng::ForceMode2D::Impulse);
                    body->AddTorque(3600.f * body->mass(), eng::ForceMode2D::Impulse);
                }
                m_flipped = true;
                // The finger comes up here so that recording starts with no touch; for this clip
                // the taps begin 1.2 s later.
                SetFinger(false);
                return true;
            }
            SetFinger(true);
            return false;
        }
        case 1:
            SetFinger(true);
            // Both wheels must touch the ground, so a nose that points up during a jump does not
            // count as the climb; the half second keeps the first moments of the phase out.
            return car->backTireGrounded && car->frontTireGrounded &&
                   NoseAngle(*car) > kClimbAngle && t > 0.5;
        default:
            SetFinger(true);
            // Full throttle up to the set position along the track; recording starts on the first
            // update beyond it.
            return car->transform()->position().x > kApproachX2;
    }
}

void GuideRecorder::Update() {
    // Runs before the phases, so a picture that has arrived frees the slot for a new request in
    // this same update.
    if (!m_pending.empty()) StoreCapturedFrame();
    GameManager* gm = GameManager::Instance();
    const double now = eng::Time::timeAsDouble();
    switch (m_phase) {
        case Phase::WaitLevel:
            // The phase clock starts only once play has begun and a car exists, so loading time
            // does not count towards the approach.
            if (gm && gm->gameState == GameState::InGame && Car()) {
                m_phase = Phase::Approach;
                m_phaseStart = now;
            }
            return;
        case Phase::Approach:
            if (!ApproachDone()) return;
            m_phase = Phase::Record;
            m_recordStart = now;
            // The first picture is due at once, but it is requested in the next update, after the
            // hand has become visible.
            m_nextCapture = now;
            if (eng::GameObject* hand = m_handRoot.get()) hand->SetActive(true);
            return;
        case Phase::Record: {
            const GuideClipPlan& plan = Plan(clip);
            const double t = now - m_recordStart;
            // Clip 0 lies still for a moment before the taps begin.
            const double tapsFrom = clip == 0 ? 1.2 : 0.0;
            const double period = plan.holdSeconds + plan.releaseSeconds;
            // The remainder of the time within a tap period decides the finger. Clip 1 has a
            // period of 0.55 s with 0.3 s held: at 0.6 s the remainder is 0.05 and the finger is
            // down, at 0.4 s it is up.
            const bool down = t >= tapsFrom && std::fmod(t - tapsFrom, period) < plan.holdSeconds;
            SetFinger(down);
            // The clip ends by the number of stored pictures, not by the clock, so slow captures
            // do not shorten it.
            if (m_frames >= static_cast<int>(plan.seconds * kFps)) {
                if (m_pending.empty()) Finish();
                return;
            }
            // The small tolerance absorbs rounding in the repeated additions of 1/12 s, which
            // could otherwise push a due picture to the next update.
            if (now + 1e-6 >= m_nextCapture && m_pending.empty()) {
                Capture();
                // The schedule moves on from the due time, not from now, so one late picture does
                // not delay all the later ones.
                m_nextCapture += 1.0 / kFps;
            }
            return;
        }
        case Phase::Done:
            return;
    }
}

void GuideRecorder::Capture() {
    eng::Renderer* renderer = eng::Renderer::TryGet();
    // Without a renderer no picture can ever arrive, so the recording ends here instead of waiting
    // in the Record phase.
    if (!renderer) {
        eng::LogError("Guide recorder: no renderer (record in a window)");
        Finish();
        return;
    }
    // A non-empty m_pending marks the open request; it holds back further captures until the file
    // has been stored.
    m_pending = (std::filesystem::path(folder) / "capture.tmp.png").string();
    renderer->RequestScreenshot(m_pending);
}

void GuideRecorder::StoreCapturedFrame() {
    eng::Bitmap shot;
    std::string error;
    // A failed load is taken as "try again": m_pending stays set and the next update makes another
    // attempt.
    if (!eng::Bitmap::Load(m_pending, shot, &error)) return;  // not written yet
    const std::string file =
        (std::filesystem::path(folder) / eng::VideoClip::FrameFileName(m_frames)).string();
    if (!Half(shot).SavePng(file, &error)) eng::LogError("Guide recorder: " + error);
    std::error_code ec;
    // The same temporary name serves each capture, so the old file must go before the next
    // request, or its picture would be loaded as the new one.
    std::filesystem::remove(m_pending, ec);
    m_pending.clear();
    ++m_frames;
}

void GuideRecorder::Finish() {
    // Keeps the description from being written twice and the quit from being asked for twice.
    if (m_phase == Phase::Done) return;
    m_phase = Phase::Done;
    // The touch ends before the application is told to quit; the description is written last, when
    // the number of frames is final.
    SetFinger(false);
    std::string error;
    if (!eng::VideoClip::WriteDescription(folder, kFps, m_frames, true, &error))
        eng::LogError("Guide recorder: " + error);
    else
        eng::LogInfo("Guide recorder: clip " + std::to_string(clip) + " of " +
                     std::to_string(m_frames) + " frames in " + folder);
    eng::Application::Quit();
}

}  // namespace game
