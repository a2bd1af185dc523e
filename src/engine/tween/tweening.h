#pragma once
// The tween module in one include: eases, tweens of values, transforms,
// colours and punches, sequences, and the TweenModule that runs them.
// Owns every tween object (pooled); callers hold safe handles only.
// Runs in phase 5 of the frame (after sequences, before LateUpdate); tweens
// never run inside physics steps and never outlive the objects they are
// linked to. Knows nothing of widgets, audio or the game: those modules add
// their own shortcuts on top of Tween::To / ToAlpha and SetTarget / SetLink.

#include "engine/tween/ease.h"
#include "engine/tween/tween.h"
#include "engine/tween/tween_module.h"
#include "engine/tween/tween_sequence.h"
#include "engine/tween/tween_types.h"
