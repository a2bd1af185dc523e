// The car controller's dressing: car model and skin, flag, opponent tint,
// equip reactions, tire trails and the motor loops' start. The drive model
// is in car_controller.cpp.
#include <memory>

#include "app/application_manager.h"
#include "engine/audio/audio_source.h"
#include "engine/core/application.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/transform.h"
#include "engine/physics/rigidbody2d.h"
#include "engine/render/material.h"
#include "engine/render/mesh_renderer.h"
#include "vehicle/car_body.h"
#include "vehicle/car_controller.h"
#include "vehicle/car_template.h"
#include "vehicle/flag.h"
#include "vehicle/sound_manager.h"
#include "vehicle/tire.h"
#include "vehicle/trail.h"

namespace game {

namespace {

/// An instance of an item's model under `parent`, at its origin.
eng::GameObject* InstantiateModel(const UnlockableContentPtr& item, eng::Transform* parent,
                                  const char* what, const std::string& owner) {
    // A missing item and an item without a template both end in a log line and null, so callers
    // only have to test the result. The item is tested first because the second message reads its
    // name.
    if (!item) {
        eng::LogError("CarController on '" + owner + "': no " + what + " item to show");
        return nullptr;
    }
    eng::TemplateRef model = item->contentToLoadGO();
    if (!model) {
        eng::LogError("CarController on '" + owner + "': " + what + " item '" + item->name +
                      "' has no registered model template");
        return nullptr;
    }
    eng::GameObject* go = model->Instantiate(parent);
    // The pose is set after instantiation, so whatever offset the template's root carries gives
    // way to the parent's origin.
    go->transform()->SetLocalPositionAndRotation({0.f, 0.f, 0.f}, eng::Quat(1.f, 0.f, 0.f, 0.f));
    return go;
}

}  // namespace

// Null until CreateCarModel has succeeded, and again after a call to it that found no usable
// model.
CarBody* CarController::carBody() const {
    return m_carBody.get();
}
Flag* CarController::flag() const {
    return m_flag.get();
}

// Replaces the body's object under m_bodyParent. The old one is destroyed at once, together with
// anything still parented below it, so a flag that is to survive has to be moved away before the
// call.
void CarController::CreateCarModel(const UnlockableContentPtr& car) {
    if (CarBody* old = m_carBody.get()) eng::DestroyImmediate(old->gameObject());
    // Cleared before anything can fail, so an early return leaves carBody() null instead of
    // pointing at the former model.
    m_carBody.reset();
    eng::GameObject* model = nullptr;
    // An opponent drives the standard build, so it shows the model drawn for it.
    eng::TemplateRef standard;
    // Only an opponent looks for the standard build. When no template is registered under that
    // name, `standard` stays empty and the car's own model is used, as for the player.
    if (IsOpponent() && car && car->contentToLoadGO()) {
        const std::string name = StandardBuildModelName(car->contentToLoadGO()->name());
        if (eng::TemplateLibrary::Has(name)) standard = eng::TemplateLibrary::Find(name);
    }
    if (standard) {
        model = standard->Instantiate(m_bodyParent.get());
        model->transform()->SetLocalPositionAndRotation({0.f, 0.f, 0.f},
                                                        eng::Quat(1.f, 0.f, 0.f, 0.f));
    } else {
        model = InstantiateModel(car, m_bodyParent.get(), "car", gameObject()->name);
    }
    if (!model) return;
    m_carBody = model->GetComponentInChildren<CarBody>(true);
    // Reading car->name needs no test here: the standard path checked `car`, and InstantiateModel
    // gives null for a null item, which has already returned above.
    if (!m_carBody)
        eng::LogError("CarController on '" + gameObject()->name + "': the model of car '" +
                      car->name + "' has no CarBody");
}

// Null selects the body's Init without an item; both equip paths in OnEquipUnlockableContent use
// it that way. Does nothing until there is a car model.
void CarController::ApplyBodySkin(const UnlockableContentPtr& body) {
    CarBody* model = m_carBody.get();
    if (!model) return;
    if (body)
        model->Init(body);
    else
        model->Init();
}

// Needs the car model in place, because the flag hangs on its flagTransform. A flag already
// attached is not removed here: m_flag is simply overwritten, so the caller destroys the old one
// first.
void CarController::AttachFlag(const UnlockableContentPtr& flagItem, bool isOpponent) {
    CarBody* model = m_carBody.get();
    eng::Transform* anchor = model && model->flagTransform ? model->flagTransform.get() : nullptr;
    if (!anchor) {
        eng::LogError("CarController on '" + gameObject()->name +
                      "': the car model has no flag anchor");
        return;
    }
    eng::GameObject* go = InstantiateModel(flagItem, anchor, "flag", gameObject()->name);
    if (!go) return;
    m_flag = go->GetComponentInChildren<Flag>(true);
    if (Flag* f = m_flag.get()) f->Init(isOpponent, rigidBody.get());
}

void CarController::InitOpponentFlag(int originIndex) {
    (void)originIndex;  // the choice is random whatever the origin
    const GameAssets* assets = ApplicationManager::assets();
    // Besides covering absent assets, the empty test keeps the random range below from having no
    // values to choose from.
    if (!assets || assets->unlockableRealistFlagScriptableArray.empty()) return;
    const auto& flags = assets->unlockableRealistFlagScriptableArray;
    // The indexing relies on the upper bound being exclusive: 5 flags give an index from 0 to 4.
    const int index = eng::Random::Range(0, static_cast<int>(flags.size()));
    AttachFlag(flags[static_cast<size_t>(index)], true);
}

// Acts on the model present at the call, so it has to follow CreateCarModel. Only the one renderer
// the search returns is changed.
void CarController::TintOpponentModel() {
    CarBody* model = m_carBody.get();
    if (!model) return;
    eng::MeshRenderer* renderer = model->GetComponentInChildren<eng::MeshRenderer>(true);
    if (!renderer) return;
    if (const std::shared_ptr<eng::Material> material = renderer->material()) {
        // The same value in red, green and blue gives a neutral grey: 0.6 becomes (0.6, 0.6, 0.6)
        // at full alpha.
        const float s = Settings().opponentSaturation;
        material->SetColor("_Color", eng::Color(s, s, s, 1.f));
    }
}

// Changes the player's car in place when an item is equipped. Opponents leave at the first test
// and keep the look they were set up with.
void CarController::OnEquipUnlockableContent(const UnlockableContentPtr& content) {
    if (IsOpponent() || !content) return;
    switch (content->contentType) {
        case UnlockableContentType::BODY:
            ApplyBodySkin(nullptr);
            break;
        case UnlockableContentType::WHEEL:
            // One wheel item dresses both tires, and a missing tire is skipped. IsOpponent() is
            // false at this point because of the return above.
            for (Tire* tire : {m_frontTire.get(), m_backTire.get()})
                if (tire) tire->Init(content, IsOpponent());
            break;
        case UnlockableContentType::FLAG:
            // The old flag goes before the new one is attached, so two never share the anchor.
            // Resetting the handle keeps flag() null if AttachFlag then fails.
            if (Flag* old = m_flag.get()) eng::DestroyImmediate(old->gameObject());
            m_flag.reset();
            AttachFlag(content, false);
            break;
        case UnlockableContentType::FX:
            break;
        case UnlockableContentType::CAR: {
            // The flag rides over to the new model.
            eng::GameObject* flagObject = m_flag ? m_flag->gameObject() : nullptr;
            // Has to come before CreateCarModel: the flag hangs below the old model and would be
            // destroyed with it.
            if (flagObject) flagObject->transform()->SetParent(transform());
            CreateCarModel(content);
            ApplyBodySkin(nullptr);
            CarBody* model = m_carBody.get();
            // If the new model failed to build or has no anchor, the flag stays parented to the
            // car itself.
            if (flagObject && model && model->flagTransform) {
                flagObject->transform()->SetParent(model->flagTransform.get(), false);
                flagObject->transform()->SetLocalPosition({0.f, 0.f, 0.f});
            }
            // Runs even when no model could be built, so the upgrades follow the equipped car
            // whatever it looks like.
            SetupCarUpgrades(content);
            break;
        }
    }
}

// --- trails -------------------------------------------------------------------------------

void CarController::CreateTrails() {
    // Appends to m_currentTrails without clearing it, so a second call without DestroyTrails in
    // between would double the trails.
    if (eng::Application::skipsInvisibleWork()) return;  // tyre tracks are only seen
    const GameAssets* assets = ApplicationManager::assets();
    eng::TemplateRef trailTemplate = assets ? assets->wheelTrailPrefab.Get() : nullptr;
    if (!trailTemplate) return;
    eng::Transform* anchors[2] = {m_trailRightTransform.get(), m_trailLeftTransform.get()};
    for (eng::Transform* anchor : anchors) {
        // Created without a parent, so the trails are not part of the car's hierarchy and do not
        // vanish with it; DestroyTrails has to remove them.
        eng::GameObject* go = trailTemplate->Instantiate(nullptr);
        Trail* trail = go->GetComponent<Trail>();
        if (!trail) {
            // Logged once, since both anchors use the same template and would otherwise repeat the
            // message.
            eng::LogOnce(eng::LogLevel::Error,
                         "Template '" + trailTemplate->name() + "' has no Trail on its root");
            eng::Destroy(go);
            continue;
        }
        // Placed before it is linked, so the trail starts at its anchor and not where the template
        // puts it.
        if (anchor) go->transform()->SetPosition(anchor->position());
        trail->LinkConstraints(anchor);
        m_currentTrails.emplace_back(trail);
    }
}

// A trail that is already gone gives a null handle and is skipped. The list is emptied in any
// case, so calling again does nothing.
void CarController::DestroyTrails() {
    for (const eng::Handle<Trail>& trail : m_currentTrails)
        if (Trail* t = trail.get()) eng::Destroy(t->gameObject());
    m_currentTrails.clear();
}

// With no trails created the loop has nothing to visit, so callers need not know whether trails
// exist.
void CarController::SetTrailsEmitting(bool emit) {
    for (const eng::Handle<Trail>& trail : m_currentTrails)
        if (Trail* t = trail.get()) t->Emit(emit);
}

// --- motor loops --------------------------------------------------------------------------

void CarController::StartLoop(eng::AudioSource* source, const std::string& sfxName) {
    if (!source) return;
    SoundManager* sound = SoundManager::Instance();
    if (!sound) {
        eng::LogOnce(eng::LogLevel::Warning,
                     "No SoundManager in the scene: the car's motor loops stay silent");
        return;
    }
    // Starts at volume 0, so the loop is running but silent until its volume is raised, for
    // instance through FadeVolume.
    sound->PlaySfxLoopOnSource(source, sfxName, 0.f);
}

// Uses a static function of SoundManager, so unlike StartLoop it does not look for an instance
// first.
void CarController::FadeVolume(eng::AudioSource* source, float to, float duration, eng::Ease ease) {
    if (source) SoundManager::FadeVolume(source, to, duration, ease);
}

}  // namespace game
