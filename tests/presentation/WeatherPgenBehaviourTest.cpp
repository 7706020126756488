// The weather over the view: how many sprites or particles each weather keeps,
// when the pool is rebuilt, and where sprites are seeded.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "engine/core/Engine.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/render/Camera.h"
#include "foundations/GM.h"
#include "presentation/WeatherPgenBehaviour.h"

namespace vexlo {
namespace {

// The generator hangs under a camera centred at (40, -20). An orthographic size of 5 gives a view
// 10 units high, and 1600 by 1000 pixels make it 16 wide, so the view spans x 32 to 48 and y -25
// to -15. Being away from the origin, it exposes positions that ignore the camera.
class WeatherPgenBehaviourTest : public ::testing::Test {
protected:
    void SetUp() override {
        GM::init(3);
        eng::EngineConfig c;
        c.clock = std::make_shared<eng::ManualClock>();
        engine = std::make_unique<eng::Engine>(c);
        auto* cam = eng::GameObject::create("Main Camera");
        camera = cam->add_component<eng::Camera>();
        camera->orthographic_size = 5.0f;
        camera->set_pixel_size(1600, 1000);
        cam->transform().set_position({40, -20});
        auto* g = eng::GameObject::create("xWeatherGenerator", cam);
        pgen = g->add_component<WeatherPgenBehaviour>();
        pgen->rain_Texture2D = eng::Sprite::named("weather/rain_streak");
        pgen->fog_Texture2D = eng::Sprite::named("weather/fog_bank");
        frame();
    }
    void TearDown() override { engine.reset(); }
    void frame() { engine->step_frame(1.0f / 60.0f); }
    eng::ParticleSystem* system(const char* name) {
        return eng::GameObject::create(name, &pgen->game_object())->add_component<eng::ParticleSystem>();
    }

    // The raw pointers below own nothing and must not be used once this engine has been reset.
    std::unique_ptr<eng::Engine> engine;
    eng::Camera* camera = nullptr;
    WeatherPgenBehaviour* pgen = nullptr;
};

TEST_F(WeatherPgenBehaviourTest, EachWeatherKeepsItsCountOfSpritesOrParticles) {
    // Rain, storm and snow give ten per unit of power in both modes, fractions included: 3.7 makes
    // 37. Fog at power 2 keeps 8 sprites but 20 particles, and none stays at 0 even at power 9.
    struct Case {
        WeatherType type;
        float power;
        int sprites, particles;
    } cases[] = {{WeatherType::rain, 2, 20, 20},   {WeatherType::storm, 3.7f, 37, 37}, {WeatherType::snow, 1, 10, 10},
                 {WeatherType::fog, 2, 8, 20},     {WeatherType::cloudy, 3, 1, 6},     {WeatherType::none, 9, 0, 0}};
    for (auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.type));
        pgen->use_ps_for_rain = false;
        pgen->setPower(c.type, c.power);
        EXPECT_EQ(pgen->sprite_max(), c.sprites);
        // The pool has its full size straight after setPower, before a frame has run.
        EXPECT_EQ(static_cast<int>(pgen->sprites.size()), c.sprites);
        // Flipping the flag changes the reported maximum without another setPower. The next round
        // sets it back to false first, so its pool is again built from sprites.
        pgen->use_ps_for_rain = true;
        EXPECT_EQ(pgen->sprite_max(), c.particles);
    }
}

TEST_F(WeatherPgenBehaviourTest, APowerWithTheSameCountKeepsThePoolAndNewRainIsSeededInView) {
    pgen->setPower(WeatherType::rain, 3.0f);
    ASSERT_EQ(pgen->sprites.size(), 30u);
    const eng::ObjectId first = pgen->sprites.front().id();
    // Ten times 3.05 is 30.5, which still counts as 30, so nothing needs rebuilding. The id is
    // compared because a rebuilt pool would also have 30 entries.
    pgen->setPower(WeatherType::rain, 3.05f);
    ASSERT_EQ(pgen->sprites.size(), 30u);
    EXPECT_EQ(pgen->sprites.front().id(), first);  // not rebuilt
    EXPECT_EQ(pgen->sprites.front()->opacity(), 0.0f);  // new sprites start invisible
    // Seeding happens in the update, so positions and opacity can be checked only after this
    // frame.
    frame();
    const float w = 16.0f, h = 10.0f;
    // The limits are the edges of the view, with a little slack on the right (0.04) and at the
    // bottom (0.2).
    for (auto& s : pgen->sprites) {
        const eng::Vec2 p = s->transform().position();
        EXPECT_GE(p.x, 40 - w / 2);
        EXPECT_LE(p.x, 40 + w / 2 + 0.04f);
        EXPECT_GE(p.y, -20 - h / 2 - 0.2f);
        EXPECT_LE(p.y, -20 + h / 2);
        EXPECT_GE(s->opacity(), 148.0f / 255.0f - 1e-5f);
        EXPECT_EQ(s->Texture2D(), pgen->rain_Texture2D);
        EXPECT_EQ(s->game_object().name().rfind("RAIN_", 0), 0u);
    }
    // Thirty sprites take the numbers 0 to 29. Shrinking to 10 uses up none, and growing to 20
    // adds ten more, 30 to 39, so the last is 39. A full rebuild at either step would end at 49 or
    // more.
    EXPECT_EQ(pgen->sprites.back()->ID, 29);
    pgen->setPower(WeatherType::rain, 1.0f);
    EXPECT_EQ(pgen->sprites.size(), 10u);
    pgen->setPower(WeatherType::rain, 2.0f);
    EXPECT_EQ(pgen->sprites.back()->ID, 39);  // identifiers keep counting
}

