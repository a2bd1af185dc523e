#pragma once
// GL names of destroyed meshes and textures wait here until the renderer,
// which owns the GL context, deletes them at the start of its next frame.
// Objects made in headless runs never get a GL name, so nothing is queued.

#include <cstdint>

namespace eng::internal {

/// The live GL context's id (0 when there is none). GL names made under an
/// older context are ignored rather than deleted in the wrong one.
uint32_t CurrentContextId();
/// A new context became current (returns its id), or the current one ended.
uint32_t BeginContext();
void EndContext();

void TrashTexture(uint32_t name, uint32_t context);
void TrashBuffer(uint32_t name, uint32_t context);
void TrashVertexArray(uint32_t name, uint32_t context);
/// Deletes everything queued; only with a current GL context.
void EmptyTrash();
/// Forgets everything queued without touching GL (the context is gone).
void ForgetTrash();

}  // namespace eng::internal
