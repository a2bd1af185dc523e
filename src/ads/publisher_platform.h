#pragma once
// The native side of the publisher's services, one interface per facade
// (Qd::ADManager, TjManager, CoreManager, PayManager). A facade makes its
// implementation by class name, "Qd." + tag + platform ("Qd.ADDesktop" on
// this build; a phone build registers "Qd.ADAndroid" and friends), then calls
// Init. The names of the methods are the native calls the game relies on.
// Main thread only; a platform answers a video through ADManager::VideoCallBack.

#include <functional>
#include <memory>
#include <string>

namespace Qd {

class IPlatform {
  public:
    virtual ~IPlatform() = default;
    virtual void Init() {}
};

class IAdPlatform : public IPlatform {
  public:
    virtual void OpenAd(const std::string& adName) = 0;  ///< "openAd"
    virtual void OpenYsAd(const std::string& adName, int width, int height, int x,
                          int y) = 0;  ///< "openYsAd", screen px from bottom-left
    virtual void CloseAd(const std::string& adName) = 0;    ///< "closeAd"
    virtual bool IsAdReady(const std::string& adName) = 0;  ///< "isAdReady"
    virtual bool IsAdBeOpenInLevel(const std::string& adName,
                                   int level) = 0;  ///< "isAdBeOpenInLevel"
};

class ITjPlatform : public IPlatform {
  public:
    virtual void StartLevel(const std::string& level) = 0;  ///< "startLevel"
    virtual void FinishLevel(const std::string& level,
                             const std::string& score) = 0;  ///< "finishLevel"
    virtual void FailLevel(const std::string& level,
                           const std::string& score) = 0;  ///< "failLevel"
};

class ICorePlatform : public IPlatform {
  public:
    virtual bool IsSupportExit() = 0;  ///< "isSupportExit": the publisher has its own exit dialog
    virtual void OpenExitGame() = 0;   ///< "openExitGame"
    virtual void OpenMoreGame() = 0;   ///< "openMoreGame"
    virtual std::string GetChannel() = 0;  ///< "getChannel"
};

class IPayPlatform : public IPlatform {
  public:
    virtual void OpenPrivacyPolicy() = 0;       ///< "openPrivacyPolicy"
    virtual void OpenUserAgreementByWeb() = 0;  ///< "openUserAgreementByWeb"
};

/// Implementations by class name. Registering a name again replaces it.
class PlatformRegistry {
  public:
    using Factory = std::function<std::unique_ptr<IPlatform>()>;
    static void Register(const std::string& className, Factory factory);
    /// A new instance of `className`, or null when no such class is registered.
    static std::unique_ptr<IPlatform> Create(const std::string& className);
    /// The platform part of class names on this build ("Desktop").
    static const char* PlatformName();
};

/// Makes "Qd." + tag + platform as T; logs an error and returns null when
/// the class is missing or of another kind.
template <class T>
std::unique_ptr<T> CreatePlatform(const char* tag);

}  // namespace Qd
