/*
 * Collects GL names by kind in one shared bin and deletes them in batches when EmptyTrash runs. A
 * name is queued only if its context id equals the live one, so the ids handed out by BeginContext
 * separate current names from stale ones.
 */
#include "engine/render/internal/gpu_trash.h"

#include <epoxy/gl.h>

#include <vector>

namespace eng::internal {
namespace {
struct Trash {
    std::vector<GLuint> textures, buffers, vertexArrays;
};
Trash& Bin() {
    static Trash trash;
    return trash;
}

uint32_t g_context = 0;
uint32_t g_lastContext = 0;
}  // namespace

uint32_t CurrentContextId() { return g_context; }
uint32_t BeginContext() {
    // Leftover names are dropped without GL calls, since the new context may use the same numbers
    // for other objects.
    Bin() = Trash{};
    // The counter survives EndContext, so a later context gets a new id; the first is 1, which
    // keeps 0 for no context.
    g_context = ++g_lastContext;
    return g_context;
}
void EndContext() {
    Bin() = Trash{};
    g_context = 0;
}

void TrashTexture(uint32_t name, uint32_t context) {
    if (name && context && context == g_context) Bin().textures.push_back(name);
}
void TrashBuffer(uint32_t name, uint32_t context) {
    if (name && context && context == g_context) Bin().buffers.push_back(name);
}
void TrashVertexArray(uint32_t name, uint32_t context) {
    if (name && context && context == g_context) Bin().vertexArrays.push_back(name);
}

void EmptyTrash() {
    Trash& t = Bin();
    if (!t.textures.empty()) glDeleteTextures(static_cast<GLsizei>(t.textures.size()), t.textures.data());
    if (!t.buffers.empty()) glDeleteBuffers(static_cast<GLsizei>(t.buffers.size()), t.buffers.data());
    if (!t.vertexArrays.empty()) glDeleteVertexArrays(static_cast<GLsizei>(t.vertexArrays.size()), t.vertexArrays.data());
    t = Trash{};
}

void ForgetTrash() { Bin() = Trash{}; }

}  // namespace eng::internal
