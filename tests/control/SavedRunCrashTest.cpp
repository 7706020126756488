// A saved run survives the process being killed while it writes: the file always
// holds one whole snapshot, the old one or the new one.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <random>
#include <string>
#include <thread>

#include "control/LevelStateManager.h"
#include "engine/prefs/PrefsStore.h"

namespace vexlo {
namespace {

// A snapshot whose every part says which version it is.
std::string snapshot_text(int version) {
    LevelStateManager s;
    s.secondi_passati = version;
    for (int i = 0; i < 40 + version % 7; ++i) {
        LevelStateManager::SavedObject o;
        o.id = 5;
        o.hp = static_cast<float>(version);
        o.position = {static_cast<float>(i), 1.0f, 0.0f};
        s.enemies.push_back(o);
    }
    s.statistics.weapon_damage = {{101, version}};
    s.time_saved_ticks = version;
    return s.ToText();
}

// The version of a whole snapshot; -1 for a mix or a broken one.
int version_of(const LevelStateManager& s) {
    const int v = s.secondi_passati;
    if (static_cast<int>(s.enemies.size()) != 40 + v % 7) return -1;
    for (const auto& e : s.enemies)
        if (e.hp != static_cast<float>(v)) return -1;
    if (s.statistics.weapon_damage != LevelStateManager::MyDictionaryIntInt{{101, v}} || s.time_saved_ticks != v) return -1;
    return v;
}

eng::PrefsConfig config_in(const std::string& folder) {
    eng::PrefsConfig c;
    c.folder = folder;
    return c;
}

TEST(SavedRunCrashTest, KilledWhileWritingTheFileHoldsTheOldOrTheNewSnapshot) {
    const std::string folder = (std::filesystem::temp_directory_path() /
                                ("vexlo_crash_" + std::to_string(::getpid())))
                                   .string();
    std::filesystem::remove_all(folder);
    {
        eng::PrefsStore seed;
        ASSERT_TRUE(seed.open(config_in(folder)));
        seed.set_string(LevelStateManager::SaveKey, snapshot_text(1));
        seed.set_string("other", "kept");
        seed.save();
    }
    std::mt19937 rng(12345);
    std::uniform_int_distribution<int> delay_us(0, 4000);
    int last = 1;
    for (int round = 0; round < 200; ++round) {
        const int first = last + 1;
        int done[2];
        ASSERT_EQ(::pipe(done), 0);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            // Writes newer and newer snapshots through the store's writer until killed,
            // telling the parent after each finished write.
            ::close(done[0]);
            eng::PrefsStore store;
            if (!store.open(config_in(folder))) ::_exit(3);
            for (int v = first;; ++v) {
                store.set_string(LevelStateManager::SaveKey, snapshot_text(v));
                store.save_async();
                store.wait();
                const char b = 1;
                if (::write(done[1], &b, 1) != 1) ::_exit(4);
            }
        }
        ::close(done[1]);
        // Once the first write is done, the kill lands at a random moment of the next ones.
        char b = 0;
        const bool wrote = ::read(done[0], &b, 1) == 1;
        std::this_thread::sleep_for(std::chrono::microseconds(delay_us(rng)));
        ::kill(child, SIGKILL);
        int status = 0;
        ::waitpid(child, &status, 0);
        ::close(done[0]);
        ASSERT_TRUE(wrote && WIFSIGNALED(status)) << "the writer stopped on its own, status " << status;

        eng::PrefsStore reader;
        ASSERT_TRUE(reader.open(config_in(folder))) << reader.load_error();
        ASSERT_FALSE(reader.damaged()) << "round " << round;
        EXPECT_EQ(reader.get_string("other"), "kept");
        const int v = version_of(LevelStateManager::FromText(reader.get_string(LevelStateManager::SaveKey)));
        // A whole snapshot, never older than the last write that finished.
        ASSERT_GE(v, first) << "round " << round << ": a mixed or older snapshot";
        last = v;
    }
    std::filesystem::remove_all(folder);
}

}  // namespace
}  // namespace vexlo
