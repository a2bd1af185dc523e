/*
 * Routes level results to whichever hook is installed, and otherwise to a built-in one that sends
 * them as analytics events.
 */
#include "level/level_event_hook.h"

#include "engine/platform/analytics.h"

namespace game {
namespace {

// Returns a reference to the pointer, so SetLevelEventHook can assign through it.
ALevelEventHook*& Installed() {
    static ALevelEventHook* hook = nullptr;
    return hook;
}

void Report(const char* event, int level) {
    eng::Analytics::Event(event, {{"level", AnalyticsLevelEventHook::LevelName(level)}});
}

}  // namespace

std::string AnalyticsLevelEventHook::LevelName(int level) {
    return "L_" + std::to_string(level);
}

void AnalyticsLevelEventHook::LevelEnterStat(int level) {
    Report(kEnterEvent, level);
}
void AnalyticsLevelEventHook::LevelSueccessStat(int level) {
    Report(kFinishEvent, level);
}
void AnalyticsLevelEventHook::LevelFailStat(int level) {
    Report(kFailEvent, level);
}

ALevelEventHook& LevelEventHook() {
    static AnalyticsLevelEventHook desktop;
    // Looked up on every call, so installing or removing a hook takes effect with the next report.
    ALevelEventHook* hook = Installed();
    return hook ? *hook : desktop;
}

void SetLevelEventHook(ALevelEventHook* hook) {
    Installed() = hook;
}

}  // namespace game
