#pragma once
// The death transition: the run can no longer be resumed, the game stops, the scene
// turns red and a panel with a single continue button fades in. Continuing fades it
// out, gives the light back and opens the end-of-run summary as a defeat. Its tweens
// run on real time, so they play while the game is paused.
#include "engine/core/Registry.h"
#include "engine/tween/Tween.h"
#include "presentation/SoundEffect.h"

namespace eng::ui {
class CanvasGroup;
}

namespace vexlo {

class PreGameOverScreen : public eng::ComponentOf<PreGameOverScreen> {
public:
    static constexpr const char* TypeName = "PreGameOverScreen";
    static void describe(eng::Fields<PreGameOverScreen>& f);

    // The panel's fade in and out; the tint and its removal take transitionDurationLight,
    // and the panel's fade-in waits the difference.
    float transitionDuration = 0.5f;
    float transitionDurationLight = 1.0f;
    eng::Tween fadeinAnimation;
    eng::Color lightStartColor = eng::Color::white();
    SoundEffect SE_gameover;

    bool Transitioning() const { return transitioning_; }

    // The hero has died.
    void Show();
    // The button "xContinue".
    void ContinueClicked();
    void setLightColorCallback(eng::Color c);
    void setFlashColorCallback(eng::Color c);
    void onTransitionCompleted();
    void onTransitionOutCompleted();

    void awake() override;
    void on_destroy() override;

private:
    // The tint goes on the level's global light when lighting is on and it has one,
    // else on the camera's flash sprite.
    bool tint_light() const;
    eng::Color tint_target_color() const;
    void tween_tint(eng::Color to, eng::Ease ease);
    eng::ui::CanvasGroup* group();

    bool transitioning_ = false;
    bool bound_ = false;
    eng::Tween fadeout_, tint_;
};

}  // namespace vexlo
