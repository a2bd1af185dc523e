/*
 * Keeps three on/off choices as 0 or 1 in the shared preferences store and derives the shake
 * factor, fade length and frame pacing from them. Nothing is cached here: the getters read the
 * store again at each call, and a missing key counts as off. Low power must also be pushed to the
 * engine, which Apply does.
 */
#include "app/comfort_settings.h"

#include <algorithm>

#include "engine/core/application.h"
#include "engine/core/log.h"
#include "engine/platform/preferences.h"

namespace game {

namespace {

bool Read(std::string_view key) {
    return eng::Preferences::Shared().GetInt(key, 0) != 0;
}

void Write(std::string_view key, bool on) {
    eng::Preferences& prefs = eng::Preferences::Shared();
    prefs.SetInt(key, on ? 1 : 0);
    if (prefs.HasUnsavedChanges() && !prefs.Save())
        eng::LogWarning("The settings could not be saved: they last until the game closes");
}

}  // namespace

bool ComfortSettings::reducedMotion() {
    return Read(kReducedMotionPreference);
}
bool ComfortSettings::toggleDrive() {
    return Read(kToggleDrivePreference);
}
bool ComfortSettings::lowPower() {
    return Read(kLowPowerPreference);
}

void ComfortSettings::SetReducedMotion(bool on) {
    Write(kReducedMotionPreference, on);
}
void ComfortSettings::SetToggleDrive(bool on) {
    Write(kToggleDrivePreference, on);
}

void ComfortSettings::SetLowPower(bool on) {
    Write(kLowPowerPreference, on);
    Apply();
}

float ComfortSettings::ShakeScale() {
    return reducedMotion() ? 0.f : 1.f;
}

// With reduced motion a 0.5 s fade takes 0.12 s, but one of 0.05 s stays as it is.
float ComfortSettings::FadeSeconds(float seconds) {
    return reducedMotion() ? std::min(seconds, kReducedFadeSeconds) : seconds;
}

void ComfortSettings::Apply() {
    eng::Application::SetLowPowerMode(lowPower());
}

}  // namespace game
