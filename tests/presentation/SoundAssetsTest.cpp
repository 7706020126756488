// The shipped sounds: every file decodes, is heard, and the music loops for a minute or more.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "engine/audio/AudioClips.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "foundations/GameOptions.h"
#include "presentation/SoundManager.h"

namespace vexlo {
namespace {

namespace fs = std::filesystem;

// Widening to int first keeps -32768 correct, since its absolute value does not fit in 16 bits. No
// samples give 0, which fails the silence check.
int peak(const eng::AudioClipData& d) {
    int p = 0;
    for (int16_t s : d.samples) p = std::max(p, std::abs(int(s)));
    return p;
}

TEST(SoundAssetsTest, EverySoundDecodesAndIsHeard) {
    const fs::path dir = fs::path(VEXLO_SOURCE_DIR) / "assets" / "sounds";
    size_t files = 0;
    // Every entry of the directory is decoded, so a file that is not a sound would fail here.
    for (const auto& e : fs::directory_iterator(dir)) {
        const std::string name = e.path().stem().string();
        eng::AudioClipData d = eng::AudioClips::decode_file(e.path().string(), name);
        ++files;
        EXPECT_GT(d.length(), 0.02f) << name;
        EXPECT_GT(peak(d), 3000) << name;      // not silent
        EXPECT_LT(peak(d), 32700) << name;     // not clipped
        // rfind with position 0 matches only at the start of the name. The prefix alone decides
        // which length limits apply, so a new sound has to be named for its kind.
        if (name.rfind("music_", 0) == 0) {
            EXPECT_GE(d.length(), 60.0f) << name;
            EXPECT_LE(d.length(), 90.0f) << name;
            EXPECT_EQ(d.channels, 2) << name;
        } else if (name.rfind("rain_", 0) == 0) {
            EXPECT_GE(d.length(), 2.0f) << name;  // ambience loops
            EXPECT_LE(d.length(), 10.0f) << name;
        } else {
            EXPECT_LT(d.length(), 2.0f) << name;  // effects are short
        }
    }
    // Without this count an empty directory would pass with nothing checked.
    EXPECT_GE(files, 16u);
}

// The whole road: a system sound asked of the manager reaches the output and is heard.
TEST(SoundAssetsTest, ConfirmSoundIsHeardThroughTheManager) {
    eng::Engine engine;
    // The loopback output is read by the test itself through render(), so no device has to play.
    eng::AudioSystem& audio = eng::AudioSystem::install(engine, eng::AudioOutput::Loopback);
    ASSERT_GT(audio.output_rate(), 0);
    // The options record is static. It is rebuilt here and dropped at the end, so that neither
    // this test nor a later one sees another's settings.
    GameOptions::Reset();
    GameOptions::Init();
    GameOptions::Instance()->effect_volume = 0.8f;
    auto* m = eng::GameObject::create("SoundManager")->add_component<SoundManager>();
    m->SE_ok.audioClip = eng::AudioClip::named("ui_ok");
    // Rendered before the request, this proves that the later peak comes from the confirm sound.
    // No frame runs in between, so the request has to reach the audio system directly.
    std::vector<float> before = audio.render(0.05f);
    SoundManager::PlayOk(0);
    std::vector<float> after = audio.render(0.15f);
    auto peak_of = [](const std::vector<float>& v) {
        float p = 0;
        for (float x : v) p = std::max(p, std::abs(x));
        return p;
    };
    EXPECT_EQ(peak_of(before), 0.0f);
    EXPECT_GT(peak_of(after), 0.05f);
    GameOptions::Reset();
}

}  // namespace
}  // namespace vexlo
