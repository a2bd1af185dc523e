#pragma once
// Qd::CoreManager, the facade for the publisher's own dialogs and the build's
// distribution channel: whether the publisher has an exit dialog, opening it,
// the more-games page. Main thread only.

#include <memory>
#include <string>

#include "ads/publisher_platform.h"

namespace Qd {

class CoreManager {
  public:
    static constexpr const char* kTag = "Core";

    static CoreManager& Instance();
    static void Reset();
    static void SetPlatform(std::unique_ptr<ICorePlatform> platform);

    bool IsSupportExit();
    void OpenExitGame();
    void OpenMoreGame();
    std::string GetChannel();

  private:
    CoreManager();
    std::unique_ptr<ICorePlatform> m_platform;
};

}  // namespace Qd
