/*
 * Plays the death transition in two halves and hands over to GameOverScreen. Show deletes the
 * saved run, pauses, and starts a panel fade and a colour tint side by side; ContinueClicked
 * reverses both, and the end of the fade-out opens the summary. Show must come first, since it
 * stores in lightStartColor the colour that ContinueClicked gives back. The flag transitioning_ is
 * shared by both halves and keeps a second fade-out from starting while one is running.
 */
#include "interface/PreGameOverScreen.h"

#include "control/GameLogic.h"
#include "control/LevelSettings.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/render/Light2D.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/tween/TweenManager.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/EventSystem.h"
#include "interface/GUILogic.h"
#include "interface/GameOverScreen.h"
#include "interface/kit/ButtonClicks.h"
#include "presentation/Camera_Effects.h"
#include "foundations/PerformanceOptions.h"
#include "presentation/SoundManager.h"

namespace vexlo {

void PreGameOverScreen::describe(eng::Fields<PreGameOverScreen>& f) {
    f.add("transitionDuration", &PreGameOverScreen::transitionDuration)
        .add("transitionDurationLight", &PreGameOverScreen::transitionDurationLight)
        .add("SE_gameover", &PreGameOverScreen::SE_gameover);
}
VEXLO_REGISTER_COMPONENT(PreGameOverScreen);

// The guard keeps the button bound once even if awake runs again; a second binding would handle
// each click twice.
void PreGameOverScreen::awake() {
    if (bound_) return;
    bound_ = true;
    ButtonClicks::Call(game_object().find("xContinue"), *this, &PreGameOverScreen::ContinueClicked);
}

// Stops the three tweens with their owner, so none goes on changing the panel, light or flash
// sprite afterwards.
void PreGameOverScreen::on_destroy() {
    fadeinAnimation.kill();
    fadeout_.kill();
    tint_.kill();
}

eng::ui::CanvasGroup* PreGameOverScreen::group() { return game_object().get_component<eng::ui::CanvasGroup>(); }

bool PreGameOverScreen::tint_light() const {
    LevelSettings* level = LevelSettings::Instance.get();
    return PerformanceOptions::LightingEnabled && level && level->globalLight;
}

// Gives the present colour of whatever the tint goes on. It serves both as the start of a tween
// and as the colour to restore, and falls back to transparent black when there is no flash sprite.
eng::Color PreGameOverScreen::tint_target_color() const {
    if (tint_light()) return LevelSettings::Instance->globalLight->color;
    Camera_Effects* fx = Camera_Effects::Instance.get();
    eng::SpriteRenderer* flash = fx ? fx->flash_sprite.get() : nullptr;
    return flash ? flash->color : eng::Color{0, 0, 0, 0};
}

void PreGameOverScreen::setLightColorCallback(eng::Color c) {
    if (LevelSettings* level = LevelSettings::Instance.get())
        if (eng::Light2D* light = level->globalLight.get()) light->color = c;
}

void PreGameOverScreen::setFlashColorCallback(eng::Color c) {
    if (Camera_Effects* fx = Camera_Effects::Instance.get())
        if (eng::SpriteRenderer* flash = fx->flash_sprite.get()) flash->color = c;
}

void PreGameOverScreen::tween_tint(eng::Color to, eng::Ease ease) {
    // One tint at a time: a removal must not fight the tint still running.
    tint_.kill();
    eng::Ref<PreGameOverScreen> self(this);
    // Chosen once per tween, so all its steps colour the same target even if LightingEnabled
    // changes while it runs.
    const bool light = tint_light();
    // Starts from the colour as it is now, so a removal that interrupts a half-finished tint
    // continues from there without a jump.
    tint_ = eng::TweenManager::get()
                .color(tint_target_color(), to, transitionDurationLight,
                       [self, light](eng::Color c) {
                           if (!self) return;
                           if (light) self->setLightColorCallback(c);
                           else self->setFlashColorCallback(c);
                       })
                .set_ease(ease)
                .set_unscaled()
                .set_owner(game_object().id());
}

void PreGameOverScreen::Show() {
    GameLogic::DeleteSavedRun();
    GameLogic::Pause();
    game_object().set_active(true);
    if (eng::ui::EventSystem* es = eng::ui::EventSystem::current())
        if (eng::GameObject* b = game_object().find("xContinue")) es->set_selected(b);

    transitioning_ = true;
    eng::Ref<PreGameOverScreen> self(this);
    if (eng::ui::CanvasGroup* g = group()) {
        // The fade-in starts after a delay, so the panel has to be hidden here or it would show
        // until then.
        g->alpha = 0.0f;
        eng::Ref<eng::ui::CanvasGroup> gref(g);
        // With the default durations the delay is 1.0 - 0.5 = 0.5 seconds, so the panel fades in
        // from 0.5 to 1.0 and is complete just as the tint is. The delay is negative if
        // transitionDurationLight is the shorter one.
        fadeinAnimation = eng::TweenManager::get()
                              .value(0.0f, 1.0f, transitionDuration,
                                     [gref](float a) {
                                         if (gref) gref->alpha = a;
                                     })
                              .set_ease(eng::Ease::OutExpo)
                              .set_delay(transitionDurationLight - transitionDuration)
                              .set_unscaled()
                              .set_owner(game_object().id())
                              .on_complete([self] {
                                  if (self) self->onTransitionCompleted();
                              });
    }
    // Must be read before the tint starts, or continuing would restore a reddened colour.
    lightStartColor = tint_target_color();
    // The light turns pure red. The flash sprite gets a darker red at alpha 200/255, about 0.78,
    // so the scene still shows through it.
    tween_tint(tint_light() ? eng::Color{1, 0, 0, 1} : eng::Color{0.5f, 0, 0, 200.0f / 255.0f}, eng::Ease::OutExpo);

    if (SoundManager* sound = SoundManager::Instance.get()) {
        sound->playSEClip(SE_gameover, game_object().transform().position());
        sound->lowvolumeBGM(0.2f);
    }
}

// Clearing the flag is what lets ContinueClicked start the fade-out.
void PreGameOverScreen::onTransitionCompleted() {
    transitioning_ = false;
    GameLogic::Pause();
}

void PreGameOverScreen::ContinueClicked() {
    if (transitioning_ && fadeinAnimation.active()) {
        fadeinAnimation.complete();
        fadeinAnimation = {};
    }
    // Tested afresh instead of in an else, because onTransitionCompleted, the callback of the
    // fade-in finished above, clears the flag; the same click can then go on to the fade-out.
    if (!transitioning_) {
        transitioning_ = true;
        eng::Ref<PreGameOverScreen> self(this);
        if (eng::ui::CanvasGroup* g = group()) {
            eng::Ref<eng::ui::CanvasGroup> gref(g);
            // Fades from the panel's current alpha, so it does not jump if that is below 1.
            fadeout_ = eng::TweenManager::get()
                           .value(g->alpha, 0.0f, transitionDuration,
                                  [gref](float a) {
                                      if (gref) gref->alpha = a;
                                  })
                           .set_ease(eng::Ease::InExpo)
                           .set_unscaled()
                           .set_owner(game_object().id())
                           .on_complete([self] {
                               if (self) self->onTransitionOutCompleted();
                           });
        } else {
            // Without a CanvasGroup there is nothing to fade, so the summary is opened directly.
            onTransitionOutCompleted();
        }
    }
    // Replaces a tint still running from Show. By default the removal takes 1.0 second, so the
    // panel's fade-out ends halfway through it.
    tween_tint(lightStartColor, eng::Ease::InExpo);
    SoundManager::PlayOk(60);
}

void PreGameOverScreen::onTransitionOutCompleted() {
    GUILogic::HideGameplayForGameover();
    GameOverScreen* summary = nullptr;
    if (eng::Engine* e = eng::Engine::current()) summary = e->scenes().find_object_of_type<GameOverScreen>(true);
    if (!summary) {
        eng::log_error("Could no fild gameoverScreen");
        return;
    }
    // Set before Show, so the summary already counts as a defeat when it opens. This panel is
    // deactivated last, and stays active if no summary was found.
    summary->IsWinning = false;
    summary->Show();
    game_object().set_active(false);
}

}  // namespace vexlo
