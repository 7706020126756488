/*
 * Runs the save system on real files: when a requested save happens, what it holds, and how
 * start-up treats a save that is damaged, newer, in use by another copy or not a regular file at
 * all. Init opens the store and reports trouble as held notifications; Save writes at once or
 * starts a countdown that Update runs down. Write and upload errors can arrive later, so tests
 * call WaitForSaves before looking for them. Reset followed by Init acts as a new launch in the
 * same process, because the save system's state is static.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <fstream>
#include <functional>
#include <thread>
#include <sstream>
#include <stdexcept>

#include "control/SpineFixture.h"
#include "support/FileSizeLimit.h"

namespace vexlo {
namespace {

using U = SaveSystem::UrgencyMode;
using testing::SpineFixture;

std::string read_file(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// Opens the store before the test body. Tests of start-up itself use SpineFixture directly, so
// that they can put a file in place before Init.
class SaveSystemTest : public SpineFixture {
protected:
    void SetUp() override {
        SpineFixture::SetUp();
        ASSERT_TRUE(SaveSystem::Init());
    }
};

struct UrgencyCase {
    const char* name;
    std::vector<U> requests;
    int save_step;  // fixed step that saves (0: at the request)
};

TEST_F(SaveSystemTest, UrgenciesSaveOnTheirStepAndOnlyOnce) {
    // The steps follow from 50 fixed steps a second: Delayed is 1 s or 50 steps, DelayedInGame 10
    // s or 500. When requests overlap, the earlier deadline stands, whichever was asked for first.
    const std::vector<UrgencyCase> cases = {
        {"next update", {U::NextUpdate}, 1},
        {"delayed", {U::Delayed}, 50},
        {"delayed in game", {U::DelayedInGame}, 500},
        {"in-game then delayed brings it forward", {U::DelayedInGame, U::Delayed}, 50},
        {"delayed then in-game does not put it off", {U::Delayed, U::DelayedInGame}, 50},
        {"next update over a delayed save", {U::Delayed, U::NextUpdate}, 1},
        {"immediate", {U::Immediate}, 0},
        {"immediate drops a pending save", {U::DelayedInGame, U::Immediate}, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // -1 means that no save is pending. Counter and count are static, so each case starts by
        // setting both.
        SaveSystem::_saveRequestedCounter = -1;
        SaveSystem::SaveCount = 0;
        for (U u : c.requests) SaveSystem::Save(u);
        int saved_at = SaveSystem::SaveCount ? 0 : -1;
        // 700 steps go past the longest delay of 500, so a second save would be caught by the
        // count below.
        for (int step = 1; step <= 700; ++step) {
            SaveSystem::Update();
            if (saved_at < 0 && SaveSystem::SaveCount) saved_at = step;
        }
        EXPECT_EQ(saved_at, c.save_step);
        EXPECT_EQ(SaveSystem::SaveCount, 1);
        EXPECT_EQ(SaveSystem::_saveRequestedCounter, -1);
    }
}

TEST_F(SaveSystemTest, DelaysAreSecondsOfTheEngineFixedStep) {
    engine->set_fixed_delta_time(0.01f);
    SaveSystem::Save(U::Delayed);
    EXPECT_EQ(SaveSystem::_saveRequestedCounter, 100);
    SaveSystem::_saveRequestedCounter = -1;
    SaveSystem::Save(U::DelayedInGame);
    EXPECT_EQ(SaveSystem::_saveRequestedCounter, 1000);
}

TEST_F(SaveSystemTest, EverySaveAddsTheRealTimeSinceTheLastOne) {
    frames(8, 0.25f);  // 2 s of real time
    engine->set_time_scale(0.0f);  // real time still counts
    SaveSystem::Save(U::Immediate);
    EXPECT_FLOAT_EQ(SaveSystem::GetFloat("totalTime"), 2.0f);
    frames(4, 0.25f);
    SaveSystem::Save(U::Immediate);
    // Four frames of 0.25 s add 1 s to the stored 2 s: a save adds the time since the last save,
    // not since the start, which would give 5.
    EXPECT_FLOAT_EQ(SaveSystem::GetFloat("totalTime"), 3.0f);

    // The file holds it for the next session.
    SaveSystem::Reset();
    ASSERT_TRUE(SaveSystem::Init());
    EXPECT_FLOAT_EQ(SaveSystem::GetFloat("totalTime"), 3.0f);
}

TEST_F(SaveSystemTest, TypedValuesAndBooleansAsInts) {
    SaveSystem::SetInt("two", 2);
    SaveSystem::SetInt("zero", 0);
    SaveSystem::SetInt("minus", -1);
    SaveSystem::SetBoolean("flag", true);
    // Stored numbers above zero read as true; 0 and -1 read as false even with a default of true,
    // since the default applies to absent keys alone.
    EXPECT_TRUE(SaveSystem::GetBoolean("two"));
    EXPECT_FALSE(SaveSystem::GetBoolean("zero", true));
    EXPECT_FALSE(SaveSystem::GetBoolean("minus", true));
    EXPECT_TRUE(SaveSystem::GetBoolean("absent", true));
    EXPECT_EQ(SaveSystem::GetInt("flag"), 1);
    EXPECT_EQ(SaveSystem::GetString("Language"), "");
    EXPECT_EQ(SaveSystem::GetInt("selected_hero_id", -1), -1);
    SaveSystem::DeleteKey("two");
    EXPECT_FALSE(SaveSystem::HasKey("two"));
}

TEST_F(SaveSystemTest, WriteAndUploadErrorsAreShown) {
    ServiceWrapper::Uploader = [](const std::string&) { throw std::runtime_error("no network"); };
    SaveSystem::Save(U::Immediate, true);
    SaveSystem::WaitForSaves();
    ASSERT_EQ(NotificationManager::Held().size(), 1u);
    EXPECT_EQ(NotificationManager::Held()[0]->message, "Cloud save error:no network");
    EXPECT_EQ(NotificationManager::Held()[0]->type, NotificationManager::Notification::Type::Error);

    // The folder turns into a file: the write fails, the values stay in memory.
    std::filesystem::remove_all(dir);
    // A plain file now has the folder's name, so no save file can be created below it.
    std::ofstream(dir.string()) << "x";
    SaveSystem::SetInt("kept", 5);
    SaveSystem::Save(U::Immediate);
    SaveSystem::WaitForSaves();
    ASSERT_EQ(NotificationManager::Held().size(), 2u);
    EXPECT_EQ(NotificationManager::Held()[1]->message.rfind("Save error:", 0), 0u);
    EXPECT_EQ(SaveSystem::GetInt("kept"), 5);
    std::filesystem::remove(dir);
}

TEST_F(SpineFixture, UnreadableSaveFileIsKeptAndTheGameStartsEmpty) {
    std::ofstream(save_path()) << "first broken file";
    ASSERT_TRUE(SaveSystem::Init());
    EXPECT_TRUE(SaveSystem::Initialized);
    const std::string backup1 = SaveSystem::LastBackupPath;
    // Backups lie beside the data folder, not in it: the folder's path plus _backup, then
    // _backup_2 when the first name is taken.
    EXPECT_EQ(backup1, dir.string() + "_backup");
    EXPECT_EQ(read_file(backup1), "first broken file");
    EXPECT_FALSE(SaveSystem::HasKey("totalTime"));
    ASSERT_EQ(NotificationManager::Held().size(), 1u);
    EXPECT_NE(NotificationManager::Held()[0]->message.find(backup1), std::string::npos);

    // A second bad file gets its own backup; the first one is untouched.
    SaveSystem::Reset();
    std::ofstream(save_path()) << "second broken file";
    ASSERT_TRUE(SaveSystem::Init());
    const std::string backup2 = SaveSystem::LastBackupPath;
    EXPECT_EQ(backup2, dir.string() + "_backup_2");
    EXPECT_EQ(read_file(backup1), "first broken file");
    EXPECT_EQ(read_file(backup2), "second broken file");

    SaveSystem::SetInt("fresh", 1);
    SaveSystem::Save(U::Immediate);
    SaveSystem::Reset();
    ASSERT_TRUE(SaveSystem::Init());
    EXPECT_EQ(SaveSystem::GetInt("fresh"), 1);
}

TEST_F(SpineFixture, BrokenSaveFilesKeepTheirGoodEntriesAndABackup) {
    // Valid up to the end of the gold entry and left open, so that a case can add its own ending;
    // "cut short" adds nothing.
    const std::string head = "{\"format\": \"vexlo-prefs\", \"version\": 1, \"values\": {"
                             "\"Persistent_PlayerGold\": {\"t\": \"i\", \"v\": 950}, ";
    struct Case {
        const char* name;
        std::string bytes;
        bool keeps_gold;
    };
    // The damaged entry is dropped on its own: a list where an object belongs, 1e12 where an int
    // ends at 2147483647, and inf given as a text. The gold entry before it survives. Without a
    // readable entry, gold reads as 0.
    const std::vector<Case> cases = {
        {"wrong shape in one entry", head + "\"Language\": [\"it\"]}}", true},
        {"out of range", head + "\"TotalEnemyDefeated\": {\"t\": \"i\", \"v\": 1e12}}}", true},
        {"non-finite", head + "\"totalTime\": {\"t\": \"f\", \"v\": \"inf\"}}}", true},
        {"cut short", head, true},
        {"empty", "", false},
        {"garbage", "\x7f\x45garbage", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SaveSystem::Reset();
        NotificationManager::Clear();
        // With the last case's backup still there, this one would be named _backup_2 and the path
        // check would fail.
        std::filesystem::remove(dir.string() + "_backup");
        std::ofstream(save_path(), std::ios::binary) << c.bytes;
        ASSERT_TRUE(SaveSystem::Init());
        EXPECT_EQ(SaveSystem::GetInt("Persistent_PlayerGold"), c.keeps_gold ? 950 : 0);
        EXPECT_FALSE(SaveSystem::HasKey("totalTime"));
        EXPECT_EQ(SaveSystem::LastBackupPath, dir.string() + "_backup");
        EXPECT_EQ(read_file(SaveSystem::LastBackupPath), c.bytes);
        ASSERT_EQ(NotificationManager::Held().size(), 1u);
        EXPECT_EQ(NotificationManager::Held()[0]->message.rfind(
                      "Error when reading save file: a backup save was created at " + dir.string() + "_backup; lost ", 0),
                  0u)
            << NotificationManager::Held()[0]->message;

        // The next save keeps the good entries.
        SaveSystem::Save(U::Immediate);
        SaveSystem::Reset();
        ASSERT_TRUE(SaveSystem::Init());
        EXPECT_EQ(SaveSystem::GetInt("Persistent_PlayerGold"), c.keeps_gold ? 950 : 0);
        // totalTime is back because a save writes it; the empty backup path shows that this launch
        // found nothing to repair.
        EXPECT_TRUE(SaveSystem::HasKey("totalTime"));
        EXPECT_TRUE(SaveSystem::LastBackupPath.empty());
    }
}

// A damaged byte in the first entry costs that entry only, and the entry comes back
// from the newest backup beside the data folder that holds it; the player is told
// what came back and what did not.
TEST_F(SpineFixture, WhatADamagedByteCostsComesBackFromTheNewestBackup) {
    // Writes through a store of its own, which closes at the end of the lambda; left open, it
    // would keep Init out of the folder.
    auto write_values = [&](int gold) {
        eng::PrefsStore s;
        eng::PrefsConfig c;
        c.folder = dir.string();
        ASSERT_TRUE(s.open(c));
        s.set_int("Persistent_PlayerGold", gold);
        s.set_int("TotalEnemyDefeated", 999);
        s.set_string("selected_level_name", "Level1");
        s.save();
    };
    const std::string older = dir.string() + "_backup", newer = dir.string() + "_backup_2";
    write_values(1000);
    std::filesystem::copy_file(save_path(), older);
    // Both copies are made within moments of each other, so the older is set two days back to make
    // the difference in age plain.
    std::filesystem::last_write_time(older, std::filesystem::file_time_type::clock::now() - std::chrono::hours(48));
    // The two backups hold different gold, 1000 and 4321, so the value restored tells which one
    // was used.
    write_values(4321);
    const std::string good = read_file(save_path());
    std::filesystem::copy_file(save_path(), newer);
    const size_t entry = good.find("\"Persistent_PlayerGold\"");
    ASSERT_NE(entry, std::string::npos);
    struct Case {
        const char* name;
        size_t at;          // from the entry's first byte
        int flip;           // bits flipped; 0 zeroes the byte
        bool with_backups;
    };
    // Offsets count from the opening quote of the key: 3 is the r of Persistent, and 32 is the
    // type letter i, which ^ 0x01 turns into h. At 0, ^ 0x02 turns the quote 0x22 into a space,
    // 0x20.
    for (const Case& c : {Case{"a zeroed byte in the key", 3, 0, true}, Case{"a flipped bit in the type", 32, 0x01, true},
                          Case{"a flipped quote", 0, 0x02, true}, Case{"no backup to take it from", 3, 0, false}}) {
        SCOPED_TRACE(c.name);
        SaveSystem::Reset();
        NotificationManager::Clear();
        std::string bad = good;
        bad[entry + c.at] = c.flip ? static_cast<char>(bad[entry + c.at] ^ c.flip) : '\0';
        std::ofstream(save_path(), std::ios::binary) << bad;
        std::filesystem::create_directories(dir.string() + "_aside");
        if (!c.with_backups)
            for (const std::string& b : {older, newer}) std::filesystem::rename(b, dir.string() + "_aside/" + std::filesystem::path(b).filename().string());
        ASSERT_TRUE(SaveSystem::Init());
        EXPECT_EQ(SaveSystem::GetInt("TotalEnemyDefeated"), 999);
        EXPECT_EQ(SaveSystem::GetString("selected_level_name"), "Level1");
        EXPECT_EQ(SaveSystem::GetInt("Persistent_PlayerGold"), c.with_backups ? 4321 : 0);
        ASSERT_EQ(NotificationManager::Held().size(), 1u);
        const std::string message = NotificationManager::Held()[0]->message;
        if (c.with_backups)
            EXPECT_NE(message.find("recovered Persistent_PlayerGold from " + newer), std::string::npos) << message;
        else
            EXPECT_NE(message.find("lost "), std::string::npos) << message;
        EXPECT_EQ(read_file(SaveSystem::LastBackupPath), bad) << "the damaged file is kept as it was";
        // Otherwise this copy of the damaged file would be the newest backup in the next case.
        std::filesystem::remove(SaveSystem::LastBackupPath);
        if (!c.with_backups)
            for (const std::string& b : {older, newer}) std::filesystem::rename(dir.string() + "_aside/" + std::filesystem::path(b).filename().string(), b);

        // The next save writes the file whole again.
        SaveSystem::Save(U::Immediate);
        SaveSystem::Reset();
        ASSERT_TRUE(SaveSystem::Init());
        EXPECT_TRUE(SaveSystem::LastBackupPath.empty());
        EXPECT_EQ(SaveSystem::GetInt("Persistent_PlayerGold"), c.with_backups ? 4321 : 0);
    }
    std::filesystem::remove_all(dir.string() + "_aside");
}

// A save file of a newer version is read and left untouched: the game plays on
// without saving and says so.
TEST_F(SpineFixture, ASaveFileOfANewerVersionIsNeverWrittenOver) {
    const std::string bytes =
        "{\"format\": \"vexlo-prefs\", \"version\": 99, \"values\": {\n \"Persistent_PlayerGold\": {\"t\": \"i\", \"v\": 77}\n}}\n";
    std::ofstream(save_path(), std::ios::binary) << bytes;
    ASSERT_TRUE(SaveSystem::Init());
    EXPECT_EQ(SaveSystem::GetInt("Persistent_PlayerGold"), 77);
    ASSERT_EQ(NotificationManager::Held().size(), 1u);
    EXPECT_NE(NotificationManager::Held()[0]->message.find("newer version"), std::string::npos);
    SaveSystem::SetInt("Persistent_PlayerGold", 78);
    SaveSystem::Save(U::Immediate);
    SaveSystem::Save(U::NextUpdate);
    EXPECT_EQ(NotificationManager::Held().size(), 1u) << "no save error on top of the notice";
    // The engine is destroyed before the comparison, so that a write made on the way out would
    // show up in the file.
    engine.reset();  // quitting writes a pending save
    EXPECT_EQ(read_file(save_path()), bytes);
}

TEST_F(SpineFixture, SomethingElseInPlaceOfTheSaveFileIsLeftAloneAndNothingIsSaved) {
    struct Case {
        const char* name;
        std::function<void()> make;
    };
    // Opening a fifo for reading normally waits for a writer, so Init has to notice the file type
    // first or the test would hang. The directory holds a child, so it cannot be removed as an
    // empty one could.
    const std::vector<Case> cases = {
        {"directory", [&] { std::filesystem::create_directories(save_path() + "/x"); }},
        {"fifo", [&] { ASSERT_EQ(::mkfifo(save_path().c_str(), 0600), 0); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SaveSystem::Reset();
        NotificationManager::Clear();
        std::filesystem::remove_all(save_path());
        c.make();
        EXPECT_FALSE(SaveSystem::Init());
        ASSERT_EQ(NotificationManager::Held().size(), 1u);
        EXPECT_EQ(NotificationManager::Held()[0]->message.rfind("Error when reading save file: " + save_path(), 0), 0u)
            << NotificationManager::Held()[0]->message;
        SaveSystem::SetInt("x", 1);
        SaveSystem::Save(U::Immediate);
        SaveSystem::WaitForSaves();
        EXPECT_EQ(SaveSystem::SaveCount, 0);
        EXPECT_FALSE(std::filesystem::is_regular_file(save_path()));
        EXPECT_FALSE(std::filesystem::exists(dir.string() + "_backup"));
    }
}

TEST_F(SpineFixture, AFailedBackupTurnsSavingOffAndKeepsTheValuesReadable) {
    // The closing braces are missing, which makes the file damaged, and 4000 spaces make it far
    // larger than the 100 bytes allowed below, so the backup copy cannot be completed.
    const std::string bytes = "{\"format\": \"vexlo-prefs\", \"values\": {\"Language\": {\"t\": \"s\", \"v\": \"it\"}, " +
                              std::string(4000, ' ');
    std::ofstream(save_path(), std::ios::binary) << bytes;
    bool ok = true;
    {
        // The limit is meant for this block alone; Init has to run inside it, and ok is declared
        // outside to carry the result out.
        testing::FileSizeLimit full(100);  // a disk that is full after 100 bytes
        ASSERT_TRUE(full.ok());
        ok = SaveSystem::Init();
    }

    EXPECT_FALSE(ok);
    EXPECT_FALSE(std::filesystem::exists(dir.string() + "_backup"));  // no partial copy
    ASSERT_EQ(NotificationManager::Held().size(), 1u);
    EXPECT_NE(NotificationManager::Held()[0]->message.find("no backup could be made"), std::string::npos);
    EXPECT_EQ(SaveSystem::GetString("Language"), "it");
    SaveSystem::Save(U::Immediate);
    SaveSystem::WaitForSaves();
    // With no backup, the damaged file is the sole copy, so it must stay byte for byte as it was.
    EXPECT_EQ(read_file(save_path()), bytes);
}

TEST_F(SpineFixture, ASaveInFlightWhenTheGameQuitsIsOnDiskWhole) {
    // The hook can run on another thread than the one polling this flag, hence atomic.
    std::atomic<bool> writing{false};
    SaveSystem::BeforeRename = [&] {
        // Raising the flag and then sleeping 50 ms holds the save just before its rename, so that
        // the engine is destroyed while the new file is not yet in place.
        writing = true;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    };
    ASSERT_TRUE(SaveSystem::Init());
    // 2 << 20 is 2097152 bytes, large enough for a cut-off write to show in the size check.
    SaveSystem::SetString("SavedScene", std::string(2 << 20, 's'));
    SaveSystem::SetInt("Persistent_PlayerGold", 77);
    SaveSystem::Save(U::Immediate);
    while (!writing) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    engine.reset();  // quitting

    eng::PrefsStore s;
    eng::PrefsConfig c;
    c.folder = dir.string();
    // An open store keeps a second one out of the folder, so SaveSystem lets go of it before the
    // file is read back.
    SaveSystem::Reset();
    ASSERT_TRUE(s.open(c));
    EXPECT_FALSE(s.damaged());
    EXPECT_EQ(s.get_int("Persistent_PlayerGold"), 77);
    EXPECT_EQ(s.get_string("SavedScene").size(), size_t{2} << 20);
}

TEST_F(SpineFixture, ASecondCopyOfTheGameQuitsWithoutWriting) {
    write_store({{"Language", "it"}});
    const std::string before = read_file(save_path());
    eng::PrefsStore first_copy;
    eng::PrefsConfig c;
    c.folder = dir.string();
    // Stays open to the end of the test and so holds the folder, as another running copy of the
    // game would.
    ASSERT_TRUE(first_copy.open(c));

    EXPECT_FALSE(SaveSystem::Init());
    EXPECT_TRUE(SaveSystem::AlreadyRunning);
    EXPECT_TRUE(engine->quit_requested());
    EXPECT_TRUE(logged("Vexlo is already running"));
    SaveSystem::SetInt("x", 1);
    SaveSystem::Save(U::Immediate);
    SaveSystem::WaitForSaves();
    EXPECT_EQ(read_file(save_path()), before);
}

TEST_F(SpineFixture, SaveWhileTheStoreIsClosedIsRefused) {
    write_store({{"Language", "it"}});
    const std::string before = read_file(save_path());
    // Init is not called, but the path points at the folder in use, so a save that got through
    // would change the file compared below.
    SaveSystem::FBPPFilePath = dir.string();
    SaveSystem::SetInt("x", 1);
    SaveSystem::Save(U::Immediate);
    SaveSystem::Save(U::NextUpdate);
    SaveSystem::Update();
    EXPECT_EQ(read_file(save_path()), before);
    EXPECT_EQ(SaveSystem::SaveCount, 0);
    EXPECT_TRUE(logged("save refused"));
}

}  // namespace
}  // namespace vexlo
