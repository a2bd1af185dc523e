#include "vehicle/vehicle_content.h"

#include "vehicle/car_template.h"

namespace game {

void RegisterVehicleContent() {
    BuildCarTemplate(PlayerCarLayout());
    for (const WheelModelLayout& wheel : CatalogueWheelModels()) BuildWheelModelTemplate(wheel);
}

}  // namespace game
