#include "vehicle/drive_finger.h"

#include "app/comfort_settings.h"
#include "engine/core/time.h"
#include "engine/input/input.h"
#include "vehicle/car_host.h"

namespace game {

namespace {

struct FingerState {
    int64_t frame = -1;  ///< the frame whose change is in `change`
    DriveFinger::Change change = DriveFinger::Change::None;
    bool held = false;
    bool automated = false;
};

FingerState& State() {
    static FingerState state;
    return state;
}

}  // namespace

DriveFinger::Change DriveFinger::ThisFrame() {
    FingerState& s = State();
    const int64_t frame = eng::Time::frameCount();
    if (s.frame == frame) return s.change;
    s.frame = frame;
    s.change = Change::None;
    const bool toggle = toggles();
    if (toggle) {
        // Taps count only while the car takes input: taps on the menus, the
        // countdown or a result leave the finger up for the next drive.
        const ICarHost* host = CarHost::Get();
        if (!host || !host->canInput() || !host->isInGame()) {
            s.held = false;
            return s.change;
        }
    }
    if (eng::Input::touchCount() <= 0) return s.change;
    const eng::TouchPhase phase = eng::Input::GetTouch(0).phase;
    // A touch that begins while game time stands still (a pause dialog's
    // buttons) does not drive; letting go still lifts a held finger.
    if (phase == eng::TouchPhase::Began && eng::Time::deltaTime() <= 0.f) return s.change;
    if (toggle) {
        if (phase == eng::TouchPhase::Began) {
            s.held = !s.held;
            s.change = s.held ? Change::Down : Change::Up;
        }
    } else if (phase == eng::TouchPhase::Began) {
        s.held = true;
        s.change = Change::Down;
    } else if (phase == eng::TouchPhase::Ended) {
        s.held = false;
        s.change = Change::Up;
    }
    return s.change;
}

bool DriveFinger::held() {
    return State().held;
}

void DriveFinger::Release() {
    FingerState& s = State();
    s.held = false;
    // A change already read in this frame stays what it was.
}

void DriveFinger::SetAutomated(bool automated) {
    State().automated = automated;
}
bool DriveFinger::automated() {
    return State().automated;
}
bool DriveFinger::toggles() {
    return !State().automated && ComfortSettings::toggleDrive();
}

}  // namespace game
