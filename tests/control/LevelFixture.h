#pragma once
// A headless engine with a manual clock, a level controller with a camera and a
// hero stand-in, and enemy templates built in code. Class-level state of the game
// controller and the level is reset around each test.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "actors/EnemyLogic.h"
#include "actors/PlayerLogic.h"
#include "control/GameLogic.h"
#include "control/LevelSettings.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Templates.h"
#include "engine/render/Camera.h"
#include "engine/render/SpriteRenderer.h"

namespace vexlo::testing {

class LevelFixture : public ::testing::Test {
protected:
    void SetUp() override {
        GameLogic::ResetClassState();
        LevelSettings::Instance = nullptr;
        clock = std::make_shared<eng::ManualClock>();
        eng::EngineConfig c;
        c.headless = true;
        c.clock = clock;
        engine = std::make_unique<eng::Engine>(c);
        GameLogic::process.ChangingScene = false;
        GameLogic::process.DefaultGamePlayFixedDeltaTime = 0.02f;
        GameLogic::process.GamePlayFixedDeltaTime = 0.02f;
        sink = eng::add_log_sink([this](eng::LogLevel l, const std::string& m) {
            if (l == eng::LogLevel::Warning || l == eng::LogLevel::Error) warnings.push_back(m);
        });
    }
    void TearDown() override {
        eng::remove_log_sink(sink);
        engine.reset();
        GameLogic::ResetClassState();
        LevelSettings::Instance = nullptr;
    }

    // The hero at the origin, a camera 10 high and 16 wide there, and the level.
    LevelSettings& make_level(const std::function<void(LevelSettings&)>& configure = {}) {
        hero_object = eng::GameObject::create("Hero");
        hero_object->set_tag("Player");
        hero = hero_object->add_component<PlayerLogic>();
        GameLogic::run.Player = hero_object;
        auto cam = eng::GameObject::create("Main Camera");
        camera = cam->add_component<eng::Camera>();
        camera->orthographic_size = 5.0f;
        camera->set_pixel_size(1600, 1000);
        auto root = std::make_unique<eng::GameObject>("Level");
        auto* l = static_cast<LevelSettings*>(root->add_component(std::make_unique<LevelSettings>()));
        if (configure) configure(*l);
        engine->scenes().active_scene().add_root(std::move(root));
        level = l;
        return *l;
    }

    // An enemy template named `name` with a sprite and the given settings.
    eng::GameObject& enemy_template(const std::string& name, const std::function<void(EnemyLogic&)>& configure = {}) {
        auto root = std::make_unique<eng::GameObject>(name);
        root->set_tag("Enemy");
        root->add_component<eng::SpriteRenderer>();
        auto* e = root->add_component<EnemyLogic>();
        e->speedVariance = 0.0f;
        if (configure) configure(*e);
        return engine->templates().add(name, std::move(root));
    }

    // Runs fixed steps as the game controller does: rounds first, then the level update.
    void level_steps(int n) {
        for (int i = 0; i < n; ++i) {
            GameLogic::advance_rounds();
            if (GameLogic::run.slow_second_update_index == 0) ++GameLogic::run.secondi_passati;
            if (LevelSettings::Instance) LevelSettings::Instance->FixedUpdateGamelogicUpdate();
        }
    }
    void frames(int n, float dt = 0.02f) {
        for (int i = 0; i < n; ++i) engine->step_frame(dt);
    }

    std::shared_ptr<eng::ManualClock> clock;
    std::unique_ptr<eng::Engine> engine;
    eng::GameObject* hero_object = nullptr;
    PlayerLogic* hero = nullptr;
    eng::Camera* camera = nullptr;
    LevelSettings* level = nullptr;
    std::vector<std::string> warnings;
    int sink = 0;
};

}  // namespace vexlo::testing
