#pragma once
// GL names of destroyed meshes and textures wait here until the renderer,
// which owns the GL context, deletes them at the start of its next frame.
// Objects made in headless runs never get a GL name, so nothing is queued.

#include <cstdint>

namespace eng::internal {

void TrashTexture(uint32_t name);
void TrashBuffer(uint32_t name);
void TrashVertexArray(uint32_t name);
/// Deletes everything queued; only with a current GL context.
void EmptyTrash();
/// Forgets everything queued without touching GL (the context is gone).
void ForgetTrash();

}  // namespace eng::internal
