#pragma once
// The scene manager of a scene with screens: registers itself with the
// application manager and hands itself to the scene's UI manager. A scene
// started directly (no application manager yet) loads the first scene in its
// place. SetSceneReady raises onSceneReady (the application listens).

#include "app/enums.h"
#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/core/object.h"

namespace game {

class AUIManager;

class ASceneManager : public eng::Component {
  public:
    /// The scenes by build index (InitScene 0, MainScene 1).
    using Scene = game::Scene;

    static inline eng::Event<> onSceneReady;

    void SetUIManager(AUIManager* manager) { m_UIManager = manager; }
    virtual AUIManager* UI() const { return m_UIManager.get(); }

    void Awake() override;
    void OnDestroy() override;

    void SetSceneReady() { onSceneReady.Raise(); }
    /// Leaves the game (the back key at the root page, confirmed).
    virtual void OnQuit() {}
    /// Forwards to the UI manager.
    void CloseActivePopup(bool force);

    /// False when this scene was started without the application (it then
    /// loads the first scene and does nothing more).
    bool registered() const { return m_registered; }

  private:
    eng::Handle<AUIManager> m_UIManager;
    bool m_registered = false;
};

}  // namespace game
