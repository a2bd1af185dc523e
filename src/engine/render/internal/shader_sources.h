#pragma once
// GLSL of the built-in programs, written to the common subset of GLSL 3.30
// core and GLSL ES 3.00 (explicit float literals, texture(), no fixed-function
// leftovers), so the same text serves a GLES 3.0 port after its first line.

namespace eng::internal {

/// Meshes, trails and particles: lit/unlit, flat facets, waving cloth.
extern const char* const kMeshVertexShader;
extern const char* const kMeshFragmentShader;
/// Full-viewport vertical gradient behind the scene.
extern const char* const kSkyVertexShader;
extern const char* const kSkyFragmentShader;
/// Screen-space 2D batch.
extern const char* const kUiVertexShader;
extern const char* const kUiFragmentShader;

}  // namespace eng::internal
