/*
 * Gives sound tests a working SoundManager and hand-driven time. SetUp runs the base fixture
 * first, because the engine it makes is needed by all that follows, then fills the options, the
 * music source and the clips, and runs one frame. Tests move time with frame(), wrap a request in
 * starts() to learn whether it made a sound, and read names from playing_effects().
 */
#pragma once
// The spine's engine on a manual clock, with a silent audio output, the options
// record, and an audio manager whose clips are tones made in memory.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "control/SpineFixture.h"
#include "engine/audio/AudioClips.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "foundations/GameOptions.h"
#include "foundations/SaveSystem.h"
#include "presentation/SoundManager.h"

namespace vexlo::testing {

// Only the length matters: 0.1 s at 8000 samples a second gives 800 equal samples. The clip points
// at data kept by the clip registry.
inline eng::AudioClip test_tone(const std::string& name, float seconds) {
    eng::AudioClipData d;
    d.name = name;
    d.sample_rate = 8000;
    d.samples.assign(size_t(seconds * 8000.0f), 1000);
    return eng::AudioClip(&eng::AudioClips::get().add(std::move(d)));
}

class SoundFixture : public SpineFixture {
protected:
    void SetUp() override {
        SpineFixture::SetUp();
        // Raised so that a long frame() call is not cut down to a shorter delta.
        engine->set_maximum_delta_time(10.0f);
        GameOptions::Init();
        GameOptions::Instance()->BG_volume = 0.8f;
        GameOptions::Instance()->effect_volume = 0.8f;
        auto* go = eng::GameObject::create("SoundManager");
        auto* music = eng::GameObject::create("BGMSource", go)->add_component<eng::AudioSource>();
        music->set_loop(true);
        music->set_output(eng::MixerGroup::Music);
        manager = go->add_component<SoundManager>();
        manager->BGMSource = music;
        manager->SE_ok.audioClip = test_tone("t_ok", 0.1f);
        manager->SE_back.audioClip = test_tone("t_back", 0.1f);
        manager->SE_buzzer.audioClip = test_tone("t_buzzer", 0.1f);
        manager->SE_cursor.audioClip = test_tone("t_cursor", 0.05f);
        manager->BGM_titlescreen.audioClip = test_tone("t_title", 2.0f);
        // Start-up code runs with clips and source in place, while the clock stays at its first
        // value.
        frame(0.0f);
    }
    // Real time passes: the clock and one frame.
    void frame(float seconds) {
        clock->advance(seconds);
        engine->run_frame();
    }
    eng::AudioSystem& audio() { return eng::AudioSystem::get(); }
    // Whether the call started an effect source.
    template <class F>
    bool starts(F&& request) {
        // No frame runs between the two counts, so passing time cannot end an effect and hide a
        // new one.
        size_t before = manager->live_effects();
        request();
        return manager->live_effects() == before + 1;
    }
    // Effect clips playing now, by name.
    std::vector<std::string> playing_effects() {
        std::vector<std::string> out;
        // Effects are root objects of their own; the music source is a child of the manager and is
        // not visited.
        for (auto& r : engine->scenes().active_scene().roots()) {
            auto* src = r->get_component<eng::AudioSource>();
            if (src && src->effect_voice() && src->is_playing()) out.push_back(src->clip().name());
        }
        return out;
    }

    SoundManager* manager = nullptr;
};

}  // namespace vexlo::testing
