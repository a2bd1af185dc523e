#pragma once
// One authored item of the catalogue (body paint, wheel, flag, trail effect or
// car). Items are shared objects: the catalogue arrays, nations and popups
// hold the same pointer, and an item's identity is its place in the array of
// its kind. Read-only at run time.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <variant>

#include "app/asset_refs.h"
#include "app/car_datas.h"
#include "app/enums.h"
#include "app/mission_goal.h"

namespace game {

struct UnlockableContentScriptable {
    /// What the item loads: nothing, a template or a material.
    using Content = std::variant<std::monostate, NamedTemplate, MaterialName>;

    std::string name;  ///< display name
    SpriteName icon;
    UnlockableContentType contentType = UnlockableContentType::BODY;
    ClaimType claimType = ClaimType::Shop;
    /// BODY: a material; WHEEL, FLAG, CAR: a template; FX: not read during play.
    Content contentToLoad;
    CarDatas carDatas;     ///< CAR items only
    int32_t carPrice = 0;  ///< coins; CAR items only
    /// Mission items: the goal that unlocks them (none for other items).
    std::optional<MissionGoal> mission;

    /// BODY items: the template of the player's currently equipped car item
    /// (a body is paint on that car). Others: contentToLoad if it is a
    /// template. nullptr otherwise or when the template is not registered.
    eng::TemplateRef contentToLoadGO() const;
    /// contentToLoad if it is a material, otherwise nullptr.
    const MaterialName* contentToLoadMat() const;
};

using UnlockableContentPtr = std::shared_ptr<const UnlockableContentScriptable>;

}  // namespace game
