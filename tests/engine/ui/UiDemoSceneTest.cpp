#include <gtest/gtest.h>

#include <memory>

#include "engine/core/Engine.h"
#include "engine/core/Scene.h"
#include "engine/render/HeadlessBackend.h"
#include "engine/render/RenderSystem.h"
#include "engine/ui/Button.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"

using namespace eng;
using namespace eng::ui;

namespace vexlo_test {

// The demo canvas of the screenshot test, loaded and drawn headless.
TEST(UiDemoSceneTest, LoadsResolvesItsNamesAndDrawsHeadless) {
    EngineConfig cfg;
    cfg.clock = std::make_shared<ManualClock>();
    Engine engine(cfg);
    RenderSystem renderer(engine, std::make_unique<HeadlessBackend>(1280, 720));
    engine.scenes().load_scene_now("UiDemo");
    Scene& scene = engine.scenes().active_scene();
    for (const char* path : {"Canvas/Panel/Title", "Canvas/Panel/Buttons/Play", "Canvas/Panel/Buttons/Options",
                             "Canvas/Panel/Buttons/Quit", "Canvas/Panel/Stats", "Canvas/Panel/Volume/Fill",
                             "Canvas/Panel/Volume/Handle"})
        EXPECT_NE(scene.find_path(path), nullptr) << path;
    engine.step_frame(1.0f / 60.0f);
    engine.step_frame(1.0f / 60.0f);

    auto* es = EventSystem::current();
    ASSERT_NE(es, nullptr);
    EXPECT_EQ(es->current_selected(), scene.find_path("Canvas/Panel/Buttons/Play")) << "first selected";
    EXPECT_FLOAT_EQ(scene.find_path("Canvas/Panel/Volume")->get_component<Slider>()->value(), 6);
    // Panel 9, three buttons of 9, the slider's track 9 and fill 9, the knob, two inline icons.
    EXPECT_EQ(renderer.stats().ui_quads, 9 + 3 * 9 + 9 + 9 + 1 + 2);
    // Title, three labels; the stats line in five runs: " Attack ", "+5", the spaces
    // before and after the heart, and the larger "120".
    EXPECT_EQ(renderer.stats().ui_texts, 1 + 3 + 5);
    EXPECT_EQ(scene.find_path("Canvas/Panel/Stats")->get_component<Text>()->plain_text(), " Attack +5    120");
}

}  // namespace vexlo_test
