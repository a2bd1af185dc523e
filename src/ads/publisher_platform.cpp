/*
 * Makes platform objects from factories registered by name and returns them typed and initialised.
 * The name is joined from parts, so the tag "Pay" asks for "Qd.PayDesktop", and its factory has to
 * be registered before that request. A failed request is logged and gives null.
 */
#include "ads/publisher_platform.h"

#include <map>

#include "engine/core/log.h"

namespace Qd {
namespace {

// A function-local static exists from its first use, so static initialisers in other source files
// can register in whatever order they run.
std::map<std::string, PlatformRegistry::Factory>& Factories() {
    static std::map<std::string, PlatformRegistry::Factory> factories;
    return factories;
}

}  // namespace

void PlatformRegistry::Register(const std::string& className, Factory factory) {
    Factories()[className] = std::move(factory);
}

std::unique_ptr<IPlatform> PlatformRegistry::Create(const std::string& className) {
    auto it = Factories().find(className);
    if (it == Factories().end() || !it->second) return nullptr;
    return it->second();
}

const char* PlatformRegistry::PlatformName() {
    return "Desktop";
}

template <class T>
std::unique_ptr<T> CreatePlatform(const char* tag) {
    const std::string className = std::string("Qd.") + tag + PlatformRegistry::PlatformName();
    std::unique_ptr<IPlatform> made = PlatformRegistry::Create(className);
    if (!made) {
        eng::LogError("Publisher services: no implementation " + className +
                      " is registered; its calls do nothing");
        return nullptr;
    }
    T* typed = dynamic_cast<T*>(made.get());
    if (!typed) {
        eng::LogError("Publisher services: " + className +
                      " is not a platform of that facade; its calls do nothing");
        return nullptr;
    }
    // `made` owns the object until the cast has succeeded, so one of the wrong kind is destroyed
    // on the early return above.
    made.release();
    std::unique_ptr<T> platform(typed);
    platform->Init();
    return platform;
}

// The template's body is visible just in this file, so a new facade interface needs its own line
// here to link.
template std::unique_ptr<IAdPlatform> CreatePlatform<IAdPlatform>(const char*);
template std::unique_ptr<ITjPlatform> CreatePlatform<ITjPlatform>(const char*);
template std::unique_ptr<ICorePlatform> CreatePlatform<ICorePlatform>(const char*);
template std::unique_ptr<IPayPlatform> CreatePlatform<IPayPlatform>(const char*);

}  // namespace Qd
