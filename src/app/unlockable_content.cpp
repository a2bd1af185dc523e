/*
 * Resolves what a catalogue item loads, as a template or as a material, by asking which
 * alternative its variant holds; a body item instead borrows the template of the equipped car.
 */
#include "app/unlockable_content.h"

#include "app/application_manager.h"
#include "engine/core/log.h"

namespace game {

eng::TemplateRef UnlockableContentScriptable::contentToLoadGO() const {
    if (contentType == UnlockableContentType::BODY) {
        // A body is paint on the equipped car's template.
        const GameDatas* store = ApplicationManager::datas();
        if (!store) {
            eng::LogOnce(eng::LogLevel::Error,
                         "A body item's template is the equipped car's; it needs the application manager");
            return nullptr;
        }
        const UnlockableContentPtr car = store->GetCurrentUnlockableContent(UnlockableContentType::CAR);
        // Refusing a BODY here keeps the call below from entering this same branch again without
        // end.
        if (!car || car->contentType == UnlockableContentType::BODY) return nullptr;
        return car->contentToLoadGO();
    }
    if (const auto* link = std::get_if<NamedTemplate>(&contentToLoad)) return link->Get();
    return nullptr;
}

const MaterialName* UnlockableContentScriptable::contentToLoadMat() const {
    const auto* material = std::get_if<MaterialName>(&contentToLoad);
    // An empty name counts as no material, so callers need only the one null check.
    return material && !material->empty() ? material : nullptr;
}

}  // namespace game
