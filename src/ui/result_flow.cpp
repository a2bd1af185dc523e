/*
 * Carries out the steps for leaving a result screen: cover it, change page and level, uncover it.
 */
#include "ui/result_flow.h"

#include "engine/render/particle_system.h"
#include "engine/widgets/image.h"
#include "level/game_manager.h"
#include "vehicle/fx_manager.h"

namespace game {

void ResultFlow::FadeThen(std::function<void()> whenCovered) {
    FXManager* fx = FXManager::Instance();
    if (!fx) {
        if (whenCovered) whenCovered();
        return;
    }
    // Registered before the fade starts, so it is in place however soon the fade ends.
    FXManager::onFadeInFinishedAction.Add(std::move(whenCovered));
    fx->FadeIn();
}

void ResultFlow::HomeWithNextLevel() {
    if (openHome) openHome();
    // The home page opens even without a game manager.
    if (GameManager* gm = GameManager::Instance()) {
        gm->RemoveCurrentLevel();
        gm->LoadNextLevel();
    }
}

void ResultFlow::ShowInterstitial() {
    if (showInterstitial) showInterstitial();
}

void ResultFlow::FadeOut() {
    if (FXManager* fx = FXManager::Instance()) fx->FadeOut();
}

}  // namespace game
