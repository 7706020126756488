/*
 * Builds a small canvas by hand inside the loaded title scene and takes one screen through showing
 * and hiding. After each step it compares the animator, the darkening image and the screen stack,
 * which must agree.
 */
#include <gtest/gtest.h>

#include "control/SpineFixture.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "interface/GUILogic.h"
#include "interface/kit/ScreenStack.h"
#include "interface/kit/UIAnimator.h"
#include "interface/kit/UIBackdrop.h"
#include "interface/kit/UIScreen.h"

namespace vexlo {
namespace {

using testing::SpineFixture;

eng::GameObject* ui_child(const char* name, eng::GameObject* parent) {
    eng::GameObject* go = eng::GameObject::create(name, parent);
    go->add_component<eng::ui::RectTransform>()->set_size_delta({400, 300});
    return go;
}

// A menu screen on the title stands on the kit over the menu's own backdrop; the
// title brings no HUD.
TEST_F(SpineFixture, TheTitleHoldsAKitScreenOverItsOwnBackdropWithoutAHud) {
    engine->scenes().load_scene_now("TitleScreen");
    frames(1);
    EXPECT_EQ(engine->scenes().find_object_of_type<GUILogic>(true), nullptr);

    eng::GameObject* menu = eng::GameObject::create("MenuCanvas");
    menu->add_component<eng::ui::Canvas>();
    menu->add_component<UIBackdrop>();
    eng::GameObject* dark = ui_child("xDarkening", menu);
    auto* darkening = dark->add_component<eng::ui::Image>();
    // Starts inactive, so finding it active later shows that opening the screen switched it on.
    dark->set_active(false);
    eng::GameObject* panel = ui_child("Panel", menu);
    panel->add_component<UIAnimator>();
    auto* screen = panel->add_component<UIScreen>();

    screen->Show(0.0f);
    // 40 frames of 1/60 s give about 0.67 s for the opening to finish before the checks.
    frames(40, 1.0f / 60.0f);
    EXPECT_TRUE(screen->animator()->Open());
    EXPECT_TRUE(dark->active_self());
    // 164/255 is about 0.643; the tolerance is smaller than one 8-bit step, about 0.004.
    EXPECT_NEAR(darkening->color.a, 164.0f / 255.0f, 1e-3f);
    EXPECT_EQ(ScreenStack::get().top(), screen);

    screen->Hide();
    frames(40, 1.0f / 60.0f);
    EXPECT_FALSE(panel->active_self());
    EXPECT_FALSE(dark->active_self());
    EXPECT_TRUE(ScreenStack::get().empty());
}

}  // namespace
}  // namespace vexlo
