/*
 * Builds the opponent car templates by altering a copy of the player's car layout, then registers
 * the label, nameplate, start line and podium templates. OpponentLayout is instantiated once per
 * driver class, so the two cars differ only in name and controller.
 */
#include "opponents/opponent_templates.h"

#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/physics/layer_mask.h"
#include "engine/physics/physics2d.h"
#include "opponents/automated_car_controller.h"
#include "opponents/fake_id.h"
#include "opponents/podium.h"
#include "vehicle/car_template.h"

namespace game {

namespace {

template <class Controller>
CarLayout OpponentLayout(const std::string& name) {
    CarLayout layout = PlayerCarLayout();
    layout.templateName = name;
    layout.tag = kOpponentTag;
    layout.layer = kOpponentLayer;
    const eng::Vec2 front = layout.frontWheel.position;
    const eng::Vec2 back = layout.backWheel.position;
    // Captures the hub positions by value, because the callback is stored in the returned layout
    // and outlives this function's locals.
    layout.addController = [front, back](eng::GameObject& chassis) -> CarController* {
        auto* controller = chassis.AddComponent<Controller>();
        // The probes start at the wheel hubs, so a wheel on the ground reads
        // about its radius (well under the 2 units that let the car drive).
        eng::GameObject* frontProbe =
            eng::GameObject::Create("FrontDetection", chassis.transform());
        // The probes are children of the chassis and move with it, so the hub positions are used
        // as local ones.
        frontProbe->transform()->SetLocalPosition({front.x, front.y, 0.f});
        eng::GameObject* backProbe = eng::GameObject::Create("BackDetection", chassis.transform());
        backProbe->transform()->SetLocalPosition({back.x, back.y, 0.f});
        controller->SetDetection(frontProbe->transform(), backProbe->transform());
        return controller;
    };
    return layout;
}

}  // namespace

void RegisterOpponentTemplates(const OpponentTemplateNames& names) {
    eng::LayerMask::SetLayerName(kOpponentLayer, kOpponentLayerName);
    // Switches off contacts among opponents and, with the next call, between opponents and the
    // player's car layer. Other layer pairs are left as they are.
    eng::Physics2D::IgnoreLayerCollision(kOpponentLayer, kOpponentLayer, true);
    eng::Physics2D::IgnoreLayerCollision(kOpponentLayer, kCarLayer, true);
    BuildCarTemplate(OpponentLayout<AutomatedCarController>(names.opponent));
    BuildCarTemplate(OpponentLayout<TournamentAutomatedCarController>(names.tournamentOpponent));
    RegisterFakeIdTemplate(names.fakeId);
    RegisterPlayerNameplateTemplate(kPlayerNameplateTemplate);
    RegisterStartLineTemplate(names.startLine);
    RegisterPodiumTemplate(names.podium);
}

}  // namespace game
