/*
 * Finds live objects by name in reverse draw order and works on what it finds. Press turns the
 * found button's centre into window coordinates and queues fake mouse events there, so the click
 * goes through the input system instead of calling the button directly. The panel and popup
 * readers ask the current UI manager and give an empty string when there is none.
 */
#include "ui/framework/ui_driver.h"

#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/input/fake_input.h"
#include "engine/input/input.h"
#include "engine/widgets/button.h"
#include "engine/widgets/canvas.h"
#include "engine/widgets/rect_transform.h"
#include "engine/widgets/text.h"
#include "ui/framework/type_names.h"
#include "ui/framework/ui_manager.h"

namespace game {

namespace {

// Depth-first search that tests the children before the object itself. An inactive object ends the
// search of its whole branch, so hidden screens with the same names are not found.
eng::GameObject* FindUnder(eng::Transform* t, std::string_view name) {
    eng::GameObject* go = t->gameObject();
    if (!go->activeInHierarchy()) return nullptr;
    // Later siblings draw on top: search them first.
    for (int i = t->childCount() - 1; i >= 0; --i)
        if (eng::GameObject* found = FindUnder(t->GetChild(i), name)) return found;
    return go->name == name ? go : nullptr;
}

}  // namespace

eng::GameObject* UiDriver::Find(std::string_view name) {
    std::vector<eng::Canvas*> canvases = eng::Canvas::RootCanvasesInDrawOrder();
    for (auto it = canvases.rbegin(); it != canvases.rend(); ++it)
        if (eng::GameObject* found = FindUnder((*it)->transform(), name)) return found;
    return nullptr;
}

bool UiDriver::Press(std::string_view name) {
    eng::GameObject* go = Find(name);
    eng::Button* button = go ? go->GetComponent<eng::Button>() : nullptr;
    if (!button || !button->IsInteractable()) return false;
    eng::RectTransform* rect = go->GetComponent<eng::RectTransform>();
    if (!rect) return false;
    // Layout is brought up to date before the rectangle is read; otherwise the centre could be
    // that of an older layout.
    eng::Canvas::ForceUpdateCanvases();
    const eng::Vec2 centre = rect->ScreenRect().center();
    // The y axis is flipped between screen and window coordinates: on a screen 720 high, a centre
    // at y 100 becomes 620.
    const eng::Vec2 window{centre.x, eng::Input::screenSize().y - centre.y};
    eng::FakeInput::MouseMove(window);
    eng::FakeInput::MouseDown(0, window);
    eng::FakeInput::MouseUp(0, window);
    return true;
}

std::string UiDriver::CurrentPanel() {
    AUIManager* ui = AUIManager::Current();
    AUIPanel* panel = ui ? ui->currentPanel() : nullptr;
    return panel ? ScreenClassName(panel->GetType()) : std::string();
}

std::string UiDriver::CurrentPopup() {
    AUIManager* ui = AUIManager::Current();
    AUIPopup* popup = ui ? ui->activePopup() : nullptr;
    return popup ? ScreenClassName(typeid(*popup)) : std::string();
}

std::optional<std::string> UiDriver::TextOf(std::string_view name) {
    eng::GameObject* go = Find(name);
    if (!go) return std::nullopt;
    // A label on the object itself wins over one below it. No value means no object or no label,
    // while an empty string is a label without text.
    if (eng::Text* label = go->GetComponent<eng::Text>()) return label->text;
    if (eng::Text* label = go->GetComponentInChildren<eng::Text>()) return label->text;
    return std::nullopt;
}

}  // namespace game
