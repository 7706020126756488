// The offer driven the whole way from SDL's own input: a virtual gamepad attached
// through SDL's joystick layer, and key and mouse events pushed into SDL's queue,
// polled by the window, turned into devices by SdlInput and into UI navigation by the
// event system's actions.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>

#include "engine/input/InputActionAsset.h"
#include "engine/input/InputActionMap.h"
#include "engine/input/InputSystem.h"
#include "engine/input/SdlInput.h"
#include "engine/input/SdlVirtualInput.h"
#include "engine/render/Window.h"
#include "engine/ui/UiActions.h"
#include "interface/OfferFixture.h"

namespace vexlo {
namespace {

class LevelupScreenSdlInputTest : public testing::OfferFixture {
protected:
    void SetUp() override {
        // No display is needed: SDL's dummy video driver still delivers events.
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        OfferFixture::SetUp();
        try {
            window = std::make_unique<eng::Window>(*engine, "offer input", 1280, 720);
        } catch (const std::exception& e) {
            GTEST_SKIP() << "no SDL video: " << e.what();
        }
        eng::ui::Canvas::set_fallback_screen_size(
            {static_cast<float>(window->width()), static_cast<float>(window->height())});
        input = std::make_unique<eng::InputSystem>(engine.get());
        sdl = std::make_unique<eng::SdlInput>(*input);
        actions = eng::ui::make_default_ui_actions();
        map = actions->find_action_map("UI");
        map->enable();
        events->set_actions(map);
        GameLogic::profile.game_classes = {a_class(1, "Archer", 0), a_class(2, "Bard", 0), a_class(3, "Mage", 0),
                                           a_class(4, "Warden", 0)};
        hero->refresh_equipment_availability_and_levelups();
    }
    void TearDown() override {
        sdl.reset();
        input.reset();
        actions.reset();
        window.reset();
        eng::ui::Canvas::set_fallback_screen_size({1280, 720});
        OfferFixture::TearDown();
        unsetenv("SDL_VIDEODRIVER");
    }
    void frame() { engine->step_frame(1.0f / 60.0f); }
    void open_offer() {
        hero->show_classi_levelup_screen();
        ASSERT_TRUE(class_screen->offer_open());
        open_fully();
    }
    // The class a pick went to (-1: none yet).
    int levelled_class() {
        for (auto& g : GameLogic::profile.game_classes)
            if (g->level > 0) return g->data->ID;
        return -1;
    }
    int card_class(int k) { return class_screen->premi_visualizzati[static_cast<size_t>(k)].id(); }
    void reset_classes() {
        for (auto& g : GameLogic::profile.game_classes) g->level = 0;
        hero->refresh_equipment_availability_and_levelups();
    }
    std::string selected() {
        eng::GameObject* g = events->current_selected();
        return g ? g->name() : "none";
    }
    void click(eng::Vec2 at) {
        eng::SdlVirtualInput::push_mouse_button(at, true);
        frame();
        eng::SdlVirtualInput::push_mouse_button(at, false);
        frame();
    }
    void key(const char* name) {
        ASSERT_TRUE(eng::SdlVirtualInput::push_key(name, true));
        frame();
        eng::SdlVirtualInput::push_key(name, false);
        frame();
    }

    std::unique_ptr<eng::Window> window;
    std::unique_ptr<eng::InputSystem> input;
    std::unique_ptr<eng::SdlInput> sdl;
    std::unique_ptr<eng::InputActionAsset> actions;
    eng::InputActionMap* map = nullptr;
};

TEST_F(LevelupScreenSdlInputTest, GamepadKeysAndMouseChooseACard) {
    // A virtual gamepad: plugged in, d-pad down to the second card, south button takes it.
    std::unique_ptr<eng::SdlVirtualGamepad> pad;
    try {
        pad = std::make_unique<eng::SdlVirtualGamepad>();
    } catch (const std::exception& e) {
        GTEST_SKIP() << e.what();
    }
    frame();
    sdl->start_gamepads();  // as the game does once its first frame is shown
    frame();
    ASSERT_NE(input->find_device("Gamepad"), nullptr) << "SDL reported the virtual gamepad";
    open_offer();
    EXPECT_EQ(selected(), "xButton 1");
    using B = eng::SdlVirtualGamepad::Button;
    pad->set_button(B::DpadDown, true);
    frame();
    pad->set_button(B::DpadDown, false);
    frame();
    EXPECT_EQ(selected(), "xButton 2");
    const int second = card_class(1);
    pad->set_button(B::South, true);
    frame();
    pad->set_button(B::South, false);
    frame();
    EXPECT_EQ(levelled_class(), second);
    open_fully();
    EXPECT_FALSE(class_screen->offer_open());
    EXPECT_FALSE(GameLogic::run.Paused);

    // Keys: down twice, up once, Enter.
    reset_classes();
    open_offer();
    key("downArrow");
    key("downArrow");
    key("upArrow");
    EXPECT_EQ(selected(), "xButton 2");
    const int by_key = card_class(1);
    key("enter");
    EXPECT_EQ(levelled_class(), by_key);
    open_fully();

    // The mouse: onto the third card and a click.
    reset_classes();
    open_offer();
    auto* rt = class_screen->choice_buttons[2]->get_component<eng::ui::RectTransform>();
    const eng::Vec2 at = eng::ui::Canvas::world_to_screen(rt->world_rect().center());
    eng::SdlVirtualInput::push_mouse_move(at);
    frame();
    EXPECT_TRUE(class_screen->choice_buttons[2]->get_component<ButtonBehaviour>()->Hovered());
    const int third = card_class(2);
    click(at);
    EXPECT_EQ(levelled_class(), third);
}

// The mouse as SDL reports it: window pixels with y down, the same numbers on the
// pointer device and in the UI's raycast. The banish button lies right of and below
// the centre; the point mirrored about the middle row is empty panel.
TEST_F(LevelupScreenSdlInputTest, TheMouseArrivesInWindowPixelsYDownOnAButtonAwayFromTheCentre) {
    open_offer();
    eng::GameObject& banish = class_screen->banishButton->game_object();
    const eng::Vec2 c = eng::ui::Canvas::world_to_screen(banish.get_component<eng::ui::RectTransform>()->world_rect().center());
    const eng::Vec2 at{std::floor(c.x), std::floor(c.y)};  // SDL's pixels are whole
    const float w = static_cast<float>(window->width()), h = static_cast<float>(window->height());
    ASSERT_GT(at.x, w * 0.5f + 100.0f);
    ASSERT_GT(at.y, h * 0.5f + 60.0f) << "below the centre in window pixels";
    const eng::Vec2 mirrored{at.x, h - at.y};

    // Over the mirrored point nothing is hovered and a click does nothing.
    eng::SdlVirtualInput::push_mouse_move(mirrored);
    frame();
    EXPECT_FALSE(banish.get_component<ButtonBehaviour>()->Hovered());
    click(mirrored);
    EXPECT_FALSE(class_screen->banishing);

    // Over the button: the pushed pixel, unchanged, hovers it and a click starts the banish choice.
    eng::SdlVirtualInput::push_mouse_move(at);
    frame();
    eng::InputDevice* mouse = input->find_device("Mouse");
    ASSERT_NE(mouse, nullptr);
    EXPECT_EQ(mouse->read_vec2(mouse->find_control("position")), at);
    EXPECT_TRUE(banish.get_component<ButtonBehaviour>()->Hovered());
    click(at);
    EXPECT_TRUE(class_screen->banishing);
}

}  // namespace
}  // namespace vexlo
