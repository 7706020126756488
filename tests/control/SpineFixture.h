/*
 * Gives tests a headless engine they step by hand, and keeps state from leaking between them.
 * SetUp makes a uniquely named folder, clears the static state, then builds the engine and starts
 * collecting log messages. TearDown undoes this in reverse and deletes the files. In between,
 * tests can step frames, search the log, or write a save file directly.
 */
#pragma once
// An engine with a manual clock and a temporary data folder, and every class-level
// state of the controller spine reset around each test.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "control/AsyncManager.h"
#include "control/GameLogic.h"
#include "control/LevelSettings.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Templates.h"
#include "engine/prefs/PrefsStore.h"
#include "engine/text/Localization.h"
#include "foundations/GameOptions.h"
#include "foundations/SaveSystem.h"
#include "foundations/NotificationManager.h"
#include "services/ServiceSettings.h"
#include "services/ServiceWrapper.h"

namespace vexlo::testing {

// Runs before the engine is built and again after it is destroyed, so neither a previous test nor
// the engine's shutdown leaves values behind.
inline void reset_spine_state() {
    SaveSystem::Reset();
    SaveSystem::FBPPFilePath.clear();
    GameLogic::ResetClassState();
    NotificationManager::Clear();
    GameOptions::Reset();
    ServiceWrapper::Reset();
    ServiceSettings::Reset();
    // Only the pointers are dropped; nothing is deleted here.
    LevelSettings::Instance = nullptr;
    AsyncManager::Instance = nullptr;
    auto& loc = eng::Localization::get();
    // Cleared before loading, so texts added by a test do not survive beside those from the
    // folder.
    loc.clear();
    loc.load_folder(std::string(VEXLO_SOURCE_DIR) + "/data/locales");
}

class SpineFixture : public ::testing::Test {
protected:
    void SetUp() override {
        std::random_device rd;
        // The random name keeps test processes running at the same time out of each other's
        // folder.
        dir = std::filesystem::temp_directory_path() / ("vexlo_spine_" + std::to_string(rd()) + std::to_string(rd()));
        std::filesystem::create_directories(dir);
        reset_spine_state();
        clock = std::make_shared<eng::ManualClock>();
        eng::EngineConfig c;
        c.headless = true;
        c.persistent_data_dir = dir.string();
        c.clock = clock;
        engine = std::make_unique<eng::Engine>(c);
        // Must follow the reset of GameLogic. It matches the default step of frames(), 1 / 50 =
        // 0.02.
        GameLogic::process.FixedFps = 50;
        // The sink captures this, so it must be removed before the fixture dies. Messages from
        // building the engine come too early to be collected.
        sink = eng::add_log_sink([this](eng::LogLevel, const std::string& m) { logs.push_back(m); });
    }
    void TearDown() override {
        eng::remove_log_sink(sink);
        // The engine goes before the static state is reset and before its data folder is deleted.
        engine.reset();
        reset_spine_state();
        std::error_code ec;
        // The error code keeps a failed deletion from throwing, so a leftover folder does not fail
        // the test.
        std::filesystem::remove_all(dir, ec);
        // Backups of the save file go beside the data folder.
        for (const auto& e : std::filesystem::directory_iterator(dir.parent_path(), ec))
            if (e.path().filename().string().rfind(dir.filename().string() + "_backup", 0) == 0)
                std::filesystem::remove_all(e.path(), ec);
    }

    bool logged(const std::string& part) const {
        for (auto& l : logs)
            if (l.find(part) != std::string::npos) return true;
        return false;
    }
    // Finds the first message equal to the whole text. A missing one yields logs.size(), which
    // compares as later than any real index, so check presence before comparing order.
    size_t log_index(const std::string& exact) const {
        for (size_t i = 0; i < logs.size(); ++i)
            if (logs[i] == exact) return i;
        return logs.size();
    }
    std::string save_path() const { return (dir / "save_data.dat").string(); }
    // Writes a save file with the given string values, as an earlier session would.
    void write_store(const std::vector<std::pair<std::string, std::string>>& strings) {
        eng::PrefsSnapshot values;
        for (auto& [k, v] : strings) values.push_back(std::make_shared<const eng::PrefsEntry>(eng::PrefsEntry{k, v}));
        eng::PrefsWriter::Target target;
        target.file = save_path();
        target.temp = save_path() + ".earlier";
        // Goes straight to the writer and bypasses SaveSystem, whose state in memory is left
        // alone.
        eng::PrefsWriter::write(values, target);
    }
    void frames(int n, float dt = 0.02f) {
        for (int i = 0; i < n; ++i) engine->step_frame(dt);
    }

    std::filesystem::path dir;
    std::shared_ptr<eng::ManualClock> clock;
    std::unique_ptr<eng::Engine> engine;
    std::vector<std::string> logs;
    // Handle needed to remove the log sink in TearDown.
    int sink = 0;
};

}  // namespace vexlo::testing
