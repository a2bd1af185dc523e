/*
 * Builds a dialog's frame in parts: DialogCard lays the dimmer and the card under the root, then
 * DialogTitle and DialogCloseButton hang theirs on the card it returned.
 */
#include "ui/dialog_card.h"

#include "engine/core/game_object.h"
#include "engine/widgets/image.h"
#include "engine/widgets/rect_transform.h"
#include "ui/framework/push_button.h"
#include "ui/look/look.h"
#include "ui/look/settings_icons.h"

namespace game {

namespace {
constexpr eng::Vec2 kRibbonSize{640.f, 140.f};
constexpr float kCloseDiameter = 124.f;
}  // namespace

eng::GameObject* DialogCard(eng::GameObject* root, eng::Vec2 size, float yOffset) {
    eng::EnsureRectTransform(*root)->SetStretchFull();
    // Child names grow from the parent's: a root named "Shop" gives "ShopDim", "ShopCard" and,
    // through the card, "ShopCardTitle".
    eng::GameObject* dim = eng::CreateUiObject(root->name + "Dim", root->transform());
    eng::EnsureRectTransform(*dim)->SetStretchFull();
    dim->AddComponent<eng::Image>()->color = eng::Color{0.02f, 0.04f, 0.1f, 0.62f};
    eng::GameObject* card =
        look::Element(root->name + "Card", root->transform(), {0.5f, 0.5f}, size, {0.f, yOffset});
    look::CardBackground(card, look::kWhite);
    return card;
}

eng::Text* DialogTitle(eng::GameObject* card, const std::string& text, eng::Color color) {
    // Anchored to the card's top edge and shifted by 0.45 of the ribbon's height, 140 * 0.45 = 63
    // units.
    eng::GameObject* ribbon = look::Element(card->name + "Ribbon", card->transform(), {0.5f, 1.f},
                                            kRibbonSize, {0.f, kRibbonSize.y * 0.45f});
    look::CardBackground(ribbon, color, 50.f);
    eng::Text* title = look::ShadowedLabel(ribbon, text, 72, look::kWhite);
    title->gameObject()->name = card->name + "Title";
    return title;
}

PushButton* DialogCloseButton(eng::GameObject* card, const std::string& name) {
    // The offset is 124 * 0.3 = 37.2 units right and up from the card's corner.
    PushButton* close = look::IconButton(name, card->transform(), {1.f, 1.f}, kCloseDiameter,
                                         {kCloseDiameter * 0.3f, kCloseDiameter * 0.3f},
                                         look::kLeave, look::Icon::Home);
    // Replaces the Home icon the button was created with.
    close->SetIcon(look::SettingsIconSprite(look::SettingsIcon::Close));
    return close;
}

}  // namespace game
