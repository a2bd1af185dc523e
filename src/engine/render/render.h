#pragma once
// The render module in one include. It owns the window and GL context, the
// renderer (the only code that calls GL), and the scene-side data it draws:
// meshes, materials, cameras and virtual cameras, lights, trails, particles,
// procedural meshes, textures and the 2D batch. The scene-side types never
// need GL and work headless; the Renderer runs at the end of each frame
// (engine phase 8). Game code must not call SDL video or GL itself.

#include "engine/render/bitmap.h"
#include "engine/render/bounds.h"
#include "engine/render/camera.h"
#include "engine/render/gradient.h"
#include "engine/render/light.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/render/mesh_builder.h"
#include "engine/render/mesh_filter.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/particle_system.h"
#include "engine/render/rect.h"
#include "engine/render/render_settings.h"
#include "engine/render/renderer.h"
#include "engine/render/renderer_component.h"
#include "engine/render/screen.h"
#include "engine/render/shader.h"
#include "engine/render/texture.h"
#include "engine/render/trail_renderer.h"
#include "engine/render/ui_batch.h"
#include "engine/render/virtual_camera.h"
#include "engine/render/window.h"
