#pragma once
// The vehicle's own templates, built in code at start-up: the player's car
// (chassis, suspension, tires; car_template.h) and the wheel models. The
// looks the catalogue dresses a car with (car models, flags, the tire trail,
// body paints, effects) are built by the content module (content/vehicle_looks.h).
// Registration only; nothing here runs per frame.

namespace game {

/// Builds the player's car template and the catalogue's wheel models. Idempotent.
void RegisterVehicleContent();

}  // namespace game
