/*
 * Follows an audio source from JSON fields through a template to live copies. The template itself
 * claims no voice; each played copy takes its own from the audio system, with the template's
 * settings, and gives it back once its object is destroyed. Unusable field values must stop the
 * load with an exception.
 */
#include "engine/audio/AudioSource.h"

#include <gtest/gtest.h>

#include "engine/audio/AudioSystem.h"
#include "engine/audio/AudioTestClips.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Templates.h"

namespace {

using eng::AudioSource;
using eng::AudioSystem;

class AudioSourceTest : public ::testing::Test {
protected:
    AudioSourceTest() { engine.set_maximum_delta_time(10.0f); }
    eng::Engine engine;
    AudioSystem& audio = AudioSystem::get();
};

TEST_F(AudioSourceTest, CopiesOfATemplatePlayOnTheirOwnVoicesAndGiveThemBack) {
    // The clip must be in the store before the JSON names it, because an unknown clip name throws.
    audiotest::tone("source_blip", 0.3f);
    auto t = std::make_unique<eng::GameObject>("Blip");
    auto* src = t->add_component<AudioSource>();
    eng::LoadContext ctx;
    eng::component_from_json(*src, {{"clip", "source_blip"}, {"volume", 0.5}, {"output", "EffectMusic"},
                                    {"effect_voice", true}}, ctx);
    eng::GameObject& tmpl = engine.templates().add("Blip", std::move(t));
    EXPECT_EQ(audio.voice_count(), 0u);  // a template holds no voice

    eng::GameObject* a = eng::instantiate(tmpl, eng::Vec2{3, 0});
    eng::GameObject* b = eng::instantiate(tmpl, eng::Vec2{-3, 0});
    a->get_component<AudioSource>()->play();
    b->get_component<AudioSource>()->play();
    EXPECT_EQ(audio.voice_count(), 2u);
    EXPECT_EQ(audio.playing_capped_voices(), 2u);
    // Read from the voice, not the component, to show that the volume in the JSON got all the way
    // through.
    EXPECT_FLOAT_EQ(audio.volume(a->get_component<AudioSource>()->voice()), 0.5f);

    b->get_component<AudioSource>()->set_enabled(false);  // disabling stops it
    EXPECT_FALSE(b->get_component<AudioSource>()->is_playing());
    eng::destroy(a);
    eng::destroy(b);
    // The count is read after a frame, so the voices need not be back the moment destroy()
    // returns.
    engine.step_frame(0.02f);
    EXPECT_EQ(audio.voice_count(), 0u);
}

TEST_F(AudioSourceTest, BadFieldsAreClearErrors) {
    auto go = std::make_unique<eng::GameObject>("Bad");
    auto* src = go->add_component<AudioSource>();
    eng::LoadContext ctx;
    // One bad field per call, so each throw has a single cause.
    EXPECT_THROW(eng::component_from_json(*src, {{"output", "Loud"}}, ctx), eng::DataError);
    EXPECT_THROW(eng::component_from_json(*src, {{"clip", "no_such_sound_anywhere"}}, ctx), eng::DataError);
}

}  // namespace
