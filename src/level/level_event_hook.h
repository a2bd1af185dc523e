#pragma once
// The level-event hook: where the game flow reports level results for
// statistics. The ad scheduler implements it (and also de-duplicates the
// reports through its preference keys); until one is installed the desktop
// hook writes each report as an analytics event. Main thread only.

#include <string>

namespace game {

class ALevelEventHook {
  public:
    virtual ~ALevelEventHook() = default;
    /// A level is shown for play (not tournaments); `level` = totalLevelDoneCount.
    virtual void LevelEnterStat(int level) = 0;
    /// A classic level was won; `level` = totalLevelDoneCount before the win counts.
    virtual void LevelSueccessStat(int level) = 0;
    /// Any level was failed; `level` = totalLevelDoneCount.
    virtual void LevelFailStat(int level) = 0;
};

/// The desktop hook: one analytics event per report, "levelEnter",
/// "levelFinish" or "levelFail", with the member "level" = "L_" + level.
class AnalyticsLevelEventHook final : public ALevelEventHook {
  public:
    static constexpr const char* kEnterEvent = "levelEnter";
    static constexpr const char* kFinishEvent = "levelFinish";
    static constexpr const char* kFailEvent = "levelFail";

    void LevelEnterStat(int level) override;
    void LevelSueccessStat(int level) override;
    void LevelFailStat(int level) override;

    /// "L_" followed by the level number.
    static std::string LevelName(int level);
};

/// The installed hook, else the desktop analytics hook.
ALevelEventHook& LevelEventHook();
/// Installs `hook` (nullptr returns to the desktop hook). It must outlive its
/// installation; an implementer removes itself on teardown.
void SetLevelEventHook(ALevelEventHook* hook);

}  // namespace game
