/*
 * Builds a fresh engine, renderer and tagged main camera for each render test and takes them down
 * afterwards. The engine is made first because the renderer is built on it, and for the same
 * reason it goes last. A test places its objects, calls frame() to advance by a sixtieth of a
 * second, and can then look at the backend.
 */
#pragma once
// A headless engine with its renderer and a camera at the origin (1280x720 view,
// orthographic size 5: 17.78 x 10 world units, 72 pixels per unit).
#include <gtest/gtest.h>

#include <memory>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/render/Camera.h"
#include "engine/render/HeadlessBackend.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/SpriteRenderer.h"

namespace vexlo_test {

class RenderFixture : public ::testing::Test {
protected:
    void SetUp() override {
        eng::EngineConfig cfg;
        cfg.clock = std::make_shared<eng::ManualClock>();
        engine = std::make_unique<eng::Engine>(cfg);
        auto b = std::make_unique<eng::HeadlessBackend>(1280, 720);
        // Taken before the move, since b is empty afterwards.
        backend = b.get();
        renderer = std::make_unique<eng::RenderSystem>(*engine, std::move(b));
        camera_object = eng::GameObject::create("Main Camera");
        camera_object->set_tag("MainCamera");
        camera = camera_object->add_component<eng::Camera>();
        camera->orthographic_size = 5.0f;
    }
    // The renderer goes while the engine it was given still exists.
    void TearDown() override {
        renderer.reset();
        engine.reset();
    }
    eng::SpriteRenderer* sprite(const char* name, eng::Vec2 pos, const char* sprite_name = "actors/hero_0") {
        auto* go = eng::GameObject::create(name);
        go->transform().set_position(pos);
        auto* s = go->add_component<eng::SpriteRenderer>();
        s->set_sprite(sprite_name);
        return s;
    }
    void frame() { engine->step_frame(1.0f / 60.0f); }

    std::unique_ptr<eng::Engine> engine;
    std::unique_ptr<eng::RenderSystem> renderer;
    // Not owned: the backend was handed to the renderer, so this must not be used after
    // TearDown().
    eng::HeadlessBackend* backend = nullptr;
    eng::GameObject* camera_object = nullptr;
    eng::Camera* camera = nullptr;
};

}  // namespace vexlo_test
