#pragma once
// Qd::PayManager, the facade for the publisher's legal pages (privacy policy,
// user agreement) that stores and settings screens link to. Main thread only.

#include <memory>

#include "ads/publisher_platform.h"

namespace Qd {

class PayManager {
  public:
    static constexpr const char* kTag = "Pay";

    static PayManager& Instance();
    static void Reset();
    static void SetPlatform(std::unique_ptr<IPayPlatform> platform);

    void OpenPrivacyPolicy();
    void OpenUserAgreementByWeb();

  private:
    PayManager();
    std::unique_ptr<IPayPlatform> m_platform;
};

}  // namespace Qd
