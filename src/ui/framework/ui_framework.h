#pragma once
// The screen framework: the UI manager with its panels (one current, a
// history), popups (at most one shown) and top canvases, the processing
// overlay, the scene manager, the push button of every screen, the back key,
// the key and gamepad focus and the UI driver of automation. It knows no game screen. See ui_manager.h
// for how a screen registers and opens.

#include "ui/framework/back_key.h"
#include "ui/framework/focus_navigator.h"
#include "ui/framework/processing_popup.h"
#include "ui/framework/push_button.h"
#include "ui/framework/scene_manager.h"
#include "ui/framework/strings.h"
#include "ui/framework/top_canvas.h"
#include "ui/framework/type_names.h"
#include "ui/framework/ui_driver.h"
#include "ui/framework/ui_manager.h"
#include "ui/framework/ui_panel.h"
#include "ui/framework/ui_popup.h"
