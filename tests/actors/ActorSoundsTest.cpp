// The actors ask for their sounds: weapons when they fire, enemies when hit and when
// they die, the hero when hurt.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "WeaponsFixture.h"
#include "engine/audio/AudioClips.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Scene.h"
#include "foundations/GM.h"
#include "foundations/GameOptions.h"
#include "presentation/SoundManager.h"

namespace vexlo {
namespace {

// Builds a clip of constant samples at 8000 per second, so 0.1 s is 800 samples. The length
// matters to the tests, since it decides how long the clip counts as playing.
eng::AudioClip clip(const std::string& name, float seconds = 0.5f) {
    eng::AudioClipData d;
    d.name = name;
    d.sample_rate = 8000;
    d.samples.assign(size_t(seconds * 8000), 1000);
    return eng::AudioClip(&eng::AudioClips::get().add(std::move(d)));
}

class ActorSoundsTest : public testing::WeaponsFixture {
protected:
    void SetUp() override {
        WeaponsFixture::SetUp();
        if (!GameOptions::Instance()) GameOptions::Init();
        GameOptions::Instance()->effect_volume = 0.8f;
        GameOptions::Instance()->mute = false;
        eng::GameObject::create("SoundManager")->add_component<SoundManager>();
    }
    // Effect clips playing now, with where they play.
    std::vector<std::pair<std::string, eng::Vec2>> playing() {
        // Looks only at root objects whose source is an effect voice and is playing at this
        // moment; a sound that has ended is no longer counted.
        std::vector<std::pair<std::string, eng::Vec2>> out;
        for (auto& r : engine->scenes().active_scene().roots()) {
            auto* s = r->get_component<eng::AudioSource>();
            if (s && s->effect_voice() && s->is_playing()) out.emplace_back(s->clip().name(), r->transform().position());
        }
        return out;
    }
    size_t count(const std::string& name) {
        size_t n = 0;
        for (auto& [c, at] : playing()) n += c == name;
        return n;
    }
};

TEST_F(ActorSoundsTest, WeaponPlaysItsFireSoundOncePerShotOrOncePerBurst) {
    // 0.1 s is much shorter than the 0.3 s between burst shots, so the first sound has ended
    // before the second shot is checked.
    auto shot = clip("a_shot", 0.1f);
    for (bool only_at_start : {true, false}) {
        WeaponController& w = hero_weapon([&](WeaponController& w) {
            w.manyShoot = 3;
            w.burstClipSize = 2;
            w.burstTimeBtwProjectiles = 0.3f;
            w.startLoaded = true;
            // Long enough that no new burst begins while one pass of the loop runs.
            w.reloadTime = 5;
            w.playAudioOnlyAtBurstStart = only_at_start;
            w.soundWhenFired = SoundEffect{shot, 0.5f, 0.0f};
        });
        EXPECT_EQ(count("a_shot"), 1u);  // three projectiles, one sound
        frames(16);                        // the burst's second shot
        // Two burst shots of three projectiles each make six.
        EXPECT_EQ(w.data()->all_bullet_instances.size(), 6u);
        EXPECT_EQ(count("a_shot"), only_at_start ? 0u : 1u) << only_at_start;
        eng::destroy(&w.game_object());
        // Lets the remaining sound run out, so the next pass starts from silence.
        frames(15);
    }
}

TEST_F(ActorSoundsTest, EnemyIsHeardWhenHitAndWhereItDies) {
    // The hit clip is short so that it is over when the enemy dies; the death clip keeps its 0.5
    // s.
    auto hit = clip("a_hit", 0.1f), death = clip("a_death");
    EnemyLogic& e = enemy_at({3, 1}, [&](EnemyLogic& en) {
        en.max_hp = 20;
        en.SE_onHit = SoundEffect{hit};
        en.SE_onDeath = SoundEffect{death};
    });
    frames(1);
    e.applyDamage(5, false, {}, false, 0);
    EXPECT_EQ(count("a_hit"), 1u);
    // 0.3 s ends the hit sound, so the death must leave exactly one sound playing.
    frames(15);
    // The enemy has 15 of its 20 points left, so 50 kills it.
    e.applyDamage(50, false, {}, false, 0);
    auto now = playing();
    ASSERT_EQ(now.size(), 1u);
    EXPECT_EQ(now[0].first, "a_death");
    EXPECT_NEAR(now[0].second.x, 3.0f, 1e-4f);
}

TEST_F(ActorSoundsTest, HeroHurtSoundsAtMostEveryHalfSecondOfGameClock) {
    GM::init(7);
    // At 2 s the clip outlasts the whole test, so the count adds up all hurt sounds so far: 1,
    // still 1, then 2.
    auto hurt = clip("a_hurt", 2.0f);
    hero->SE_onHit = {SoundEffect{hurt}};
    hero->applyDamage(5, false, {}, false, 0);
    EXPECT_EQ(count("a_hurt"), 1u);
    frames(15);  // 0.3 s: past the clip's cooldown, not the hero's half second
    hero->applyDamage(5, false, {}, false, 0);
    EXPECT_EQ(count("a_hurt"), 1u);
    // Now 0.6 s have passed since the first sound, more than the half second.
    frames(15);
    hero->applyDamage(5, false, {}, false, 0);
    EXPECT_EQ(count("a_hurt"), 2u);
}

}  // namespace
}  // namespace vexlo
