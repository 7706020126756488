#include "interface/GUILogic.h"

#include "engine/tween/TweenManager.h"
#include "engine/ui/Image.h"
#include "interface/ScreenStack.h"

namespace vexlo {

VEXLO_REGISTER_COMPONENT(GUILogic);

ScreenStack& GUILogic::screen_stack() { return ScreenStack::get(); }

void GUILogic::awake() {
    for (auto* img : game_object().get_components_in_children<eng::ui::Image>(true))
        if (img->game_object().name() == "xDarkening") {
            darkening_ = img;
            break;
        }
}

void GUILogic::on_destroy() { darkening_fade_.kill(); }

eng::ui::Image* GUILogic::darkening() {
    if (!darkening_ && !darkening_.destroyed()) awake();
    return darkening_.get();
}

eng::Tween GUILogic::FadeDarkening(eng::Color to, float duration, std::function<void()> done) {
    darkening_fade_.kill();
    eng::Ref<eng::ui::Image> ref(darkening());
    if (!ref) return {};
    darkening_fade_ = eng::TweenManager::get()
                          .color(ref->color, to, duration,
                                 [ref](eng::Color c) {
                                     if (ref) ref->color = c;
                                 })
                          .set_ease(eng::Ease::OutExpo)
                          .set_unscaled()
                          .set_owner(game_object().id());
    if (done) darkening_fade_.on_complete(std::move(done));
    return darkening_fade_;
}

}  // namespace vexlo
