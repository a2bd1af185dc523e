/*
 * Forwards level start, finish and fail events to one replaceable platform object, held by a
 * facade that is built on first use.
 */
#include "ads/tj_manager.h"

namespace Qd {
namespace {

std::unique_ptr<TjManager>& Facade() {
    static std::unique_ptr<TjManager> facade;
    return facade;
}

}  // namespace

TjManager::TjManager() : m_platform(CreatePlatform<ITjPlatform>(kTag)) {}

TjManager& TjManager::Instance() {
    auto& facade = Facade();
    // The constructor is private, so std::make_unique could not call it.
    if (!facade) facade.reset(new TjManager());
    return *facade;
}

void TjManager::Reset() {
    Facade().reset();
}

void TjManager::SetPlatform(std::unique_ptr<ITjPlatform> platform) {
    // Init runs before the platform is installed; installing null makes later events do nothing.
    if (platform) platform->Init();
    Instance().m_platform = std::move(platform);
}

void TjManager::StartLevel(const std::string& level) {
    if (m_platform) m_platform->StartLevel(level);
}

void TjManager::FinishLevel(const std::string& level, const std::string& score) {
    if (m_platform) m_platform->FinishLevel(level, score);
}

void TjManager::FailLevel(const std::string& level, const std::string& score) {
    if (m_platform) m_platform->FailLevel(level, score);
}

}  // namespace Qd
