#pragma once
// The widget toolkit: screen-space canvases scaled from a 1080×1920 portrait
// reference, rect transforms (a component on each UI GameObject; sibling
// order is draw order), images, raw images, rich text in the CJK UI font,
// buttons, alpha groups, a horizontal layout group, pointer ray casts and
// event routing, and animators whose clips are keyframe tracks with named
// animation events. Knows nothing of the game; never calls GL (it draws
// through the render module's 2D batch). Runs inside the engine frame
// through UiModule: pointer events in phase 1, animators in phase 5, drawing
// in phase 8 (windowed only). Everything but drawing works headless.

#include "engine/widgets/alpha_group.h"
#include "engine/widgets/animation_clip.h"
#include "engine/widgets/animator.h"
#include "engine/widgets/animator_controller.h"
#include "engine/widgets/button.h"
#include "engine/widgets/canvas.h"
#include "engine/widgets/font.h"
#include "engine/widgets/graphic.h"
#include "engine/widgets/horizontal_layout_group.h"
#include "engine/widgets/image.h"
#include "engine/widgets/input_field.h"
#include "engine/widgets/pointer_event_system.h"
#include "engine/widgets/pointer_events.h"
#include "engine/widgets/raw_image.h"
#include "engine/widgets/rect_transform.h"
#include "engine/widgets/rich_text.h"
#include "engine/widgets/sprite.h"
#include "engine/widgets/text.h"
#include "engine/widgets/text_layout.h"
#include "engine/widgets/ui_module.h"
#include "engine/widgets/ui_renderer.h"
#include "engine/widgets/ui_tweens.h"
#include "engine/widgets/ui_types.h"
