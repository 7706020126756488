// The HUD fitted to the safe area (the same result however often it is applied)
// and shown or hidden with Left Ctrl+H.
#include <gtest/gtest.h>

#include "engine/input/InputSystem.h"
#include "engine/physics/EdgeCollider2D.h"
#include "engine/render/Camera.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/UiFixture.h"
#include "foundations/GameOptions.h"
#include "interface/kit/GUISafeArea.h"
#include "interface/GUIVisibility.h"

namespace vexlo {
namespace {

using eng::Vec2;

class GUIScreenFitTest : public vexlo_test::UiFixture {
protected:
    void SetUp() override {
        UiFixture::SetUp();
        GameOptions::Reset();
        GameOptions::Init();
        auto* cam = eng::GameObject::create("Main Camera");
        cam->set_tag("MainCamera");
        cam->add_component<eng::Camera>();
        edge = eng::GameObject::create("ScreenEdges", cam)->add_component<eng::EdgeCollider2D>();
        edge->set_points(authored);
        canvas_object->set_active(false);
        hud = &rect("xIngameUI", nullptr, {0, 0}, {1, 1}, {0, 0})->game_object();
        hud->add_component<eng::ui::CanvasGroup>();
        hud2 = &rect("xIngameUI2", nullptr, {0, 0}, {1, 1}, {0, 0})->game_object();
        hud2->add_component<eng::ui::CanvasGroup>();
        // 64 pixels on the left, 128 on the right.
        const eng::Rect safe{64, 0, 1280 - 64 - 128, 720};
        eng::ui::Canvas::set_safe_area(&safe);
    }
    void TearDown() override {
        eng::ui::Canvas::set_safe_area(nullptr);
        GameOptions::Reset();
        UiFixture::TearDown();
    }
    const std::vector<Vec2> authored{{-10, -6}, {-10, 6}, {10, 6}, {10, -6}, {-10, -6}};
    eng::EdgeCollider2D* edge = nullptr;
    eng::GameObject* hud = nullptr;
    eng::GameObject* hud2 = nullptr;
};

TEST_F(GUIScreenFitTest, TheSafeAreaGivesTheSamePointsAndAnchorsEveryTime) {
    auto* fit = canvas_object->add_component<GUISafeArea>();
    canvas_object->set_active(true);
    frame();  // applied when it starts
    const std::vector<Vec2> fitted{{-9, -6}, {-9, 6}, {8, 6}, {8, -6}, {-9, -6}};
    EXPECT_EQ(edge->points(), fitted);
    fit->ApplySafeArea();
    fit->ApplySafeArea();
    EXPECT_EQ(edge->points(), fitted);
    for (eng::GameObject* g : {hud, hud2}) {
        auto* rt = g->get_component<eng::ui::RectTransform>();
        EXPECT_NEAR(rt->anchor_min().x, 0.05f, 1e-6f);
        EXPECT_NEAR(rt->anchor_max().x, 0.9f, 1e-6f);
        EXPECT_EQ(rt->anchor_min().y, 0.0f);
        EXPECT_EQ(rt->anchor_max().y, 1.0f);
    }
    // A new safe area is measured from the authored points again.
    const eng::Rect wider{0, 0, 1280 - 64, 720};
    eng::ui::Canvas::set_safe_area(&wider);
    fit->ApplySafeArea();
    EXPECT_EQ(edge->points(), (std::vector<Vec2>{{-10, -6}, {-10, 6}, {9, 6}, {9, -6}, {-10, -6}}));
    // The whole screen by the player's choice: nothing moves.
    GameOptions::Instance()->use_all_screen = true;
    eng::ui::Canvas::set_safe_area(nullptr);
    fit->ApplySafeArea();
    EXPECT_EQ(edge->points(), (std::vector<Vec2>{{-10, -6}, {-10, 6}, {9, 6}, {9, -6}, {-10, -6}}));
}

// The desktop has no orientation: a change of the window's size stands in for it,
// and the canvas and the safe area answer it in the same frame, once.
TEST_F(GUIScreenFitTest, AResizeIsOneChangeTheCanvasAndTheSafeAreaAnswerInItsFrame) {
    canvas_object->add_component<GUISafeArea>();
    canvas_object->set_active(true);
    frame();
    const std::vector<Vec2> fitted{{-9, -6}, {-9, 6}, {8, 6}, {8, -6}, {-9, -6}};
    ASSERT_EQ(edge->points(), fitted);
    // Nothing changed: the points are not fitted again.
    edge->set_points(authored);
    frame();
    EXPECT_EQ(edge->points(), authored);

    // Turned to a narrower window with 32 pixels on the left and 64 on the right.
    resize(1000, 720);
    const eng::Rect safe{32, 0, 1000 - 32 - 64, 720};
    eng::ui::Canvas::set_safe_area(&safe);
    frame();
    EXPECT_EQ(canvas->rect_transform().rect().w, 1000.0f);
    EXPECT_EQ(edge->points(), (std::vector<Vec2>{{-9.5f, -6}, {-9.5f, 6}, {9, 6}, {9, -6}, {-9.5f, -6}}));
    auto* rt = hud->get_component<eng::ui::RectTransform>();
    EXPECT_NEAR(rt->anchor_min().x, 0.032f, 1e-6f);
    EXPECT_NEAR(rt->anchor_max().x, 0.936f, 1e-6f);
    EXPECT_NEAR(rt->rect().w, 904.0f, 1e-3f) << "the HUD's rectangle in the same frame";
    edge->set_points(authored);
    frame();
    EXPECT_EQ(edge->points(), authored) << "answered once";
}

TEST_F(GUIScreenFitTest, LeftCtrlHTogglesBothHalvesOfTheHud) {
    eng::InputSystem input(engine.get());
    eng::InputDevice& kb = input.add_device("Keyboard");
    auto* vis = canvas_object->add_component<GUIVisibility>();
    canvas_object->set_active(true);
    auto* g1 = hud->get_component<eng::ui::CanvasGroup>();
    auto* g2 = hud2->get_component<eng::ui::CanvasGroup>();
    auto key = [&](const char* k, bool down) {
        input.queue_button(kb, k, down);
        frame();
    };
    key("h", true);
    key("h", false);
    EXPECT_EQ(g1->alpha, 1.0f) << "H alone does nothing";
    key("leftCtrl", true);
    key("h", true);
    EXPECT_EQ(g1->alpha, 0.0f);
    EXPECT_EQ(g2->alpha, 0.0f);
    frame();
    EXPECT_EQ(g1->alpha, 0.0f) << "once per press";
    key("h", false);
    key("h", true);
    EXPECT_EQ(g1->alpha, 1.0f);
    EXPECT_EQ(g2->alpha, 1.0f);
    vis->ToggleUIVisibility();
    EXPECT_EQ(g1->alpha, 0.0f);
    EXPECT_EQ(g2->alpha, 0.0f);
}

}  // namespace
}  // namespace vexlo
