#include "vehicle/vehicle_content.h"

#include "app/authored_content.h"
#include "vehicle/car_template.h"
#include "vehicle/trail_effect.h"

namespace game {

void RegisterVehicleContent() {
    BuildCarTemplate(PlayerCarLayout());
    // Each car's own build, named after the player car and its model.
    const GameAssets& assets = Authored().assets;
    const std::string base = assets.baseCarController.empty() ? PlayerCarLayout().templateName
                                                              : assets.baseCarController.name();
    for (const CarChassis& chassis : assets.carTemplates) {
        CarLayout layout = PlayerCarLayout(chassis);
        layout.templateName = CarTemplateName(base, chassis.model);
        BuildCarTemplate(layout);
    }
    for (const WheelModelLayout& wheel : CatalogueWheelModels()) BuildWheelModelTemplate(wheel);
    SetCarTemplateExtension("trailEffect", AddTrailEffect);  // the player's equipped trail
}

}  // namespace game
