#include "vehicle/vehicle_content.h"

#include "vehicle/car_template.h"

namespace game {

void RegisterVehicleContent() {
    BuildCarTemplate(PlayerCarSpec());
    for (const WheelModelSpec& wheel : CatalogueWheelModels()) BuildWheelModelTemplate(wheel);
}

}  // namespace game
