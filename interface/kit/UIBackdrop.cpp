/*
 * Finds the shared darkening image on demand and runs one colour tween on it for whichever screen
 * asks. The tween is both kept here, to be killed by the next fade, and returned so the caller can
 * complete it.
 */
#include "interface/kit/UIBackdrop.h"

#include "engine/core/GameObject.h"
#include "engine/tween/TweenManager.h"
#include "engine/ui/Image.h"

namespace vexlo {

VEXLO_REGISTER_COMPONENT(UIBackdrop);

void UIBackdrop::on_destroy() { fade_.kill(); }

eng::ui::Image* UIBackdrop::darkening() {
    if (!darkening_ && !darkening_.destroyed())
        for (auto* img : game_object().get_components_in_children<eng::ui::Image>(true))
            if (img->game_object().name() == "xDarkening") {
                darkening_ = img;
                break;
            }
    return darkening_.get();
}

eng::Tween UIBackdrop::FadeDarkening(eng::Color to, float duration, std::function<void()> done) {
    // Two live fades would both write the image's colour, so the old one ends first.
    fade_.kill();
    eng::Ref<eng::ui::Image> ref(darkening());
    // Without an image the caller gets an empty tween and done is not run.
    if (!ref) return {};
    fade_ = eng::TweenManager::get()
                .color(ref->color, to, duration,
                       [ref](eng::Color c) {
                           if (ref) ref->color = c;
                       })
                .set_ease(eng::Ease::OutExpo)
                .set_unscaled()
                .set_owner(game_object().id());
    if (done) fade_.on_complete(std::move(done));
    return fade_;
}

}  // namespace vexlo
