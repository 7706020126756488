/*
 * Sends a local save folder to the saved-game service and loads it back, checking that a file on
 * disk ends as the old content or the new one, whole. The fixture's tests prepare the folder, the
 * cloud versions and the faults first, then call load(), which runs one fresh CloudSaves and keeps
 * its log for in_log. CloudLoaded must fire once per load, however the downloads went. The last
 * test leaves the service out and kills a process in the middle of its writes.
 */
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <random>

#include "services/CloudSaves.h"
#include "services/ServicesFixture.h"

namespace vexlo {
namespace {

namespace fs = std::filesystem;
using Damage = eng::SavedGameFaults::Damage;

class CloudSavesTest : public testing::ServicesFixture {
protected:
    void SetUp() override {
        ServicesFixture::SetUp();
        eng::GameServiceSettings s;
        // Answers come without a delay, so the two frames stepped in load() and upload() are
        // enough for the work to finish.
        s.answer_at_once = true;
        start_service(s);
        service->authenticate([](bool, const std::string&) {});
    }
    // Runs a Load; returns how often CloudLoaded fired and keeps the log.
    int load() {
        auto cloud = CloudSaves::Create(service, dir.string());
        int fired = 0;
        // Subscribed before Load, since a service that answers at once could raise the event
        // inside that call.
        cloud->CloudLoaded.subscribe([&] { ++fired; });
        cloud->Load();
        frames(2);
        // The messages are copied out because the CloudSaves object is local to this function,
        // while in_log is called after it returns.
        lines.assign(cloud->mLog.RecentMessages.begin(), cloud->mLog.RecentMessages.end());
        // Cuts off everything up to and including the first "> ", leaving the bare text. Every
        // message is expected to contain that mark.
        for (auto& l : lines) l = l.substr(l.find("> ") + 2);
        return fired;
    }
    bool in_log(const std::string& text) const {
        // A match anywhere in a line counts, so the tests can look for part of a message.
        return std::any_of(lines.begin(), lines.end(), [&](const std::string& l) { return l.find(text) != std::string::npos; });
    }
    void upload() {
        CloudSaves::Create(service, dir.string())->Upload();
        frames(2);
    }
    std::vector<std::string> lines;
};

TEST_F(CloudSavesTest, UploadSendsEveryTopLevelFileButBackupsAndLoadBringsThemBack) {
    const std::string save = save_text(50.0f, "mine");
    write_local("save_data.dat", save);
    write_local("TestFileA.txt", "a");
    // Of the five files written here two may go up. This one is held back by its ending, and the
    // ones in .store and sub because they are not at the top level.
    write_local("save_data.dat_gbkp", "stale backup");
    fs::create_directories(dir / ".store");
    write_local(".store/save_data.dat.tmp", "temporary");
    fs::create_directories(dir / "sub");
    write_local("sub/inner.txt", "inner");
    // This play time goes into the upload's description and comes back below as t:00:00:50.
    SaveSystem::playtime = 50.0;
    upload();
    // Upper case sorts before lower case in byte order, which puts TestFileA.txt first.
    EXPECT_EQ(games().names(), (std::vector<std::string>{"TestFileA.txt", "save_data.dat"}));
    EXPECT_EQ(cloud_text("save_data.dat"), save);

    // The two uploaded files are removed but the stale backup stays, so the load must both restore
    // the files and clear the backup.
    fs::remove(dir / "TestFileA.txt");
    fs::remove(dir / "save_data.dat");
    EXPECT_EQ(load(), 1);
    EXPECT_EQ(read_local("TestFileA.txt"), "a");
    EXPECT_EQ(read_local("save_data.dat"), save);
    EXPECT_FALSE(local_exists("save_data.dat_gbkp")) << "a stale backup goes with the next download of its file";
    EXPECT_TRUE(in_log("FetchAllSavedGames successfully fetched 2 files:"));
    EXPECT_TRUE(in_log("- n:save_data.dat t:00:00:50 d:Saved game at "));
}

TEST_F(CloudSavesTest, LoadCases) {
    const std::string local = save_text(100.0f, "local");
    struct Case {
        const char* what;
        std::vector<std::pair<std::string, std::string>> cloud;  // name, content
        // Left null when nothing is to go wrong. A fault with names set hits those files alone:
        // B.txt fails to open while A.txt and C.txt still arrive.
        std::function<void(eng::SavedGameFaults&)> faults;
        // The complete list of top-level files after the load, so a file missing here makes the
        // case fail as well.
        std::vector<std::pair<std::string, std::string>> expect;  // local name, content after
        const char* logged;
    };
    // The local save has 100 of play time. At 150 the cloud wins, and at 99, just one less, it
    // already loses.
    const std::string newer = save_text(150.0f, "newer"), older = save_text(99.0f, "older");
    const std::vector<Case> cases = {
        {"no saved games", {}, nullptr, {{"save_data.dat", local}}, "Starting download"},
        {"a newer save replaces the local one", {{"save_data.dat", newer}}, nullptr, {{"save_data.dat", newer}},
         "copied to disk"},
        {"an older save replaces nothing", {{"save_data.dat", older}}, nullptr, {{"save_data.dat", local}},
         "less play time"},
        {"mixed results", {{"A.txt", "a"}, {"B.txt", "b"}, {"C.txt", "c"}},
         [](eng::SavedGameFaults& f) {
             f.open_fails = true;
             f.names = {"B.txt"};
         },
         {{"A.txt", "a"}, {"C.txt", "c"}, {"save_data.dat", local}}, "- Failed opening metadata for reading B.txt"},
        {"names that leave the folder", {{"../escaped.txt", "x"}, {"sub/x.txt", "x"}, {"bell\a.txt", "x"}, {"..", "x"},
                                         {"ok.txt", "fine"}},
         nullptr, {{"ok.txt", "fine"}, {"save_data.dat", local}}, "not a plain file name"},
        {"a failed fetch", {{"A.txt", "a"}}, [](eng::SavedGameFaults& f) { f.fetch_fails = true; },
         {{"save_data.dat", local}}, "FetchAllSavedGames failed with: InternalError"},
        {"an open that raises", {{"A.txt", "a"}}, [](eng::SavedGameFaults& f) { f.open_throws = true; },
         {{"save_data.dat", local}}, "Exception while opening metadata : A.txt"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (const auto& e : fs::directory_iterator(dir)) fs::remove_all(e.path());
        // Iterating a folder that does not exist throws, so it is created first. Creating one that
        // exists does no harm.
        fs::create_directories(cloud_dir / "saves");
        for (const auto& e : fs::directory_iterator(cloud_dir / "saves")) fs::remove_all(e.path());
        write_local("save_data.dat", local);
        // All versions are registered with the same play time of 10, less than the local 100.
        // Since the newer save still replaces the local one, the decision must come from the play
        // time inside the file.
        for (const auto& [name, text] : c.cloud) games().add_conflicting_version(name, bytes(text), 10.0);
        games().faults = {};
        if (c.faults) c.faults(games().faults);
        // Failed fetches and raised exceptions count too: whoever waits for CloudLoaded still
        // hears from it once.
        EXPECT_EQ(load(), 1);
        std::vector<std::string> files = CloudSaves::TopLevelFiles(dir.string());
        std::vector<std::string> expected;
        for (const auto& [name, text] : c.expect) {
            expected.push_back(name);
            EXPECT_EQ(read_local(name), text) << name;
        }
        // Sorted because the cases list their files in any order, while the comparison depends on
        // it.
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(files, expected);
        EXPECT_TRUE(in_log(c.logged)) << c.logged;
        // A name such as ../escaped.txt would land beside the folder, where the file list above
        // cannot see it.
        EXPECT_FALSE(fs::exists(dir.parent_path() / "escaped.txt"));
    }
}

TEST_F(CloudSavesTest, ABrokenDownloadOrAFailedWriteLeavesTheSaveByteIdentical) {
    const std::string local = save_text(100.0f, "local");
    // At 200 against 100 this version would replace the local save, so the local one surviving is
    // due to the failure and not to its play time.
    const std::string good = save_text(200.0f, "cloud");
    struct Case {
        const char* what;
        std::function<void(eng::SavedGameFaults&)> faults;
        // Puts an obstacle on disk: a plain file where the .store folder should go, or a folder
        // where the temporary file should go.
        std::function<void()> block_write;
    };
    const std::vector<Case> cases = {
        {"failed read", [](eng::SavedGameFaults& f) { f.read_fails = true; }, nullptr},
        {"read that raises", [](eng::SavedGameFaults& f) { f.read_throws = true; }, nullptr},
        {"truncated", [](eng::SavedGameFaults& f) { f.damage = Damage::Truncate; }, nullptr},
        {"zeroed", [](eng::SavedGameFaults& f) { f.damage = Damage::Zero; }, nullptr},
        {"flipped", [](eng::SavedGameFaults& f) { f.damage = Damage::Flip; }, nullptr},
        {"temporary folder cannot be made", nullptr, [this] { write_local(".store", "a file in the way"); }},
        {"temporary file cannot be made", nullptr,
         [this] { fs::create_directories(dir / ".store" / "save_data.dat.download.tmp"); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (const auto& e : fs::directory_iterator(dir)) fs::remove_all(e.path());
        write_local("save_data.dat", local);
        games().faults = {};
        games().add_conflicting_version("save_data.dat", bytes(good), 200.0);
        if (c.faults) c.faults(games().faults);
        // Comes after the folder was emptied and the save written, or the obstacle would be
        // deleted again.
        if (c.block_write) c.block_write();
        EXPECT_EQ(load(), 1);
        EXPECT_EQ(read_local("save_data.dat"), local);
        std::vector<std::string> expected{"save_data.dat"};
        // In one case the obstacle is itself a top-level file and is listed too, ahead of the save
        // because a dot sorts before letters.
        if (fs::is_regular_file(dir / ".store")) expected = {".store", "save_data.dat"};
        EXPECT_EQ(CloudSaves::TopLevelFiles(dir.string()), expected);
    }
}

TEST_F(CloudSavesTest, AFailedRenameKeepsTheOldFileAndNoTemporaryFile) {
    // A file cannot be renamed over a folder, so the download gets as far as its temporary file
    // and fails at the last step. That temporary file must then be removed.
    fs::create_directories(dir / "notes.txt" / "inside");  // a folder where the file would go
    games().add_conflicting_version("notes.txt", bytes("new"), 1.0);
    EXPECT_EQ(load(), 1);
    EXPECT_TRUE(fs::is_directory(dir / "notes.txt"));
    EXPECT_TRUE(in_log("Snapshot data write failed"));
    EXPECT_FALSE(fs::exists(dir / ".store" / "notes.txt.download.tmp"));
}

TEST_F(CloudSavesTest, ConflictsResolveToTheLongestPlayedVersion) {
    games().add_conflicting_version("save_data.dat", bytes(save_text(30.0f, "short")), 30.0);
    // The winner is added second of three, so simply taking the first or the last version would
    // fail the test.
    games().add_conflicting_version("save_data.dat", bytes(save_text(90.0f, "long")), 90.0);
    games().add_conflicting_version("save_data.dat", bytes(save_text(60.0f, "middle")), 60.0);
    EXPECT_EQ(load(), 1);
    EXPECT_EQ(read_local("save_data.dat"), save_text(90.0f, "long"));
    // The choice is also written back, so the cloud is left with the same version as the disk.
    EXPECT_EQ(cloud_text("save_data.dat"), save_text(90.0f, "long"));
}

// A child process writes downloads of the save over and over and is killed at a random
// moment; every time, the save on disk is the old or the new one, whole, and nothing
// temporary sits where an upload would take it.
TEST(CloudSavesCrash, AKilledWriteLeavesTheOldOrTheNewSave) {
    // The process id in the name keeps test runs at the same time out of each other's folder.
    const fs::path dir = fs::temp_directory_path() / ("vexlo_crash_" + std::to_string(::getpid()));
    fs::create_directories(dir);
    // The two saves differ in length and in letter, so a cut-off or mixed file equals neither of
    // them.
    const std::string a = testing::ServicesFixture::save_text(10.0f, std::string(20000, 'a'));
    const std::string b = testing::ServicesFixture::save_text(10.0f, std::string(30000, 'b'));
    { std::ofstream(dir / "save_data.dat", std::ios::binary) << a; }
    std::mt19937 rng(1234);
    // Up to 3 milliseconds. A very short wait may kill the child before its first write, and then
    // the save of the round before is still there.
    std::uniform_int_distribution<int> wait_us(0, 3000);
    for (int round = 0; round < 200; ++round) {
        pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            // Writing to disk needs no service, so a null one will do. The loop has no end, so the
            // child cannot fall through into the parent's checks.
            auto cloud = CloudSaves::Create(nullptr, dir.string());
            // Starts with b, as 0 % 2 is 0, then alternates, so successive writes change the
            // content.
            for (int i = 0;; ++i) cloud->WriteDataToDisk("save_data.dat", testing::ServicesFixture::bytes(i % 2 ? a : b));
        }
        ::usleep(static_cast<useconds_t>(wait_us(rng)));
        ::kill(child, SIGKILL);
        int status = 0;
        ::waitpid(child, &status, 0);
        // The child has been waited for by now, so nothing can write to the file while it is read.
        std::ifstream in(dir / "save_data.dat", std::ios::binary);
        const std::string now(std::istreambuf_iterator<char>(in), {});
        // Reports the size instead of the contents, which would be tens of thousands of letters.
        ASSERT_TRUE(now == a || now == b) << "round " << round << ": " << now.size() << " bytes";
        // A kill may leave a temporary file behind, but it must not lie at the top level, where
        // uploads take their files from.
        EXPECT_EQ(CloudSaves::TopLevelFiles(dir.string()), std::vector<std::string>{"save_data.dat"});
    }
    fs::remove_all(dir);
}

}  // namespace
}  // namespace vexlo
