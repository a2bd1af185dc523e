#pragma once
// The vehicle: the car's drive model (CarController, reached by the level
// through its operations and reaching the game only through CarHost), its
// deformable tires, its data per upgrade level, its template and built-in
// look, its cosmetics, the contact effects and the sound player. It owns no
// level rules (spawning, ranking, winning) and never sees the level code.
// Frame handlers, physics steps, contact callbacks and a few timed
// sequences, all on the main thread.

// Some cosmetics headers use handles of these types inline.
#include "engine/audio/audio_source.h"
#include "engine/physics/rigidbody2d.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/particle_system.h"
#include "engine/render/renderer_component.h"
#include "engine/widgets/image.h"

#include "vehicle/car_body.h"
#include "vehicle/car_controller.h"
#include "vehicle/car_host.h"
#include "vehicle/car_name_plate.h"
#include "vehicle/car_stats.h"
#include "vehicle/car_template.h"
#include "vehicle/flag.h"
#include "vehicle/fx_manager.h"
#include "vehicle/fx_on_collision.h"
#include "vehicle/mesh_deformer.h"
#include "vehicle/sfx_on_collision.h"
#include "vehicle/sound_manager.h"
#include "vehicle/tire.h"
#include "vehicle/trail.h"
#include "vehicle/vehicle_content.h"
