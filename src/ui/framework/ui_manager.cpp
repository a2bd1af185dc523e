/*
 * Registers one screen per class from the authored lists in Awake, then switches screens by
 * turning their objects on and off. Panels follow a current panel and a history of types, which
 * OpenPanel pushes to and ReOpenPreviousPanel pops from. Popups take a longer path: opening one
 * only activates its object, and the events it raises when enabled or disabled lead to
 * SetActivePopup and OnPopupClosed, which track the active popup. Screens have to be added before
 * Awake, as later additions do not enter the maps.
 */
#include "ui/framework/ui_manager.h"

#include <algorithm>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/widgets/canvas.h"
#include "ui/framework/scene_manager.h"
#include "ui/framework/type_names.h"

namespace game {

namespace {
eng::Handle<AUIManager>& CurrentManager() {
    static eng::Handle<AUIManager> current;
    return current;
}
}  // namespace

// --- Stack ------------------------------------------------------------------------------------

std::optional<std::type_index> AUIManager::Stack::Pop() {
    if (m_items.empty()) return std::nullopt;
    const std::type_index last = m_items.back();
    m_items.pop_back();
    return last;
}

std::optional<std::type_index> AUIManager::Stack::Peek() const {
    if (m_items.empty()) return std::nullopt;
    return m_items.back();
}

// Searches from the bottom of the stack, so of several equal entries the oldest goes: removing A
// from [A, B, A] leaves [B, A].
void AUIManager::Stack::Remove(std::type_index type) {
    const auto it = std::find(m_items.begin(), m_items.end(), type);
    if (it != m_items.end()) m_items.erase(it);
}

// --- set-up -----------------------------------------------------------------------------------

AUIManager::AUIManager() = default;
AUIManager::~AUIManager() = default;

AUIManager* AUIManager::Current() {
    return CurrentManager().get();
}

std::string AUIManager::ClassName() const {
    return ScreenClassName(typeid(*this));
}

void AUIManager::SetSceneManager(ASceneManager* manager) {
    sceneManager = manager;
}

// Fills the class maps from the authored lists, skipping null handles. A second screen of the same
// class throws, since the class is the only key by which a screen can be asked for.
void AUIManager::Awake() {
    CurrentManager() = this;
    for (const auto& handle : m_panels) {
        AUIPanel* panel = handle.get();
        if (!panel) continue;
        const std::type_index type = panel->GetType();
        if (m_panelMap.count(type))
            throw UIFrameworkError(ClassName() + " - A second panel of class [" +
                                   ScreenClassName(type) + "].");
        m_panelMap.emplace(type, handle);
        panel->UIManager = this;
        panel->gameObject()->SetActive(false);
    }
    for (const auto& handle : m_popups) {
        AUIPopup* popup = handle.get();
        if (!popup) continue;
        // The key is the concrete class of the object, so asking for a base class does not find a
        // popup derived from it.
        const std::type_index type = typeid(*popup);
        if (m_popupMap.count(type))
            throw UIFrameworkError(ClassName() + " - A second popup of class [" +
                                   ScreenClassName(type) + "].");
        m_popupMap.emplace(type, handle);
        popup->UIManager = this;
        popup->gameObject()->SetActive(false);
    }
    // Connected after the loop above has switched the popups off, so this manager does not handle
    // the close events of its own set-up.
    m_popupOpened = AUIPopup::onPopupOpened.Add([this](AUIPopup* p) { SetActivePopup(p); });
    m_popupClosed = AUIPopup::onPopupClosed.Add([this](AUIPopup* p) { OnPopupClosed(p); });
    for (const auto& handle : m_topCanvases) {
        AUITopCanvas* bar = handle.get();
        if (!bar) continue;
        const std::type_index type = bar->GetType();
        if (m_topCanvasMap.count(type))
            throw UIFrameworkError(ClassName() + " - A second topCanvas of class [" +
                                   ScreenClassName(type) + "].");
        m_topCanvasMap.emplace(type, handle);
        bar->UIManager = this;
    }
    m_canvas = GetComponent<eng::Canvas>();
}

void AUIManager::OnDestroy() {
    m_popupOpened.Disconnect();
    m_popupClosed.Disconnect();
    // Cleared only if it still points here: when another manager has already run Awake, that one
    // stays current.
    if (CurrentManager().get() == this) CurrentManager().reset();
}

// Does not return, so the getters that call it can hand back their pointer without another check.
void AUIManager::Missing(const char* what, std::type_index type) const {
    throw UIFrameworkError(ClassName() + " - Do not have " + what + " [" + ScreenClassName(type) +
                           "].");
}

// --- panels -----------------------------------------------------------------------------------

AUIPanel* AUIManager::GetPanel(std::type_index type) const {
    const auto it = m_panelMap.find(type);
    AUIPanel* panel = it == m_panelMap.end() ? nullptr : it->second.get();
    if (!panel) Missing("panel", type);
    return panel;
}

// Compares names without their namespace in an unordered map, so if two registered classes share a
// bare name, which one is returned is unspecified.
AUIPanel* AUIManager::FindPanel(std::string_view className) const {
    for (const auto& [type, handle] : m_panelMap)
        if (ScreenClassName(type) == className) return handle.get();
    return nullptr;
}

AUIPopup* AUIManager::FindPopup(std::string_view className) const {
    for (const auto& [type, handle] : m_popupMap)
        if (ScreenClassName(type) == className) return handle.get();
    return nullptr;
}

// With Home current, opening Garage by default hides Home, pushes it to the history and makes
// Garage current. With additive, Home is pushed but stays shown; without pushHistory it is neither
// hidden nor pushed. The lookup comes first, so an unknown class throws before anything changes.
AUIPanel* AUIManager::OpenPanel(std::type_index type, bool pushHistory, bool additive) {
    AUIPanel* panel = GetPanel(type);
    if (AUIPanel* current = m_currentPanel.get()) {
        if (pushHistory && !additive) current->gameObject()->SetActive(false);
        if (pushHistory) m_previousPanels.Push(current->GetType());
    } else {
        // Only a panel opened while none is current becomes the root here; later changes go
        // through SetCurrentPanelAsRoot.
        m_rootPanel = panel;
    }
    panel->gameObject()->SetActive(true);
    m_currentPanel = panel;
    return panel;
}

// Shows a panel beside the current one without touching the current panel or the history, so Back
// does not lead to it.
AUIPanel* AUIManager::OpenPanelAllTime(std::type_index type) {
    AUIPanel* panel = GetPanel(type);
    panel->gameObject()->SetActive(true);
    return panel;
}

// Hides the panel and drops one history entry of its class, but leaves the current panel as it is;
// ReOpenPreviousPanel moves that on. The current panel is refused when the history is empty, since
// there would be no page to return to.
void AUIManager::ClosePanel(std::type_index type) {
    AUIPanel* panel = GetPanel(type);
    if (m_previousPanels.Count() == 0 && panel == m_currentPanel.get()) {
        eng::LogWarning(ClassName() + " - You attempting to close manually the root panel");
        return;
    }
    if (panel->gameObject()->activeSelf()) panel->gameObject()->SetActive(false);
    m_previousPanels.Remove(type);
}

// With history [Home] and Garage current, Garage is hidden, Home is popped, shown and made
// current. With an empty history ClosePanel only warns and the current panel stays.
void AUIManager::ReOpenPreviousPanel() {
    if (AUIPanel* current = m_currentPanel.get()) ClosePanel(current->GetType());
    const std::optional<std::type_index> previous = m_previousPanels.Pop();
    if (!previous) return;
    AUIPanel* panel = GetPanel(*previous);
    // A page left under an additive panel was not hidden, so it may still be active.
    if (!panel->gameObject()->activeSelf()) panel->gameObject()->SetActive(true);
    m_currentPanel = panel;
}

void AUIManager::SetCurrentPanelAsRoot() {
    m_previousPanels.Clear();
    m_rootPanel = m_currentPanel;
}

// Each call handles one layer and stops there. An active popup that is not closable still uses up
// the call, so the page beneath does not move.
void AUIManager::Back(bool force) {
    if (ProcessingPopup* processing = m_processingPopup.get()) {
        if (processing->gameObject()->activeSelf()) {
            CloseProcessingPopup();
            return;
        }
    }
    if (m_activePopup.get()) {
        CloseActivePopup(false);
        return;
    }
    AUIPanel* current = m_currentPanel.get();
    if (!current) return;
    // OnBackAction is called even when force is set; force only overrides its refusal.
    if (!current->OnBackAction() && !force) return;
    if (m_previousPanels.Count() == 0)
        OnLeaveRootPanel();
    else
        OnBackPreviousPanel();
}

void AUIManager::OnLeaveRootPanel() {
    if (ASceneManager* scene = sceneManager.get()) scene->OnQuit();
}

// --- popups ------------------------------------------------------------------------------------

AUIPopup* AUIManager::GetPopup(std::type_index type) const {
    const auto it = m_popupMap.find(type);
    AUIPopup* popup = it == m_popupMap.end() ? nullptr : it->second.get();
    if (!popup) Missing("popup", type);
    return popup;
}

// Does not set the active popup itself: activation makes the popup raise onPopupOpened, which
// reaches SetActivePopup.
AUIPopup* AUIManager::OpenPopup(std::type_index type) {
    AUIPopup* popup = GetPopup(type);
    if (!popup->gameObject()->activeSelf()) popup->gameObject()->SetActive(true);
    return popup;
}

void AUIManager::ClosePopup(std::type_index type) {
    AUIPopup* popup = GetPopup(type);
    if (popup->gameObject()->activeSelf()) popup->Close();
    // Closing normally clears this through onPopupClosed already; the reset also covers a popup
    // that was inactive when the call came.
    if (popup == m_activePopup.get()) m_activePopup.reset();
}

void AUIManager::CloseActivePopup(bool forceClose) {
    AUIPopup* popup = m_activePopup.get();
    if (!popup || !(forceClose || popup->IsClosable())) return;
    popup->Close();
    m_activePopup.reset();
}

// The popup events are shared by all popups, so the handlers use this to ignore those not in this
// manager's list.
bool AUIManager::OwnsPopup(const AUIPopup* popup) const {
    for (const auto& handle : m_popups)
        if (handle.get() == popup) return true;
    return false;
}

// Keeps at most one popup active. When B opens over A, A is closed first, its close event empties
// the slot, and B then takes it.
void AUIManager::SetActivePopup(AUIPopup* popup) {
    if (!popup || !OwnsPopup(popup) || popup == m_activePopup.get()) return;
    if (AUIPopup* previous = m_activePopup.get()) previous->Close();
    m_activePopup = popup;
}

void AUIManager::OnPopupClosed(AUIPopup* popup) {
    if (popup && popup == m_activePopup.get()) m_activePopup.reset();
    // A popup disabled while its own active flag is still set gets the flag cleared, so the next
    // OpenPopup sees it as inactive and enables it again.
    if (popup && OwnsPopup(popup) && popup->gameObject()->activeSelf())
        popup->gameObject()->SetActive(false);
}

void AUIManager::OpenProcessingPopup(const std::string& message) {
    if (ProcessingPopup* processing = m_processingPopup.get()) {
        processing->gameObject()->SetActive(true);
        processing->SetMessage(message);
    }
}

void AUIManager::CloseProcessingPopup() {
    if (ProcessingPopup* processing = m_processingPopup.get())
        processing->gameObject()->SetActive(false);
}

// --- top canvases ------------------------------------------------------------------------------

AUITopCanvas* AUIManager::GetTopCanvas(std::type_index type) const {
    const auto it = m_topCanvasMap.find(type);
    AUITopCanvas* bar = it == m_topCanvasMap.end() ? nullptr : it->second.get();
    if (!bar) Missing("topCanvas", type);
    return bar;
}

// Built from the authored list rather than the map, which keeps the order of adding and also works
// before Awake; null handles are left out.
std::vector<AUITopCanvas*> AUIManager::topCanvases() const {
    std::vector<AUITopCanvas*> out;
    for (const auto& handle : m_topCanvases)
        if (AUITopCanvas* bar = handle.get()) out.push_back(bar);
    return out;
}

std::vector<AUIPanel*> AUIManager::panels() const {
    std::vector<AUIPanel*> out;
    for (const auto& handle : m_panels)
        if (AUIPanel* panel = handle.get()) out.push_back(panel);
    return out;
}

std::vector<AUIPopup*> AUIManager::popups() const {
    std::vector<AUIPopup*> out;
    for (const auto& handle : m_popups)
        if (AUIPopup* popup = handle.get()) out.push_back(popup);
    return out;
}

AUITopCanvas* AUIManager::ShowTopCanvas(std::type_index type) {
    AUITopCanvas* bar = GetTopCanvas(type);
    bar->SetVisible(true);
    return bar;
}

// Changes only the bar's visibility and leaves its object active, so a bar can animate its way
// out.
void AUIManager::HideTopCanvas(std::type_index type) {
    GetTopCanvas(type)->SetVisible(false);
}

}  // namespace game