TEST_F(WeatherPgenBehaviourTest, FogBanksArePlacedApartAndPulse) {
    pgen->setPower(WeatherType::fog, 2.0f);
    frame();
    ASSERT_EQ(pgen->sprites.size(), 8u);
    for (auto& s : pgen->sprites) {
        // Data is optional, so the test must stop here before it is dereferenced.
        ASSERT_TRUE(s->Data.has_value());
        const std::vector<int>& d = *s->Data;
        EXPECT_TRUE(d[0] == -1 || d[0] == 1);
        EXPECT_GE(d[1], 1);
        EXPECT_LE(d[1], 3);
        EXPECT_GE(s->zoom(), 1.0f);
        EXPECT_LE(s->zoom(), 1.75f);
        EXPECT_EQ(s->viewport(), pgen->fog_layer);
    }
    ZqSprite& s = *pgen->sprites.front();
    float highest = 0.0f;
    // Ten seconds of frames, enough for a bank to brighten and turn. The upper limit of 199 leaves
    // room for a step that overshoots the turning value by up to 3.
    for (int i = 0; i < 600; ++i) {
        frame();
        highest = std::max(highest, s.opacity());
    }
    EXPECT_GT(highest, 150.0f / 255.0f);        // brightened
    EXPECT_LE(highest, 199.0f / 255.0f + 1e-5f);  // and turned at 196
}

TEST_F(WeatherPgenBehaviourTest, FogBanksDriftAlongTheirDirectionOneStepInFiveFrames) {
    pgen->setPower(WeatherType::fog, 1.0f);
    frame();
    ASSERT_EQ(pgen->sprites.size(), 4u);
    // This has to follow the frame above, because seeding would otherwise replace these positions.
    for (auto& s : pgen->sprites) s->pos(40, -20);  // in the middle: no wrap
    std::vector<int> dir;
    for (auto& s : pgen->sprites) dir.push_back((*s->Data)[0]);
    // Twenty frames contain four drift steps wherever the count of five stands at the start. Four
    // steps of 0.03125 make 0.125, so a bank ends at x 40.125 or 39.875.
    for (int i = 0; i < 20; ++i) frame();
    for (size_t k = 0; k < pgen->sprites.size(); ++k) {
        const eng::Vec2 p = pgen->sprites[k]->transform().position();
        EXPECT_FLOAT_EQ(p.x, 40.0f + static_cast<float>(dir[k]) * 4 * 0.03125f);
        EXPECT_FLOAT_EQ(p.y, -20.0f);
    }
    // Paused updates hold the banks still.
    pgen->pause_update = true;
    const eng::Vec2 held = pgen->sprites[0]->transform().position();
    // Ten frames would normally contain two drift steps, so an unchanged position shows that the
    // pause works.
    for (int i = 0; i < 10; ++i) frame();
    EXPECT_EQ(pgen->sprites[0]->transform().position(), held);
}

TEST_F(WeatherPgenBehaviourTest, ParticleSystemModeSwitchesAndTunesOneSystemPerType) {
    pgen->use_ps_for_rain = true;
    pgen->rain_ps = system("Rain");
    pgen->fog_ps = system("Fog");
    // Stopped beforehand, so that finding it playing later proves setPower started it.
    pgen->fog_ps->stop();
    pgen->setPower(WeatherType::rain, 4.0f);
    EXPECT_TRUE(pgen->rain_ps->game_object().active_self());
    EXPECT_EQ(pgen->rain_ps->main.max_particles, 40);
    EXPECT_FLOAT_EQ(pgen->rain_ps->main.start_lifetime.min, 0.32f);
    // The rate is the particle count divided by the lifetime, which keeps the pool full: 40 / 0.32
    // is 125 a second here, and 20 / 10 is 2 a second for fog below.
    EXPECT_FLOAT_EQ(pgen->rain_ps->emission.rate_over_time, 40.0f / 0.32f);
    EXPECT_EQ(pgen->rain_ps->shape.box, (eng::Vec2{30, 17}));

    pgen->setPower(WeatherType::fog, 2.0f);
    EXPECT_FALSE(pgen->rain_ps->game_object().active_self());
    EXPECT_TRUE(pgen->fog_ps->is_playing());
    EXPECT_EQ(pgen->fog_ps->main.max_particles, 20);
    EXPECT_FLOAT_EQ(pgen->fog_ps->main.start_lifetime.max, 10.0f);
    EXPECT_FLOAT_EQ(pgen->fog_ps->emission.rate_over_time, 2.0f);
    EXPECT_TRUE(pgen->sprites.empty());

    pgen->setPower(WeatherType::rain, 4.0f);
    EXPECT_FALSE(pgen->fog_ps->is_playing());
    EXPECT_TRUE(pgen->fog_ps->game_object().active_self());  // stopped, not switched off

    // No setPower follows. The update notices the flag by itself and fills the pool from the
    // weather and power already set, 4 times ten.
    pgen->use_ps_for_rain = false;  // back to sprites on the next frame
    frame();
    EXPECT_FALSE(pgen->rain_ps->game_object().active_self());
    EXPECT_EQ(pgen->sprites.size(), 40u);
}

}  // namespace
}  // namespace vexlo
