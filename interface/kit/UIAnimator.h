#pragma once
// Slides a panel in and out on real time and fades the darkening of the nearest
// UIBackdrop among its parents behind it. The panel's open place is learnt from the layout at the first opening.
#include <functional>

#include "engine/core/Registry.h"
#include "engine/tween/Tween.h"

namespace eng::ui {
class RectTransform;
}

namespace vexlo {

class UIBackdrop;

class UIAnimator : public eng::ComponentOf<UIAnimator> {
public:
    static constexpr const char* TypeName = "UIAnimator";
    static void describe(eng::Fields<UIAnimator>& f);

    float transitionDuration = 0.5f;
    eng::Color backgroundColor{0.0f, 0.0f, 0.0f, 164.0f / 255.0f};
    eng::Vec2 DirIn{0.0f, -1.0f};
    eng::Vec2 DirOut{1.0f, 0.0f};

    bool Open() const { return open_; }
    bool Opening() const { return opening_; }
    bool Closing() const { return closing_; }
    bool Transitioning() const { return opening_ || closing_; }
    eng::Vec2 OpenPosition() const { return open_position_; }
    bool HasOpenPosition() const { return has_open_position_; }

    // The callback runs when the slide-in has ended; ignored while open or opening.
    void OpenUI(float delay, std::function<void()> callback = {});
    // False when a close is already running. keep_dark leaves the darkening alone.
    bool CloseUI(std::function<void()> callback = {}, bool keep_dark = false);
    void DarkeningFadeoutCompleted();
    // Ends a running opening or close at once: end values reached, completions run.
    void CompleteRunning();
    // Learns the open place again from the current layout.
    void SetStartingPosition();

    void awake() override;
    void on_destroy() override;

private:
    eng::ui::RectTransform* target();
    UIBackdrop* backdrop();
    void finish_running();

    eng::Ref<eng::ui::RectTransform> target_;
    eng::Ref<UIBackdrop> backdrop_;
    eng::Vec2 open_position_{};
    bool has_open_position_ = false;
    bool open_ = false;
    bool opening_ = false;
    bool closing_ = false;
    eng::Tween transition_tween_dark_;
    eng::Tween transition_tween_move_;
};

}  // namespace vexlo
