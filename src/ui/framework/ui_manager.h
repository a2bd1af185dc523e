#pragma once
// The UI manager of a scene: owns every panel, popup and top canvas of the
// scene and switches them on and off; screens address each other only by
// class.
//
// How a screen takes part:
//   1. Derive the screen from AUIPanel, AClosablePopup (or AConfirmPopup,
//      AUIPopup) or AUITopCanvas and build its object tree under the
//      manager's canvas (one builder function per screen).
//   2. Hand it to the manager before the manager's object first becomes
//      active: AddPanel / AddPopup / AddTopCanvas (the authored lists). The
//      manager registers one screen per class, hides every panel and popup
//      and keeps the top canvases as they are.
//   3. Open it from anywhere through the manager by class:
//        ui->OpenPanel<GaragePanel>();         // hides the page, remembers it
//        ui->SetCurrentPanelAsRoot();          // one-way pages (home, race HUD)
//        auto* p = ui->OpenPopup<WinPopup>();  // closes the popup that was open
//        ui->ShowTopCanvas<MoneyTopCanvas>();
//      AUIManager::Current() is the live manager of the scene.
//   4. Back (the back key, a page's back button) goes: the processing popup,
//      else the active popup (if closable), else the current panel's
//      OnBackAction, else the previous page or, at the root, OnLeaveRootPanel.
//
// Asking for a class that was never registered is a programming error: it
// throws UIFrameworkError with "<Manager> - Do not have panel [<Class>]."
// (popup / topCanvas alike) and changes nothing.

#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/core/object.h"
#include "engine/widgets/canvas.h"
#include "ui/framework/processing_popup.h"
#include "ui/framework/top_canvas.h"
#include "ui/framework/ui_panel.h"
#include "ui/framework/ui_popup.h"

namespace game {

class ASceneManager;

/// A programming error of the screen framework (an unregistered class).
class UIFrameworkError : public std::logic_error {
  public:
    using std::logic_error::logic_error;
};

class AUIManager : public eng::Component {
  public:
    /// The history of panel types: a list-backed stack, duplicates allowed.
    class Stack {
      public:
        void Push(std::type_index type) { m_items.push_back(type); }
        /// The last type, removed; none when empty.
        std::optional<std::type_index> Pop();
        std::optional<std::type_index> Peek() const;
        /// Removes the first occurrence.
        void Remove(std::type_index type);
        void Clear() { m_items.clear(); }
        int Count() const { return static_cast<int>(m_items.size()); }
        std::type_index operator[](int i) const { return m_items[static_cast<size_t>(i)]; }

      private:
        std::vector<std::type_index> m_items;
    };

    AUIManager();
    ~AUIManager() override;

    // --- authored (before the manager's object first becomes active) ----------------------
    void AddPanel(AUIPanel* panel) { m_panels.emplace_back(panel); }
    void AddPopup(AUIPopup* popup) { m_popups.emplace_back(popup); }
    void AddTopCanvas(AUITopCanvas* bar) { m_topCanvases.emplace_back(bar); }
    void SetProcessingPopup(ProcessingPopup* popup) { m_processingPopup = popup; }

    /// The scene's live manager (the last one created), or nullptr.
    static AUIManager* Current();

    eng::Handle<ASceneManager> sceneManager;
    void SetSceneManager(ASceneManager* manager);

    // --- state --------------------------------------------------------------------------
    AUIPanel* currentPanel() const { return m_currentPanel.get(); }
    AUIPanel* rootPanel() const { return m_rootPanel.get(); }
    AUIPopup* activePopup() const { return m_activePopup.get(); }
    const Stack& previousPanels() const { return m_previousPanels; }
    eng::Canvas* canvas() const { return m_canvas.get(); }
    ProcessingPopup* processingPopup() const { return m_processingPopup.get(); }
    /// The class name of this manager ("MainSceneUIManager").
    std::string ClassName() const;

