/*
 * Forwards requests for the legal pages to a platform object made on first use; with a null
 * platform both requests do nothing, and after Reset the next Instance call starts over.
 */
#include "ads/pay_manager.h"

namespace Qd {
namespace {

std::unique_ptr<PayManager>& Facade() {
    static std::unique_ptr<PayManager> facade;
    return facade;
}

}  // namespace

PayManager::PayManager() : m_platform(CreatePlatform<IPayPlatform>(kTag)) {}

PayManager& PayManager::Instance() {
    auto& facade = Facade();
    if (!facade) facade.reset(new PayManager());
    return *facade;
}

void PayManager::Reset() {
    Facade().reset();
}

void PayManager::SetPlatform(std::unique_ptr<IPayPlatform> platform) {
    // CreatePlatform initialises what it makes; a platform passed in here needs Init too.
    if (platform) platform->Init();
    Instance().m_platform = std::move(platform);
}

void PayManager::OpenPrivacyPolicy() {
    if (m_platform) m_platform->OpenPrivacyPolicy();
}

void PayManager::OpenUserAgreementByWeb() {
    if (m_platform) m_platform->OpenUserAgreementByWeb();
}

}  // namespace Qd
