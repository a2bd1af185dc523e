/*
 * Carries a level from request to result. A load request passes through the screen fade, removes
 * the old level, waits a frame and ends in CreateLevel, which resets physics, seeds the run and
 * instantiates the template. StartLevel then opens play, and LevelWon or LevelFailed closes it
 * once, since both act only while gameState is InGame. Input follows canInput together with
 * m_restartWaitingForInput, which Update turns into live input on a fresh touch. The cars reach
 * this state through the adapter that Awake registers.
 */
#include "level/game_manager.h"
#include "level/level_run.h"

#include "app/application_manager.h"
#include "engine/audio/audio_listener.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/core/time.h"
#include "engine/input/input.h"
#include "engine/physics/physics2d.h"
#include "engine/physics/physics_world.h"
#include "engine/platform/haptics.h"
#include "engine/render/particle_system.h"
#include "engine/render/virtual_camera.h"
#include "engine/widgets/image.h"
#include "engine/widgets/pointer_event_system.h"
#include "level/internal/level_sound.h"
#include "level/level.h"
#include "level/level_choice.h"
#include "level/level_event_hook.h"
#include "level/level_template_info.h"
#include "level/play_content.h"
#include "vehicle/car_controller.h"
#include "vehicle/fx_manager.h"

namespace game {

// --- queries ----------------------------------------------------------------------------

bool GameManager::isInTournament() {
    const GameManager* gm = Instance();
    return gm && gm->m_isInTournament;
}

// Without complete play content the answer is 0; a load by that index stops with a logged error if
// the content is still incomplete when its frame comes.
int GameManager::ChosenNextIndex() const {
    const PlayContent content = CurrentPlayContent();
    if (!content.complete()) return 0;
    const int n = static_cast<int>(content.assets->levels(content.config->game).size());
    return NextLevelIndex(content.datas->levelProgression(), content.datas->totalLevelDoneCount(),
                          n);
}

// --- lifecycle ----------------------------------------------------------------------------

void GameManager::Awake() {
    // A second instance must not replace the first one's adapter as the cars' host.
    if (isDuplicateSingleton()) return;
    m_carHost.gameManager = this;
    CarHost::Set(&m_carHost);
}

void GameManager::Start() {
    gameState = GameState::InMenu;
}

// Only a touch that begins now gives input back, so a finger held down since before the restart
// does nothing until it lifts and presses again. The count is tested first because GetTouch(0)
// needs a touch to read.
void GameManager::Update() {
    if (!m_restartWaitingForInput || eng::Input::touchCount() == 0) return;
    if (eng::Input::GetTouch(0).phase != eng::TouchPhase::Began) return;
    canInput = true;
    m_restartWaitingForInput = false;
}

// The adapter is a member of this object, so its registration must not outlive it. The win effect
// hangs under the camera rather than the level, so it needs its own removal.
void GameManager::OnDestroy() {
    CarHost::Clear(&m_carHost);
    DestroyEndGameEffect();
}

// --- the cars' view of the game ---------------------------------------------------------

bool GameManager::CarHostAdapter::canInput() const {
    return gameManager && gameManager->canInput;
}

bool GameManager::CarHostAdapter::isInGame() const {
    return gameManager && gameManager->gameState == GameState::InGame;
}

bool GameManager::CarHostAdapter::isInTournament() const {
    return gameManager && gameManager->m_isInTournament;
}

// A car's failure goes to the live level, not straight to GameManager::LevelFailed. With no
// manager or no level the report is dropped.
void GameManager::CarHostAdapter::ReportLevelFailed() {
    if (Level* level = gameManager ? gameManager->currentLevel.get() : nullptr)
        level->OnLevelFailed(0.f);
}

void GameManager::CarHostAdapter::SetDefaultAudioListenerEnabled(bool enabled) {
    if (eng::AudioListener* listener =
            gameManager ? gameManager->defaultAudioListener.get() : nullptr)
        listener->SetEnabled(enabled);
}

// --- loading ---------------------------------------------------------------------------------

void GameManager::LoadNextLevel() {
    // The load only begins here; the state becomes InMenu at once, while the old level may still
    // be visible behind a starting fade.
    LoadLevel(ChosenNextIndex());
    gameState = GameState::InMenu;
}

void GameManager::BackToHome() {
    LoadLevel(ChosenNextIndex());
}

// The flag is raised before the fade begins and falls in LoadByIndex after its one-frame wait, so
// repeated requests during the whole cover are dropped. The win effect goes at once, before the
// screen is covered.
void GameManager::LoadLevel(int levelIndex) {
    if (m_loading) return;
    m_loading = true;
    DestroyEndGameEffect();
    CoverLevelChange([this, levelIndex] { StartSequence(LoadByIndex(levelIndex)); });
}

void GameManager::LoadLevel(const NamedTemplate& level, int index) {
    DestroyEndGameEffect();
    // The template is captured by value because the load may run many frames later, when the
    // caller's reference need no longer be valid.
    CoverLevelChange([this, level, index] { StartSequence(LoadByTemplate(level, index)); });
}

// Three cases load at once: no fader, no live level to hide, or a screen already covered. In the
// last case nothing here lifts the cover; that stays with whoever put it up. Otherwise the load
// waits for the fade-in to finish, and this method starts the fade-out itself.
void GameManager::CoverLevelChange(std::function<void()> load) {
    FXManager* fader = FXManager::Instance();
    if (!fader || !currentLevel || fader->isCovering()) {
        load();
        return;
    }
    ++m_waitingForFade;
    // The stored load holds a raw pointer to this manager, so the handle must be checked before
    // calling it: the manager may be destroyed while the fade runs.
    const eng::Handle<GameManager> self(this);
    FXManager::onFadeInFinishedAction.Add([self, load = std::move(load)] {
        GameManager* gm = self.get();
        if (!gm) return;
        --gm->m_waitingForFade;
        load();
        if (FXManager* f = FXManager::Instance()) f->FadeOut();
    });
    // Started after the handler is added, so a fade that finishes at once is still caught.
    fader->FadeIn();
}

// Destruction is deferred to the end of the frame, which is why both load sequences wait a frame
// before making the next level.
void GameManager::RemoveCurrentLevel() {
    if (Level* level = currentLevel.get()) eng::Destroy(level->gameObject());
}

eng::Sequence GameManager::LoadByIndex(int levelIndex) {
    RemoveCurrentLevel();
    co_await eng::WaitFrame();
    // Lowered before the content check, so a load that fails there does not block later ones.
    m_loading = false;
    const PlayContent content = CurrentPlayContent();
    if (!content.complete()) {
        eng::LogOnce(eng::LogLevel::Error,
                     "GameManager: no configuration, catalogue or player data to choose a level "
                     "from; start the "
                     "application manager (or set the play content) before loading a level");
        co_return;
    }
    const GameSettings& settings = content.config->game;
    const LevelChoice choice =
        ChooseLevel(levelIndex, content.assets->levels(settings), content.assets->randomLevel,
                    settings.onBoardingLevelToSkipCount, settings.cohortRandomLevels);
    // The chosen index is kept, not the requested one; LevelWon compares it with the player's
    // progression and RestartLevel loads it again.
    m_currentLevelIndex = choice.index;
    CreateLevel(choice.level, choice.generated);
}

eng::Sequence GameManager::LoadByTemplate(NamedTemplate level, int index) {
    RemoveCurrentLevel();
    co_await eng::WaitFrame();
    m_currentLevelIndex = index;
    // The catalogue's generated level has no ground of its own: asked for by
    // name it still gets its random track.
    const PlayContent content = CurrentPlayContent();
    // The test for an empty name keeps an unnamed template from matching a catalogue whose random
    // level is unnamed too.
    const bool generated = content.assets && !level.name().empty() &&
                           level.name() == content.assets->randomLevel.name();
    CreateLevel(level, generated);
}

void GameManager::StartRunAfresh() {
    // The old level went at the end of the frame before (the loads wait a
    // frame after removing it), so nothing of it steps any more. Box2D's
    // broad phase and contact order keep the history of every shape made
    // before, and the fixed-step clock carries part of a step over: both
    // start afresh, so this level's run is the same whatever ran before it
    // in the program, and a run recorded as the tenth level of a session
    // replays in a program of its own.
    eng::Time::ResetFixedStepPhase();
    eng::PhysicsWorld& world = eng::Physics2D::ActiveWorld();
    // A world that still holds something is only reported; the level is made all the same.
    if (!world.StartAfreshIfEmpty())
        eng::LogError("GameManager: the physics world still holds " + world.Contents() +
                      " as a new level is made; whatever holds them outlived its level, and "
                      "this level's run may not replay as recorded");
}

// The order matters: a leftover level must be gone before StartRunAfresh, which needs an empty
// physics world, and the seed must be set before the template is instantiated. On failure
// currentLevel is left empty and OnLevelCreated is not raised.
bool GameManager::CreateLevel(const NamedTemplate& level, bool generated) {
    // Loads that overlap (a second asked for while the first waited for its
    // frame) each removed the level before them, not the one the other made
    // meanwhile: the last load wins, and a level made since goes at once
    // instead of living on beside this one.
    if (Level* made = currentLevel.get()) {
        eng::LogInfo("GameManager: the level '" + made->displayName() +
                     "' of an earlier load gives way to '" + level.name() + "'");
        // Immediate, not deferred, because the physics world is reset further down in this same
        // call and the old level's bodies would still be in it.
        eng::DestroyImmediate(made->gameObject());
        currentLevel.reset();
    }
    m_isInTournament = LevelTemplateType(level.name()) == LevelType::Tournament;
    const eng::TemplateRef recipe = level.Get();
    if (!recipe) {
        eng::LogError(
            "GameManager: the level template '" + level.name() +
            "' is not registered; register the level templates before the main scene loads");
        currentLevel.reset();
        return false;
    }
    StartRunAfresh();
    // Each level run has a seed of its own: a generated track is a function
    // of its seed and the content, and a recorded run replays.
    RunSeed::Begin(level.name(), generated);
    Level* created = recipe->InstantiateAs<Level>();
    currentLevel = created;
    if (!created) return false;
    if (generated) {
        RunSeed::Reseed();
        created->GenerateRandom(false);
    }
    // Raised last, so listeners find currentLevel set and a generated track already built.
    OnLevelCreated.Raise(*created);
    return true;
}

// The handle is cleared as well, so endGameEffect() reads null right away instead of waiting for
// the deferred destruction.
void GameManager::DestroyEndGameEffect() {
    if (eng::GameObject* effect = m_endGamePS.get()) eng::Destroy(effect);
    m_endGamePS.reset();
}

// --- play --------------------------------------------------------------------------------------

void GameManager::StartLevel() {
    // State and input are set before the event, so listeners and cars already see a running game.
    gameState = GameState::InGame;
    canInput = true;
    OnLevelStart.Raise();
    if (Level* level = currentLevel.get())
        if (CarController* car = level->vehicle()) car->InitMotorAudioSource();
    PlayLevelSfx("Motor Start");
}

void GameManager::LevelWon() {
    // Leaving InGame on the next line makes a second finish in the same run a no-op, so a win is
    // booked once and cannot follow a failure.
    if (gameState != GameState::InGame) return;
    gameState = GameState::EndGame;
    m_restartWaitingForInput = false;

    const PlayContent content = CurrentPlayContent();
    if (GameDatas* datas = content.datas) {
        if (m_isInTournament) {
            const uint32_t cooldown = content.config ? content.config->game.tournamentCooldown : 0;
            // What is stored is the moment the cooldown ends, not a duration: won at 1000 with a
            // cooldown of 60, it holds 1060.
            datas->SetTournamentCooldownRemainingTime(ApplicationManager::utcTime() + cooldown);
            datas->SetPlayerRank(AddSaturated<uint64_t>(datas->playerRank(), 3));
            const int32_t nation = datas->lastRndOpponentNationIndex();
            std::vector<int32_t> defeated = datas->nationsDefeated();
            // A nation enters the list once. With {2, 5} defeated, beating 5 again leaves the list
            // alone and sets the recent nation to -1; beating 3 gives {2, 5, 3} and a recent
            // nation of 3.
            if (std::find(defeated.begin(), defeated.end(), nation) != defeated.end()) {
                datas->SetRecentNationDefeated(-1);
            } else {
                defeated.push_back(nation);
                datas->SetNationsDefeated(std::move(defeated));
                datas->SetRecentNationDefeated(nation);
            }
            datas->SetTournamentDoneCount(AddSaturated<uint64_t>(datas->tournamentDoneCount(), 1));
        } else {
            // Reported before the count rises, so a win and a failure of the same attempt carry
            // the same number: with 7 levels done both report 7, and the win then makes it 8.
            LevelEventHook().LevelSueccessStat(datas->totalLevelDoneCount());
            datas->SetPlayerRank(AddSaturated<uint64_t>(datas->playerRank(), 1));
            datas->SetLevelGiftProgression(AddSaturated(datas->levelGiftProgression(), 1));
            // Progression moves only when the level won is the one the player stands at. At
            // progression 4, winning index 4 gives 5 and clears the post-game count; winning index
            // 2, or a generated level at -2, leaves 4 and adds one to that count.
            if (m_currentLevelIndex == datas->levelProgression()) {
                datas->SetLevelProgression(AddSaturated(datas->levelProgression(), 1));
                datas->SetPostGameLevelDoneCount(0);
            } else {
                datas->SetPostGameLevelDoneCount(AddSaturated(datas->postGameLevelDoneCount(), 1));
            }
            datas->SetTotalLevelDoneCount(AddSaturated(datas->totalLevelDoneCount(), 1));
        }
        // The win is on disk before anything else happens.
        const bool saved = datas->SaveResult();
        eng::LogInfo(eng::Format("Level won: {0} levels done, rank {1}, {2}",
                                 datas->totalLevelDoneCount(), datas->playerRank(),
                                 saved ? "saved" : "not saved"));
    } else {
        eng::LogOnce(eng::LogLevel::Error,
                     "GameManager: a level was won without player data; nothing was booked");
    }

    // Listeners run after the booking and the save, so they read the new totals; input goes off
    // only after they return.
    OnLevelEnd.Raise(true);
    canInput = false;
    eng::Haptics::Play(eng::HapticPattern::Success);

    if (const eng::TemplateRef effect = particleWinPrefab.Get()) {
        eng::CameraBrain* brain = cameraBrain.get();
        m_endGamePS = effect->Instantiate(brain ? brain->transform() : nullptr);
    }
}

void GameManager::LevelFailed() {
    if (gameState != GameState::InGame) return;
    // The car is told while the state is still InGame, so isInGame() still answers true to it
    // during this call.
    if (Level* level = currentLevel.get())
        if (CarController* car = level->vehicle()) car->LevelFailed();
    m_restartWaitingForInput = false;
    canInput = false;
    gameState = GameState::EndGame;
    eng::Haptics::Play(eng::HapticPattern::Failure);
    const PlayContent content = CurrentPlayContent();
    LevelEventHook().LevelFailStat(content.datas ? content.datas->totalLevelDoneCount() : 0);
    if (content.datas) content.datas->SaveResult();  // what the level paid so far
    OnLevelEnd.Raise(false);
}

void GameManager::RestartLevel() {
    m_restartWaitingForInput = true;
    canInput = false;
    if (isInTournament()) {
        const PlayContent content = CurrentPlayContent();
        const int nation = content.datas ? content.datas->lastRndOpponentNationIndex() : -1;
        const auto* nations = content.assets ? &content.assets->listNationInfos : nullptr;
        // The sign is tested before the cast, since -1 as size_t would be a huge index. -1 also
        // stands in when there is no player data, and leads to the fallback below.
        if (nations && nation >= 0 && static_cast<size_t>(nation) < nations->size()) {
            LoadLevel((*nations)[static_cast<size_t>(nation)].level, kTemplateLevelIndex);
        } else {
            // No opponent nation to race again: replay the level list's choice.
            eng::LogWarning(
                eng::Str("GameManager: restart of a tournament level without an opponent nation (",
                         nation, "); the next classic level loads instead"));
            LoadLevel(ChosenNextIndex());
        }
    } else {
        LoadLevel(m_currentLevelIndex);
    }
    gameState = GameState::InGame;
    if (Level* level = currentLevel.get()) level->RetryGame();
}

// Clearing the wait flag matters as much as switching input off: otherwise the next touch in the
// menu would switch it on again through Update. The haptic tap plays only when a running game was
// really stopped.
void GameManager::StopOnGoingLevel() {
    canInput = false;
    m_restartWaitingForInput = false;
    if (gameState == GameState::InGame) {
        gameState = GameState::InMenu;
        eng::Haptics::Play(eng::HapticPattern::LightImpact);
    }
}

// Finger and mouse differ in timing: a finger counts only in the frame touch 0 begins, the mouse
// for as long as button 0 is held. Without a press or an event system the answer is false.
bool GameManager::isMousePositionOverUI() const {
    static constexpr const char* kNotOverUi = "没点到UI上";
    eng::Vec2 windowPosition{0.f};
    bool fingerTouch = false;
    // Touches from sources other than a finger do not count here, so they are judged by the mouse
    // branch.
    for (const eng::Touch& touch : eng::Input::touches())
        fingerTouch |= touch.source == eng::TouchSource::Finger;
    if (fingerTouch) {
        const eng::Touch first = eng::Input::GetTouch(0);
        if (first.phase != eng::TouchPhase::Began) {
            eng::LogInfo(kNotOverUi);
            return false;
        }
        windowPosition = first.position;
    } else {
        if (!eng::Input::GetMouseButton(0)) {
            eng::LogInfo(kNotOverUi);
            return false;
        }
        windowPosition = eng::Input::mousePosition();
    }
    if (!eng::PointerEventSystem::current()) {
        eng::LogError("null EventSystem");
        return false;
    }
    // The raycast takes y-up coordinates, so the window position is converted first; a single hit
    // is enough for true.
    return !eng::PointerEventSystem::RaycastAll(eng::Input::ToYUp(windowPosition)).empty();
}

}  // namespace game
