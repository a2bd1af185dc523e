/*
 * Keeps the process-wide settings in a single AppState that the Application accessors reach
 * through State(). Setters only store the value, without checking it or acting on it; other code
 * has to read it back. Quit is the exception and passes the request to the running Engine.
 */
#include "engine/core/application.h"

#include "engine/core/engine.h"

namespace eng {
namespace {
struct AppState {
    int targetFrameRate = 60;
    bool vSync = true;
    bool lowPower = false;
    // Holds until SetHeadless(false) is called, so a windowed program has to say so.
    bool headless = true;
    bool skipInvisible = false;
    std::string dataPath;
    std::string contentPath = "data";
    std::string language = "en-US";
    std::string version = "0.1.0";
};
// Built on first use, so it also works during static initialisation. The fields have no lock.
AppState& State() {
    static AppState state;
    return state;
}
}  // namespace

int Application::targetFrameRate() { return State().targetFrameRate; }
void Application::SetTargetFrameRate(int fps) { State().targetFrameRate = fps; }
bool Application::lowPowerMode() { return State().lowPower; }
void Application::SetLowPowerMode(bool on) { State().lowPower = on; }
bool Application::vSync() { return State().vSync; }
void Application::SetVSync(bool on) { State().vSync = on; }
void Application::Quit() {
    // Without an engine there is no loop to end, and the request is dropped, not remembered.
    if (Engine* e = Engine::TryGet()) e->RequestQuit();
}
bool Application::isHeadless() { return State().headless; }
void Application::SetHeadless(bool headless) { State().headless = headless; }
bool Application::skipsInvisibleWork() { return State().skipInvisible; }
void Application::SetSkipInvisibleWork(bool skip) { State().skipInvisible = skip; }
const std::string& Application::persistentDataPath() { return State().dataPath; }
void Application::SetPersistentDataPath(std::string path) { State().dataPath = std::move(path); }
const std::string& Application::contentPath() { return State().contentPath; }
void Application::SetContentPath(std::string path) { State().contentPath = std::move(path); }
const std::string& Application::systemLanguage() { return State().language; }
void Application::SetSystemLanguage(std::string tag) { State().language = std::move(tag); }
const std::string& Application::version() { return State().version; }

}  // namespace eng
