#pragma once
// Qd::TjManager, the level analytics facade: level started, finished and
// failed, each named "L_" + number by the caller. Main thread only.

#include <memory>
#include <string>

#include "ads/publisher_platform.h"

namespace Qd {

class TjManager {
  public:
    static constexpr const char* kTag = "Tj";

    static TjManager& Instance();
    static void Reset();
    static void SetPlatform(std::unique_ptr<ITjPlatform> platform);

    void StartLevel(const std::string& level);
    void FinishLevel(const std::string& level, const std::string& score);
    void FailLevel(const std::string& level, const std::string& score);

  private:
    TjManager();
    std::unique_ptr<ITjPlatform> m_platform;
};

}  // namespace Qd
