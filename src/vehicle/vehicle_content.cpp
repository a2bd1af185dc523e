#include "vehicle/vehicle_content.h"

#include "vehicle/car_template.h"
#include "vehicle/trail_effect.h"

namespace game {

void RegisterVehicleContent() {
    BuildCarTemplate(PlayerCarLayout());
    for (const WheelModelLayout& wheel : CatalogueWheelModels()) BuildWheelModelTemplate(wheel);
    SetCarTemplateExtension("trailEffect", AddTrailEffect);  // the player's equipped trail
}

}  // namespace game
