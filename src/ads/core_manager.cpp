/*
 * Forwards dialog and channel requests to one owned platform object, which is created together
 * with the facade on the first Instance() call. Without a platform, questions answer false or an
 * empty string and openings do nothing. Reset() destroys facade and platform together, so a
 * reference from Instance() must not be kept across it.
 */
#include "ads/core_manager.h"

namespace Qd {
namespace {

std::unique_ptr<CoreManager>& Facade() {
    static std::unique_ptr<CoreManager> facade;
    return facade;
}

}  // namespace

CoreManager::CoreManager() : m_platform(CreatePlatform<ICorePlatform>(kTag)) {}

CoreManager& CoreManager::Instance() {
    auto& facade = Facade();
    if (!facade) facade.reset(new CoreManager());
    return *facade;
}

void CoreManager::Reset() {
    Facade().reset();
}

// Null is accepted and leaves the facade without a platform.
void CoreManager::SetPlatform(std::unique_ptr<ICorePlatform> platform) {
    if (platform) platform->Init();
    Instance().m_platform = std::move(platform);
}

bool CoreManager::IsSupportExit() {
    return m_platform && m_platform->IsSupportExit();
}

void CoreManager::OpenExitGame() {
    if (m_platform) m_platform->OpenExitGame();
}

void CoreManager::OpenMoreGame() {
    if (m_platform) m_platform->OpenMoreGame();
}

std::string CoreManager::GetChannel() {
    return m_platform ? m_platform->GetChannel() : std::string();
}

}  // namespace Qd
