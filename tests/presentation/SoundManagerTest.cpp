/*
 * Checks when SoundManager lets an effect start, how long it lives, and what happens to the one
 * music source. An effect can be refused for a missing clip, by the options, by its clip's own
 * cooldown, or by a recent system sound. Time moves only through the fixture's frame(), so each
 * limit is tested from just below and just above. Instance, the delayed sound and the run's Player
 * are static, and tests that change them by hand put them back.
 */
#include "presentation/SoundManager.h"

#include <gtest/gtest.h>

#include <limits>

#include "actors/PlayerLogic.h"
#include "control/GameLogic.h"
#include "control/LevelSettings.h"
#include "engine/render/Camera.h"
#include "presentation/Camera_Effects.h"
#include "presentation/SoundFixture.h"

namespace vexlo {
namespace {

using testing::test_tone;

class SoundManagerTest : public testing::SoundFixture {};

BGM make_music(eng::AudioClip clip, float volume, float pitch) {
    BGM b;
    b.audioClip = clip;
    b.volume = volume;
    b.pitch = pitch;
    return b;
}

TEST_F(SoundManagerTest, OneClipStartsAtMostOncePerCooldown) {
    SoundEffect hit{test_tone("t_hit", 1.0f)};
    eng::Vec2 at{1, 2};
    // Requests fall at 0, 0.1, 0.25, 0.25, 0.44 and 0.46 s. The one at 0.25 plays although 0.1 was
    // refused 0.15 s earlier, so a refused request does not restart the cooldown. The gaps of 0.19
    // and 0.21 s since the last play enclose the limit.
    struct Step {
        float after;  // seconds since the previous request
        bool plays;
    } steps[] = {{0.0f, true}, {0.1f, false}, {0.15f, true}, {0.0f, false}, {0.19f, false}, {0.02f, true}};
    for (auto [after, plays] : steps) {
        frame(after);
        EXPECT_EQ(starts([&] { manager->playSEClip(hit, at); }), plays) << clock->now();
    }
    // Another clip has its own cooldown.
    SoundEffect other{test_tone("t_other", 1.0f)};
    EXPECT_TRUE(starts([&] { manager->playSEClip(other, at); }));
}

TEST_F(SoundManagerTest, EffectsAreSkippedWhenMutedOrSilentOrWithoutAClip) {
    SoundEffect hit{test_tone("t_skip", 1.0f)};
    SoundEffect empty;
    EXPECT_FALSE(starts([&] { manager->playSEClip(empty, eng::Vec2{}); }));
    GameOptions::Instance()->mute = true;
    EXPECT_FALSE(starts([&] { manager->playSEClip(hit, eng::Vec2{}); }));
    GameOptions::Instance()->mute = false;
    GameOptions::Instance()->effect_volume = 0.0f;
    // The overload with a whole number obeys the same volume rule as the one with a position.
    EXPECT_FALSE(starts([&] { manager->playSEClip(hit, 0); }));
    GameOptions::Instance()->effect_volume = 0.5f;
    GameOptions::Instance()->BG_volume = 0.0f;  // music off does not touch effects
    // No time has passed since the refused requests, so they left no cooldown behind.
    EXPECT_TRUE(starts([&] { hit.Play(); }));
}

TEST_F(SoundManagerTest, EffectLivesClipLengthOverSpeedOnRealTime) {
    // The clip lasts 0.5 s. One octave down halves the speed and gives 1 s, one octave up doubles
    // it and gives 0.25 s. Each case looks 50 ms before and after the expected end.
    struct Case {
        float octaves, alive_at, gone_by;
    } cases[] = {{0.0f, 0.45f, 0.55f}, {-1.0f, 0.95f, 1.05f}, {1.0f, 0.2f, 0.3f}};
    engine->set_time_scale(0.0f);  // the game is paused: sound keeps real time
    const size_t voices = audio().voice_count();
    int i = 0;
    for (auto c : cases) {
        SoundEffect fx{test_tone("t_life" + std::to_string(i++), 0.5f), 0.8f, c.octaves};
        manager->playSEClip(fx, eng::Vec2{});
        frame(c.alive_at);
        EXPECT_EQ(manager->live_effects(), 1u) << c.octaves;
        EXPECT_EQ(playing_effects().size(), 1u) << c.octaves;
        frame(c.gone_by - c.alive_at);
        EXPECT_EQ(manager->live_effects(), 0u) << c.octaves;
    }
    EXPECT_EQ(audio().voice_count(), voices);  // every effect gave its voice back
}

TEST_F(SoundManagerTest, SuppressedCursorSilencesEverySystemSoundFor1point2Seconds) {
    // The last system sound is treated as if it came 1 s from now, so the 200 ms window closes at
    // 1.2 s. The rows at 1.15 and 1.21 s lie on either side.
    SoundManager::SuppressCursor(1.0f);
    struct Step {
        float at;
        bool ok, back, buzzer, cursor;
    } steps[] = {
        {0.0f, false, false, false, false},
        {0.9f, false, false, false, false},
        {1.15f, false, false, false, false},  // 200 ms window for the three, cooldown for the cursor
        {1.21f, true, false, false, true},    // the confirm silences back and buzzer; the cursor's window is 60 ms
    };
    float t = 0;
    for (auto s : steps) {
        // `at` is absolute while frame() takes a difference. The extra 61 ms after a confirm are
        // not added to t, so a row with ok set has to stay last.
        frame(s.at - t);
        t = s.at;
        EXPECT_EQ(starts([] { SoundManager::PlayOk(0); }), s.ok) << s.at;
        EXPECT_EQ(starts([] { SoundManager::PlayBack(); }), s.back) << s.at;
        EXPECT_EQ(starts([] { SoundManager::PlayBuzzer(); }), s.buzzer) << s.at;
        if (s.ok) frame(0.061f);  // past the cursor's window after the confirm
        EXPECT_EQ(starts([] { SoundManager::PlayCursor(0); }), s.cursor) << s.at;
    }
}

TEST_F(SoundManagerTest, SystemSoundWindowsAre200And60Milliseconds) {
    SoundManager::PlayOk(0);
    frame(0.05f);
    EXPECT_TRUE(SoundManager::recentSystemSound(60));
    EXPECT_FALSE(starts([] { SoundManager::PlayCursor(0); }));
    frame(0.02f);
    EXPECT_TRUE(starts([] { SoundManager::PlayCursor(0); }));  // 70 ms after the confirm
    EXPECT_FALSE(starts([] { SoundManager::PlayBack(); }));
    // This is 201 ms after the cursor and 271 ms after the confirm, so the window has closed
    // whichever of them is counted from.
    frame(0.201f);
    EXPECT_TRUE(starts([] { SoundManager::PlayBack(); }));
    // Without a manager the system sounds are silent.
    SoundManager::Instance.reset();
    // With no manager the answer is true even for a window of 0, which makes callers hold back.
    EXPECT_TRUE(SoundManager::recentSystemSound(0));
    SoundManager::PlayOk(0);
    SoundManager::Instance = manager;
}

TEST_F(SoundManagerTest, DelayedEffectWaitsRealMillisecondsAndAnImmediatePlayCancelsIt) {
    engine->set_time_scale(0.0f);
    SoundManager::PlayOk(60);
    frame(0.05f);
    EXPECT_TRUE(playing_effects().empty());
    frame(0.02f);
    EXPECT_EQ(playing_effects(), std::vector<std::string>{"t_ok"});
    // Zero means that no delayed sound is waiting.
    EXPECT_EQ(SoundManager::delayedSound, 0u);

    // Lets the first confirm end and its window close, so that neither affects the second half.
    frame(0.5f);
    SoundManager::PlayCursor(150);
    frame(0.05f);
    SoundManager::PlayOk(0);
    frame(0.2f);
    frame(0.2f);
    EXPECT_EQ(playing_effects().size(), 0u);  // the confirm ended, the cursor never sounded
    // An empty list is not proof enough: a cursor started at 150 ms lasts 50 ms and would be over
    // by now. The record of started clips shows that it never began.
    EXPECT_EQ(manager->audioClipsPlaying.count("t_cursor"), 0u);
}

TEST_F(SoundManagerTest, GemRiseFollowsTheBarAndIsZeroWithoutOne) {
    const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
    // The rise is exp / next_exp * 1.05, so 50 of 100 gives 0.525. A next_exp of zero or less, or
    // an exp that is not finite, gives 0 and keeps a bad pitch from reaching the source.
    struct Case {
        float exp;
        int next_exp;
        float rise;
    } cases[] = {{50, 100, 0.525f}, {0, 100, 0}, {99.99f, 100, 1.04990f}, {10, 0, 0},
                 {10, -5, 0},       {nan, 100, 0}, {inf, 100, 0}};
    for (auto c : cases) EXPECT_NEAR(SoundManager::GemRise(c.exp, c.next_exp), c.rise, 1e-4f) << c.exp << "/" << c.next_exp;
}

TEST_F(SoundManagerTest, GemClipWithNoHeroPlaysWithoutRise) {
    SoundEffect gem{test_tone("gemmine", 0.3f), 0.8f, 0.25f};
    for (int i = 0; i < 3; ++i) {
        EXPECT_TRUE(starts([&] { manager->playSEClip(gem, eng::Vec2{}); }));
        // A quarter of a second is longer than the clip's cooldown, so each round may start.
        frame(0.25f);
    }
    EXPECT_EQ(gem.pitch, 0.25f);
}

TEST_F(SoundManagerTest, GemClipRisesWithTheHerosBarAfterItsFirstPlay) {
    auto hero = eng::GameObject::create("Hero");
    PlayerLogic* p = hero->add_component<PlayerLogic>();
    p->exp = 50.0f;
    p->next_exp = 100;
    GameLogic::run.Player = eng::Ref<eng::GameObject>(hero);
    SoundEffect first{test_tone("gemmine", 0.3f), 0.8f, 0.0f};
    EXPECT_TRUE(starts([&] { manager->playSEClip(first, eng::Vec2{}); }));
    EXPECT_EQ(first.pitch, 0.0f);  // the clip's first play in the process
    frame(0.25f);
    // A new SoundEffect still counts as a later play, so the play history is not kept in the
    // effect. The rise is written into the effect's own pitch: half a bar turns 0 into 0.525.
    SoundEffect second{test_tone("gemmine", 0.3f), 0.8f, 0.0f};
    EXPECT_TRUE(starts([&] { manager->playSEClip(second, eng::Vec2{}); }));
    EXPECT_NEAR(second.pitch, 0.525f, 1e-4f);
    // The run record is static and would otherwise keep a reference to this test's hero.
    GameLogic::run.Player = {};
}

TEST_F(SoundManagerTest, MusicStartsWhateverTheOptionsAndReplaysOnlyWhenAllowed) {
    eng::AudioSource& src = *manager->BGMSource;
    GameOptions::Instance()->mute = true;
    BGM level = make_music(test_tone("t_level", 5.0f), 0.6f, 1.0f);
    level.Play();
    // Muting does not stop the first start. It only blocks the replays further down, which work
    // once it is lifted.
    EXPECT_TRUE(src.is_playing());
    EXPECT_EQ(src.clip(), level.audioClip);
    EXPECT_FLOAT_EQ(src.volume(), 0.6f);
    EXPECT_FLOAT_EQ(src.pitch(), 2.0f);
    manager->stopBGM();
    EXPECT_FALSE(src.is_playing());
    manager->playLastBGM(0.8f);
    EXPECT_FALSE(src.is_playing());  // muted
    manager->playBGM(level, {}, 0.0f);
    EXPECT_FALSE(src.is_playing());  // a zero temporary volume follows the options
    GameOptions::Instance()->mute = false;
    manager->playLastBGM(0.8f);
    EXPECT_TRUE(src.is_playing());
    manager->PlayBGMTitle(-1);
    EXPECT_EQ(src.clip(), manager->BGM_titlescreen.audioClip);
}

// A level's start plays its music, the title's hand-over the title's, through the live
// manager; a destroyed manager has let go of both.
TEST_F(SoundManagerTest, LevelAndTitleMusicReachTheLiveManagerOnly) {
    eng::AudioSource& src = *manager->BGMSource;
    auto* lgo = eng::GameObject::create("Level");
    // Kept inactive while it is set up, so that the level starts only after its music has been
    // assigned.
    lgo->set_active(false);
    auto* level = lgo->add_component<LevelSettings>();
    level->music = make_music(test_tone("t_level_start", 5.0f), 0.5f, 0.0f);
    lgo->set_active(true);
    frame(0.02f);
    EXPECT_TRUE(src.is_playing());
    EXPECT_EQ(src.clip(), level->music.audioClip);
    EXPECT_FLOAT_EQ(src.volume(), 0.5f);
    GameLogic::TitleReached();
    EXPECT_EQ(src.clip(), manager->BGM_titlescreen.audioClip);

    // Compared by difference, since other listeners may be registered. `src` must not be used
    // after the destroy below, because the music source is a child of the manager's object.
    const size_t music = BGM::PlayRequested.size(), title = GameLogic::TitleReached.size();
    eng::destroy(&manager->game_object());
    frame(0.02f);
    EXPECT_EQ(SoundManager::Instance.get(), nullptr);
    EXPECT_EQ(BGM::PlayRequested.size(), music - 1);
    EXPECT_EQ(GameLogic::TitleReached.size(), title - 1);
    // With no manager left, both requests have to pass without touching the destroyed one.
    level->music.Play();
    GameLogic::TitleReached();
}

TEST_F(SoundManagerTest, DuckTwiceThenResumeLeavesHalfVolume) {
    eng::AudioSource& src = *manager->BGMSource;
    BGM level = make_music(test_tone("t_duck", 5.0f), 0.8f, 0.0f);
    level.Play();
    manager->lowvolumeBGM(0.5f);
    manager->lowvolumeBGM(0.5f);
    // Each duck halves the current volume, 0.8 to 0.4 to 0.2. The resume returns to 0.4, the level
    // before the second duck, and not to 0.8.
    EXPECT_FLOAT_EQ(src.volume(), 0.2f);
    manager->resumeBGM();
    EXPECT_FLOAT_EQ(src.volume(), 0.4f);
    manager->pauseBGM();
    frame(1.0f);
    EXPECT_TRUE(src.is_paused());
    // A second passes on the clock, yet the play position stays where it was paused.
    EXPECT_NEAR(src.time(), 0.0f, 1e-4f);
    manager->resumeBGM();
    EXPECT_TRUE(src.is_playing());
    // The change is an offset to the speed: 1 + 0.25 = 1.25. An offset of -2 would make the speed
    // negative.
    manager->BGMPitchChange(0.25f);
    EXPECT_FLOAT_EQ(src.pitch(), 1.25f);
    manager->BGMPitchChange(-2.0f);  // not a playback speed: kept
    EXPECT_FLOAT_EQ(src.pitch(), 1.25f);
}

TEST_F(SoundManagerTest, MusicStopPauseAndResumeRefreshTheLevelWeather) {
    manager->pauseBGM();  // no level: nothing to refresh, and no failure
    auto* cam_go = eng::GameObject::create("Main Camera");
    cam_go->add_component<eng::Camera>();
    auto* fx = cam_go->add_component<Camera_Effects>();
    auto* level = eng::GameObject::create("Level")->add_component<LevelSettings>();
    ASSERT_EQ(LevelSettings::Instance, level);
    manager->pauseBGM();
    manager->resumeBGM();
    manager->stopBGM();
    manager->lowvolumeBGM(0.5f);
    // Pause, resume and stop count once each. The duck does not refresh, and the first pause came
    // before there was a level.
    EXPECT_EQ(fx->weather_refreshes, 3);
    eng::destroy(level->owner());
    frame(0.02f);
}

TEST_F(SoundManagerTest, SecondManagerRemovesItselfAndSystemSoundsAreListedInOrder) {
    auto* second = eng::GameObject::create("SoundManager2")->add_component<SoundManager>();
    eng::Ref<SoundManager> ref(second);
    frame(0.02f);
    // The raw pointer `second` is invalid after that frame, so the reference is asked instead.
    EXPECT_FALSE(ref.alive());
    EXPECT_EQ(SoundManager::Instance.get(), manager);
    std::vector<SoundEffect*> order{&manager->SE_buzzer, &manager->SE_cursor, &manager->SE_back, &manager->SE_ok};
    // The list holds addresses of the manager's own fields, so its entries are valid only as long
    // as the manager lives.
    EXPECT_EQ(manager->syssounds, order);
}

}  // namespace
}  // namespace vexlo