    // --- panels -------------------------------------------------------------------------
    AUIPanel* OpenPanel(std::type_index type, bool pushHistory = true, bool additive = false);
    AUIPanel* OpenPanel(AUIPanel* panel, bool pushHistory = true, bool additive = false) {
        return OpenPanel(panel->GetType(), pushHistory, additive);
    }
    template <class T>
    T* OpenPanel(bool pushHistory = true, bool additive = false) {
        return static_cast<T*>(OpenPanel(typeid(T), pushHistory, additive));
    }
    AUIPanel* OpenPanelAllTime(std::type_index type);
    template <class T>
    T* OpenPanelAllTime() {
        return static_cast<T*>(OpenPanelAllTime(typeid(T)));
    }
    void ClosePanel(std::type_index type);
    template <class T>
    void ClosePanel() {
        ClosePanel(typeid(T));
    }
    void ReOpenPreviousPanel();
    void SetCurrentPanelAsRoot();
    AUIPanel* GetPanel(std::type_index type) const;
    template <class T>
    T* GetPanel() const {
        return static_cast<T*>(GetPanel(typeid(T)));
    }
    void Back(bool force);
    /// The registered panel whose class is named `className` ("GaragePanel"),
    /// or nullptr: screens that other parts of the game may or may not add.
    AUIPanel* FindPanel(std::string_view className) const;

    // --- popups -------------------------------------------------------------------------
    AUIPopup* OpenPopup(std::type_index type);
    AUIPopup* OpenPopup(AUIPopup* popup) { return OpenPopup(typeid(*popup)); }
    template <class T>
    T* OpenPopup() {
        return static_cast<T*>(OpenPopup(typeid(T)));
    }
    void ClosePopup(std::type_index type);
    template <class T>
    void ClosePopup() {
        ClosePopup(typeid(T));
    }
    void CloseActivePopup(bool forceClose);
    AUIPopup* GetPopup(std::type_index type) const;
    template <class T>
    T* GetPopup() const {
        return static_cast<T*>(GetPopup(typeid(T)));
    }
    /// The registered popup whose class is named `className`, or nullptr.
    AUIPopup* FindPopup(std::string_view className) const;
    void OpenProcessingPopup(const std::string& message);
    void CloseProcessingPopup();

    // --- top canvases -----------------------------------------------------------------------
    AUITopCanvas* ShowTopCanvas(std::type_index type);
    AUITopCanvas* ShowTopCanvas(AUITopCanvas* bar) { return ShowTopCanvas(bar->GetType()); }
    template <class T>
    T* ShowTopCanvas() {
        return static_cast<T*>(ShowTopCanvas(typeid(T)));
    }
    void HideTopCanvas(std::type_index type);
    template <class T>
    void HideTopCanvas() {
        HideTopCanvas(typeid(T));
    }
    AUITopCanvas* GetTopCanvas(std::type_index type) const;
    /// Every registered top canvas, in the authored order.
    std::vector<AUITopCanvas*> topCanvases() const;
    /// Every registered panel and popup, in the authored order.
    std::vector<AUIPanel*> panels() const;
    std::vector<AUIPopup*> popups() const;
    template <class T>
    T* GetTopCanvas() const {
        return static_cast<T*>(GetTopCanvas(typeid(T)));
    }

    // --- lifecycle ------------------------------------------------------------------------
    void Awake() override;
    void OnDestroy() override;

  protected:
    /// Back at the root page: the scene manager's OnQuit by default.
    virtual void OnLeaveRootPanel();
    /// Back with a history: the previous page.
    virtual void OnBackPreviousPanel() { ReOpenPreviousPanel(); }

  private:
    [[noreturn]] void Missing(const char* what, std::type_index type) const;
    void SetActivePopup(AUIPopup* popup);
    void OnPopupClosed(AUIPopup* popup);
    bool OwnsPopup(const AUIPopup* popup) const;

    std::vector<eng::Handle<AUIPanel>> m_panels;
    std::vector<eng::Handle<AUIPopup>> m_popups;
    std::vector<eng::Handle<AUITopCanvas>> m_topCanvases;
    eng::Handle<ProcessingPopup> m_processingPopup;

    std::unordered_map<std::type_index, eng::Handle<AUIPanel>> m_panelMap;
    Stack m_previousPanels;
    eng::Handle<AUIPanel> m_currentPanel;
    eng::Handle<AUIPanel> m_rootPanel;
    std::unordered_map<std::type_index, eng::Handle<AUIPopup>> m_popupMap;
    eng::Handle<AUIPopup> m_activePopup;
    eng::Handle<eng::Canvas> m_canvas;
    std::unordered_map<std::type_index, eng::Handle<AUITopCanvas>> m_topCanvasMap;
    eng::ScopedConnection m_popupOpened;
    eng::ScopedConnection m_popupClosed;
};

}  // namespace game
