/*
 * Registers the builder of the main scene and chooses which level plays in it. The builder creates
 * the sound, camera, effects, game manager, touch and level starter objects, then runs the extras.
 * The starter can load the first level, move on after a result and start a level as soon as it is
 * ready, each depending on its options. Those options sit in one shared object that is read when
 * the scene is built, so a change reaches the next build and not a starter that already exists.
 */
#include "level/main_scene.h"

#include "engine/core/time.h"

#include <vector>

#include "engine/audio/audio_listener.h"
#include "engine/audio/audio_source.h"
#include "engine/core/game_object.h"
#include "engine/render/camera.h"
#include "engine/render/particle_system.h"
#include "engine/render/virtual_camera.h"
#include "engine/widgets/image.h"
#include "level/game_manager.h"
#include "level/input_manager.h"
#include "level/level.h"
#include "level/level_choice.h"
#include "level/play_content.h"
#include "level/track_objects.h"
#include "vehicle/fx_manager.h"
#include "vehicle/sound_manager.h"

namespace game {

namespace {

// A vector rather than a map, so that extras run in the order they were first added.
std::vector<std::pair<std::string, std::function<void(eng::Scene&)>>>& Extras() {
    static std::vector<std::pair<std::string, std::function<void(eng::Scene&)>>> extras;
    return extras;
}

/// The scene's screen effects: the full-screen fade over the 3D view and the
/// screens, and the coin burst, a shower of gold coins fountaining up just in
/// front of the camera. (Not a child of the camera: a level replaces the
/// camera's first child, its background.)
void BuildScreenEffects() {
    eng::GameObject* root = eng::GameObject::Create("FXManager");
    auto* effects = root->AddComponent<FXManager>();
    eng::GameObject* coins = eng::GameObject::Create("MoneyPS", root->transform());
    auto* ps = coins->AddComponent<eng::ParticleSystem>();
    ps->playOnAwake = false;
    ps->looping = false;
    ps->duration = 1.f;
    ps->startLifetime = {1.f, 1.4f};
    ps->startSpeed = {5.f, 8.f};
    ps->startSize = {0.18f, 0.28f};
    ps->startColor = eng::Color::FromHex(0xFFC83D);
    ps->gravityModifier = 1.f;
    // Nothing is emitted over time or on awake, so coins appear only when a burst is asked for.
    ps->rateOverTime = 0.f;
    ps->shape = eng::ParticleShape::Sphere;  // every way, then falling
    ps->shapeRadius = 0.3f;
    ps->simulationSpace = eng::ParticleSimulationSpace::World;
    // Coins live up to 1.4 s, so those of one shower can still be falling when the next begins;
    // the factor of two leaves room for both.
    ps->maxParticles = 2 * FXManager::kRewardedMoneyCount * FXManager::kMoneyShots;
    effects->SetMoneyParticles(ps);
    effects->SetMoneyCameraOffset(eng::Vec3{0.f, -1.f, 7.f});
}

}  // namespace

MainSceneOptions& mainSceneOptions() {
    static MainSceneOptions options;
    return options;
}

// Holds at most one extra per key. A second call replaces the function but keeps its place in the
// order, an empty function removes the entry, and removing an unknown key does nothing.
void SetMainSceneExtra(const std::string& key, std::function<void(eng::Scene&)> extra) {
    auto& extras = Extras();
    for (auto it = extras.begin(); it != extras.end(); ++it) {
        if (it->first != key) continue;
        if (extra)
            it->second = std::move(extra);
        else
            extras.erase(it);
        // Must leave the loop here, as erase has invalidated the iterator.
        return;
    }
    if (extra) extras.emplace_back(key, std::move(extra));
}

void RegisterMainScene(const MainSceneOptions& options, std::function<void(eng::Scene&)> extra) {
    mainSceneOptions() = options;
    eng::SceneManager::Register(kMainSceneName, [extra](eng::Scene& scene) {
        eng::GameObject::Create("SoundManager")->AddComponent<SoundManager>();

        eng::GameObject* cameraObject = eng::GameObject::Create("Main Camera");
        cameraObject->tag = "MainCamera";
        auto* camera = cameraObject->AddComponent<eng::Camera>();
        camera->fieldOfView = 60.f;
        camera->farClipPlane = 1000.f;
        camera->clearFlags = eng::CameraClearFlags::Gradient;
        auto* brain = cameraObject->AddComponent<eng::CameraBrain>();
        // A blend time of zero makes the default change between virtual cameras a cut.
        brain->defaultBlendTime = 0.f;
        auto* listener = cameraObject->AddComponent<eng::AudioListener>();
        BuildScreenEffects();

        eng::GameObject* managerObject = eng::GameObject::Create("GameManager");
        auto* gm = managerObject->AddComponent<GameManager>();
        gm->cameraBrain = brain;
        gm->defaultAudioListener = listener;
        gm->particleWinPrefab = NamedTemplate(kWinEffectTemplate);

        eng::GameObject::Create("TouchManager")->AddComponent<TouchManager>();
        eng::GameObject::Create("LevelStarter")->AddComponent<LevelStarter>()->options =
            mainSceneOptions();
        // The extra given at registration runs before the keyed ones, when all the scene's own
        // objects exist.
        if (extra) extra(scene);
        for (const auto& more : Extras()) more.second(scene);
    });
}

void LoadFirstLevel(const MainSceneOptions& options) {
    GameManager* gm = GameManager::Instance();
    if (!gm) return;
    if (options.firstLevel.empty()) {
        gm->LoadNextLevel();
        return;
    }
    // A nation's level is raced against that nation, as the tournament start does.
    const PlayContent content = CurrentPlayContent();
    if (content.assets && content.datas) {
        const auto& nations = content.assets->listNationInfos;
        // The nation is looked up by level name only when none was given. If several nations share
        // the level, the last one in the list is kept.
        for (size_t i = 0; i < nations.size(); ++i)
            if (nations[i].level.name() == options.firstLevel && options.firstNation < 0)
                content.datas->SetLastRndOpponentNationIndex(static_cast<int32_t>(i));
        // An index past the end is ignored and leaves the stored opponent as it was, since the
        // lookup by name was skipped too.
        if (options.firstNation >= 0 && static_cast<size_t>(options.firstNation) < nations.size())
            content.datas->SetLastRndOpponentNationIndex(options.firstNation);
    }
    gm->LoadLevel(NamedTemplate(options.firstLevel), kTemplateLevelIndex);
}

void LevelStarter::Start() {
    if (options.continueAfterResult) {
        // The handler only notes the result; Update acts on it later. Another result during the
        // wait replaces the outcome and restarts the delay.
        m_levelEnd = GameManager::OnLevelEnd.Add([this](bool won) {
            m_resultPending = true;
            m_lastWon = won;
            m_resultAt = eng::Time::unscaledTime();
        });
    }
    if (options.loadNextLevelOnStart) LoadFirstLevel(options);
}

// The handler captures this, so it must not outlive the component.
void LevelStarter::OnDestroy() { m_levelEnd.Disconnect(); }

void LevelStarter::Update() {
    GameManager* gm = GameManager::Instance();
    // Unscaled time keeps the wait independent of the time scale. With a result at 10 s and a
    // delay of 2, this passes on the first frame at or after 12 s.
    if (m_resultPending && gm && eng::Time::unscaledTime() - m_resultAt >= options.continueDelay) {
        m_resultPending = false;
        // The result is dropped if the game has already left EndGame. The callback is asked only
        // in that state, and returning true means it took care of the result itself.
        if (gm->gameState == GameState::EndGame && !(options.continueResult && options.continueResult(m_lastWon))) {
            if (m_lastWon) {
                gm->LoadNextLevel();
            } else {
                gm->RestartLevel();  // waits for the next touch
            }
        }
    }
    if (!options.startLevelAtOnce) return;
    Level* level = gm ? gm->currentLevel.get() : nullptr;
    // Waits until the level is in the menu state and has its car. Remembering the level object
    // keeps it from being started again on later frames.
    if (!level || m_startedLevel.get() == level || gm->gameState != GameState::InMenu ||
        !level->vehicle())
        return;
    m_startedLevel = level;
    if (options.startLevel)
        options.startLevel();
    else
        gm->StartLevel();
}

}  // namespace game
