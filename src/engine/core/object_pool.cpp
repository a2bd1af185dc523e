/*
 * Keeps one shelf per template, holding weak handles to parked instances. Spawn pops handles until
 * it finds a living object, or instantiates a new one and adds a marker; Release follows that
 * marker back to the shelf.
 */
#include "engine/core/object_pool.h"

#include "engine/core/game_object.h"
#include "engine/core/transform.h"

namespace eng {

std::unordered_map<const Template*, ObjectPool::Shelf>& ObjectPool::Shelves() {
    static std::unordered_map<const Template*, Shelf> shelves;
    return shelves;
}

GameObject* ObjectPool::Spawn(const TemplateRef& source, Vec3 position, const Quat* rotation) {
    if (!source) return nullptr;
    Shelf& shelf = Shelves()[source.get()];
    if (!shelf.source) shelf.source = source;
    while (!shelf.parked.empty()) {
        GameObject* object = shelf.parked.back().get();
        shelf.parked.pop_back();
        if (!object) continue;  // died with its scene
        auto* marker = object->GetComponent<PooledObject>();
        if (marker) marker->parked = false;
        // Placed before SetActive, so whatever runs on activation already sees the new pose.
        object->transform()->SetPositionAndRotation(
            position,
            rotation ? *rotation : (marker ? marker->templateRotation : Quat(1.f, 0.f, 0.f, 0.f)));
        object->SetActive(true);
        return object;
    }
    // Built at the template's own pose (kept for later spawns without a
    // rotation), then moved.
    GameObject* object = source->Instantiate(nullptr);
    auto* marker = object->AddComponent<PooledObject>();
    marker->source = source.get();
    marker->templateRotation = object->transform()->rotation();
    object->transform()->SetPositionAndRotation(position,
                                                rotation ? *rotation : marker->templateRotation);
    ++shelf.created;
    // Room for all instances created so far to be parked at once, so that Release normally need
    // not grow the vector.
    shelf.parked.reserve(static_cast<size_t>(shelf.created));
    return object;
}

void ObjectPool::Release(GameObject* object) {
    if (!object) return;
    auto* marker = object->GetComponent<PooledObject>();
    if (!marker || !marker->source) {
        Destroy(object);
        return;
    }
    // A second Release is ignored; otherwise the object would sit on the shelf twice and be handed
    // to two callers.
    if (marker->parked) return;
    marker->parked = true;
    object->SetActive(false);
    Shelves()[marker->source].parked.emplace_back(object);
}

int ObjectPool::ParkedCount(const TemplateRef& source) {
    const auto it = Shelves().find(source.get());
    if (it == Shelves().end()) return 0;
    int live = 0;
    // Handles to destroyed objects stay listed until Spawn pops them, so size() would count too
    // many.
    for (const auto& handle : it->second.parked) live += handle ? 1 : 0;
    return live;
}

int ObjectPool::CreatedCount(const TemplateRef& source) {
    const auto it = Shelves().find(source.get());
    return it == Shelves().end() ? 0 : it->second.created;
}

void ObjectPool::Clear() {
    // Also resets the created counts and drops the template references held by the shelves.
    Shelves().clear();
}

}  // namespace eng
