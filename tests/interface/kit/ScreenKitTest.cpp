// The screen kit on its own: this binary links the engine, the kit and the few
// foundations it uses, nothing of a run or of the HUD.
#include <gtest/gtest.h>

#include <string>

#include "engine/core/Scene.h"
#include "engine/ui/Image.h"
#include "engine/ui/UiFixture.h"
#include "interface/kit/ScreenStack.h"
#include "interface/kit/UIAnimator.h"
#include "interface/kit/UIBackdrop.h"
#include "interface/kit/UIScreen.h"

namespace vexlo {
namespace {

// Gives the fixture's canvas a UIBackdrop and a hidden darkening image, which the screens fade in
// behind them.
class ScreenKitTest : public vexlo_test::UiFixture {
protected:
    void SetUp() override {
        UiFixture::SetUp();
        canvas_object->add_component<UIBackdrop>();
        auto* dark = rect("xDarkening", nullptr, {0, 0}, {1, 1}, {0, 0});
        darkening = dark->game_object().add_component<eng::ui::Image>();
        dark->game_object().set_active(false);
    }
    // The object is left inactive, as a closed screen is; Show is what activates it.
    UIScreen* screen(const std::string& name, eng::GameObject* parent = nullptr) {
        auto* rt = rect(name, parent, {0.5f, 0.5f}, {0.5f, 0.5f}, {400, 300});
        rt->game_object().add_component<UIAnimator>();
        auto* s = rt->game_object().add_component<UIScreen>();
        rt->game_object().set_active(false);
        return s;
    }
    // Steps whole frames of 1/60 s. The small tolerance keeps rounding in the summed time from
    // adding a frame: 0.6 s gives 36.
    void run(float seconds) {
        for (float t = 0; t < seconds - 1e-4f; t += 1.0f / 60.0f) frame();
    }
    bool dark() const { return darkening->game_object().active_self(); }

    eng::ui::Image* darkening = nullptr;
};

TEST_F(ScreenKitTest, ScreensOpenStackAndCloseOverTheSceneOwnBackdrop) {
    UIScreen* a = screen("A");
    UIScreen* b = screen("B");
    a->Show(0.0f);
    EXPECT_TRUE(dark());
    run(0.6f);
    EXPECT_TRUE(a->animator()->Open());
    EXPECT_NEAR(darkening->color.a, 164.0f / 255.0f, 1e-3f);

    b->Show(0.0f);
    run(0.6f);
    // Names run from the top of the stack down, so the screen shown last comes first.
    EXPECT_EQ(ScreenStack::get().names(), "B,A");
    b->OnBackEscPressed();
    run(0.6f);
    EXPECT_EQ(ScreenStack::get().top(), a);
    EXPECT_FALSE(b->game_object().active_self());
    EXPECT_TRUE(dark()) << "kept while a screen is stacked";

    a->Hide();
    run(0.6f);
    EXPECT_TRUE(ScreenStack::get().empty());
    EXPECT_FALSE(a->game_object().active_self());
    // The darkening goes only with the last stacked screen; closing B above left it on for A.
    EXPECT_FALSE(dark());

    // A screen with no backdrop above it opens without one.
    eng::GameObject* bare = eng::GameObject::create("Bare");
    bare->add_component<eng::ui::Canvas>();
    // This canvas has no UIBackdrop. The screen must open all the same and must not borrow the
    // darkening of the other canvas.
    UIScreen* c = screen("C", bare);
    c->Show(0.0f);
    run(0.6f);
    EXPECT_TRUE(c->animator()->Open());
    EXPECT_FALSE(dark());
}

TEST_F(ScreenKitTest, TheStackIsTheEngineOwnAndForgetsTheScreensOfAnUnloadedScene) {
    // The stack does not exist until the first get(), which registers it with the engine. Each
    // engine thus starts with an empty one.
    EXPECT_EQ(engine->find_system<ScreenStack>(), nullptr);
    ScreenStack& stack = ScreenStack::get();
    EXPECT_EQ(engine->find_system<ScreenStack>(), &stack);

    eng::GameObject* kept_canvas = eng::GameObject::create("KeptCanvas");
    kept_canvas->add_component<eng::ui::Canvas>();
    // Lets this canvas and its screen outlive the scene load below, while A belongs to the scene
    // that is unloaded.
    eng::dont_destroy_on_load(kept_canvas);
    UIScreen* kept = screen("Kept", kept_canvas);
    UIScreen* a = screen("A");
    kept->Show(0.0f);
    a->Show(0.0f);
    EXPECT_EQ(stack.names(), "A,Kept");

    // Any scene name yields a scene without objects, so the load needs no file and adds no
    // screens.
    engine->scenes().set_scene_source([](const std::string&, std::string&) { return nlohmann::json{{"objects", nlohmann::json::array()}}; });
    engine->scenes().load_scene_now("Next");
    // A left the stack with its scene although Hide was never called; a kept entry would point at
    // a destroyed screen.
    EXPECT_EQ(stack.names(), "Kept");
}

}  // namespace
}  // namespace vexlo
