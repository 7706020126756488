#include "interface/GameOverScreen.h"

#include "engine/core/GameObject.h"
#include "interface/UIAnimator.h"

namespace vexlo {

void GameOverScreen::describe(eng::Fields<GameOverScreen>& f) { f.add("IsWinning", &GameOverScreen::IsWinning); }
VEXLO_REGISTER_COMPONENT(GameOverScreen);

void GameOverScreen::Show() {
    game_object().set_active(true);
    if (UIAnimator* anim = game_object().get_component<UIAnimator>()) anim->OpenUI(0.0f);
}

void GameOverScreen::start() {}
void GameOverScreen::OnToTitle() {}
void GameOverScreen::OnTryAgain() {}
void GameOverScreen::OnTransitionOutFinished() {}
void GameOverScreen::OnTransitionOutFinishedReplay() {}

}  // namespace vexlo
