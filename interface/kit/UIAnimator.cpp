/*
 * Drives a panel's slide and the backdrop's fade as two tweens, with open_, opening_ and closing_
 * deciding which requests are accepted. OpenUI places the panel one panel size away from its
 * learnt open position and moves it back there; CloseUI moves it away from wherever it stands. A
 * request in the opposite direction first completes the running tweens, so the earlier callback
 * runs before the new slide starts. Completion handlers settle the flags before they call back,
 * which lets a callback see the final state.
 */
#include "interface/kit/UIAnimator.h"

#include "engine/core/Log.h"
#include "engine/tween/TweenManager.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "interface/kit/UIBackdrop.h"

namespace vexlo {

using eng::ui::RectTransform;

void UIAnimator::describe(eng::Fields<UIAnimator>& f) {
    f.add("transitionDuration", &UIAnimator::transitionDuration)
        .add("backgroundColor", &UIAnimator::backgroundColor)
        .add("DirIn", &UIAnimator::DirIn)
        .add("DirOut", &UIAnimator::DirOut);
}
VEXLO_REGISTER_COMPONENT(UIAnimator);

void UIAnimator::awake() {
    target_ = game_object().get_component<RectTransform>();
    backdrop_ = game_object().get_component_in_parent<UIBackdrop>();
}

// The slide's completion captures this directly, so the tweens must not outlive the component.
void UIAnimator::on_destroy() {
    transition_tween_dark_.kill();
    transition_tween_move_.kill();
}

RectTransform* UIAnimator::target() {
    // Looked up again while the handle is empty, which covers a RectTransform added after awake.
    if (!target_) target_ = game_object().get_component<RectTransform>();
    return target_.get();
}

UIBackdrop* UIAnimator::backdrop() {
    // A backdrop added after this animator woke is found at the next transition.
    if (!backdrop_) backdrop_ = game_object().get_component_in_parent<UIBackdrop>();
    return backdrop_.get();
}

void UIAnimator::finish_running() {
    // Completing runs the completion actions, which may start nothing new: take the
    // handles first so a completion cannot see them again.
    eng::Tween dark = transition_tween_dark_, move = transition_tween_move_;
    transition_tween_dark_ = {};
    transition_tween_move_ = {};
    dark.complete();
    move.complete();
}

void UIAnimator::OpenUI(float delay, std::function<void()> callback) {
    if (open_ || opening_) return;
    // Set before the running close is completed, so a close callback that calls OpenUI again is
    // turned away by the check above.
    opening_ = true;
    // Has to come before the darkening is activated below: completing the close's fade switches
    // that image off.
    if (closing_) finish_running();
    closing_ = false;
    auto& tweens = eng::TweenManager::get();
    const eng::ObjectId owner = game_object().id();
    if (UIBackdrop* g = backdrop(); g && g->darkening()) {
        // FadeDarkening starts from the image's current colour, so clearing it makes the fade
        // begin at fully transparent.
        g->darkening()->color = eng::Color::clear();
        g->darkening()->game_object().set_active(true);
        transition_tween_dark_ = g->FadeDarkening(backgroundColor, transitionDuration, {});
    }
    RectTransform* rt = target();
    if (!rt) {
        eng::log_warning("UIAnimator on '" + game_object().name() + "' has no RectTransform");
        // With nothing to slide, the panel counts as open at once and the callback still runs, so
        // callers waiting for it are not left hanging.
        opening_ = false;
        open_ = true;
        if (callback) callback();
        return;
    }
    // Must be read before the next lines shift the panel, or the shifted place would be learnt as
    // the open one.
    if (!has_open_position_) SetStartingPosition();
    const eng::Vec2 size = rt->size();
    // With the default DirIn {0, -1}, a panel 600 high and open at y 0 starts at y 600 and slides
    // down.
    rt->set_local_position(open_position_ - eng::Vec2{DirIn.x * size.x, DirIn.y * size.y});
    eng::Ref<RectTransform> ref(rt);
    // The accessors hold a handle and check it on each call, since the rectangle can be destroyed
    // while the tween runs.
    transition_tween_move_ = tweens
                                 .move([ref] { return ref ? ref->local_position() : eng::Vec2{}; },
                                       [ref](eng::Vec2 p) {
                                           if (ref) ref->set_local_position(p);
                                       },
                                       open_position_, transitionDuration)
                                 .set_delay(delay)
                                 .set_ease(eng::Ease::OutExpo)
                                 .set_unscaled()
                                 .set_owner(owner)
                                 .on_complete([this, cb = std::move(callback)] {
                                     transition_tween_move_ = {};
                                     open_ = true;
                                     opening_ = false;
                                     if (cb) cb();
                                 });
}

bool UIAnimator::CloseUI(std::function<void()> callback, bool keep_dark) {
    if (closing_) return false;
    open_ = false;
    // Set before an opening is completed below, so an opening callback that calls CloseUI gets
    // false instead of starting a second close.
    closing_ = true;
    if (opening_) {
        finish_running();
        opening_ = false;
        open_ = false;  // the opening's completion set it; the panel is leaving
    }
    auto& tweens = eng::TweenManager::get();
    const eng::ObjectId owner = game_object().id();
    // A caller passes keep_dark when another screen still needs the shared image; the fade is then
    // skipped and the image stays active.
    if (UIBackdrop* g = backdrop(); !keep_dark && g && g->darkening()) {
        eng::Ref<UIBackdrop> gref(g);
        // The image is switched off at the end of the fade, not now, so that the fade can be seen.
        transition_tween_dark_ = g->FadeDarkening(eng::Color::clear(), transitionDuration, [gref] {
            if (gref && gref->darkening()) gref->darkening()->game_object().set_active(false);
        });
    }
    RectTransform* rt = target();
    auto finished = [this, cb = std::move(callback)] {
        transition_tween_move_ = {};
        closing_ = false;
        if (cb) cb();
    };
    if (!rt) {
        finished();
        return true;
    }
    const eng::Vec2 size = rt->size();
    // Measured from the present place: with the default DirOut {1, 0} a panel 800 wide at x 0 ends
    // at x 800. The offset does not build up over cycles, because OpenUI starts again from
    // open_position_.
    const eng::Vec2 to = rt->local_position() + eng::Vec2{DirOut.x * size.x, DirOut.y * size.y};
    eng::Ref<RectTransform> ref(rt);
    transition_tween_move_ = tweens
                                 .move([ref] { return ref ? ref->local_position() : eng::Vec2{}; },
                                       [ref](eng::Vec2 p) {
                                           if (ref) ref->set_local_position(p);
                                       },
                                       to, transitionDuration)
                                 .set_ease(eng::Ease::OutExpo)
                                 .set_unscaled()
                                 .set_owner(owner)
                                 .on_complete(std::move(finished));
    return true;
}

// After an opening ended this way open_ is true, set by the slide's completion; after a close it
// is false, as CloseUI cleared it at the start.
void UIAnimator::CompleteRunning() {
    if (!Transitioning()) return;
    finish_running();
    opening_ = closing_ = false;
}

void UIAnimator::DarkeningFadeoutCompleted() {
    if (UIBackdrop* g = backdrop(); g && g->darkening()) g->darkening()->game_object().set_active(false);
}

void UIAnimator::SetStartingPosition() {
    target_ = game_object().get_component<RectTransform>();
    if (!target_) return;
    // Pending layout has to be applied first, otherwise the position read next could be stale.
    eng::ui::Canvas::force_update_canvases();
    // Whatever place the panel has now becomes the open one, so call this while it rests there and
    // not during a slide or after a close.
    open_position_ = target_->local_position();
    has_open_position_ = true;
}

}  // namespace vexlo
