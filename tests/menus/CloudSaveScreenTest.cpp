// The cloud-save test screen, reached from the title in debug mode over the local game
// service: test files, deleting the local files, and a round trip through the cloud.
#include <gtest/gtest.h>

#include <filesystem>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <fstream>
#include <iterator>
#include <memory>
#include <regex>
#include <thread>

#include "engine/gameservice/LocalGameService.h"
#include "engine/ui/Text.h"
#include "foundations/SaveSystem.h"
#include "menus/Screen_CloudSave.h"
#include "menus/TitleFixture.h"
#include "services/CloudSaves.h"
#include "services/MyLogger.h"

namespace vexlo {
namespace {

namespace fs = std::filesystem;

class CloudSaveScreenTest : public testing::TitleFixture {
protected:
    void SetUp() override {
        TitleFixture::SetUp();
        cloud_dir = dir.parent_path() / (dir.filename().string() + "_cloud");
    }
    void TearDown() override {
        TitleFixture::TearDown();
        std::error_code ec;
        fs::remove_all(cloud_dir, ec);
    }
    // The title after its intro, the debug mode switched on as the hidden switch does,
    // and the cloud-save screen opened from its button.
    void open_screen() {
        open_title();
        title->debug_switch().activate_deactivate_debug_mode();
        frames(1);
        ASSERT_TRUE(shown("SaveInCloud"));
        press("SaveInCloud");
        frames(1);
        screen = title->game_object().get_component_in_children<Screen_CloudSave>(true);
        ASSERT_NE(screen, nullptr);
        ASSERT_TRUE(shown("xCloudSave"));
    }
    // Presses a button of the screen and lets the service answer.
    void tap(const char* button) {
        press(button);
        frames(3);
    }
    std::string infos() const { return screen->infos_text ? screen->infos_text->text : "<no Infos>"; }
    // The newest line shown, without its time.
    std::string newest() const {
        const std::string t = infos();
        const size_t from = t.find("> "), to = t.find('\n');
        return from < to && to != std::string::npos ? t.substr(from + 2, to - from - 2) : "<none>";
    }
    std::string screen_log_last() const {
        const auto& lines = screen->mLog->RecentMessages;
        return lines.empty() ? "<none>" : lines.back().substr(lines.back().find("> ") + 2);
    }
    std::vector<std::string> local_files() const { return CloudSaves::TopLevelFiles(dir.string()); }
    std::string read(const fs::path& p) const {
        std::ifstream in(p, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

    fs::path cloud_dir;
    std::shared_ptr<eng::LocalGameService> service;
    Screen_CloudSave* screen = nullptr;
};

TEST_F(CloudSaveScreenTest, FilesGoUpComeBackAfterALocalDeleteAndTheLogShowsEachStep) {
    service = std::make_shared<eng::LocalGameService>(cloud_dir.string());
    ServiceWrapper::GameService = service;
    open_screen();
    EXPECT_FALSE(shown("Main"));
    EXPECT_EQ(selected(), "xUploadCloud");
    EXPECT_EQ(infos(), "");

    // An empty folder first, then the three test files.
    std::ofstream(dir / "Extra.txt") << "x";
    // The title's own save may still be in flight (its temporary file in the folder):
    // the delete lets it land first, and so does the count.
    SaveSystem::WaitForSaves();
    // That save goes up to the cloud on the service's own thread: it is let finish
    // before the delete takes the file away.
    for (int i = 0; i < 300 && !service->saved_games()->stored_bytes("save_data.dat"); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        frames(1);
    }
    ASSERT_TRUE(service->saved_games()->stored_bytes("save_data.dat"));
    const size_t before = local_files().size();
    tap("xDeleteLocal");
    EXPECT_TRUE(local_files().empty());
    EXPECT_NE(infos().find("> Local Files Deleted (" + std::to_string(before) + ")\n"), std::string::npos) << infos();
    EXPECT_TRUE(fs::exists(dir / ".store")) << "the store's own folder stays";
    tap("xCreateLocal");
    ASSERT_EQ(local_files(), (std::vector<std::string>{"TestFileA.txt", "TestFileB.txt", "TestFileC.txt"}));
    for (const char* l : {"A", "B", "C"}) {
        const std::string text = read(dir / (std::string("TestFile") + l + ".txt"));
        EXPECT_TRUE(std::regex_match(text, std::regex(std::string("This is Test File ") + l +
                                                      " contents\\.\\.\\. Time of writing \\d\\d:\\d\\d")))
            << text;
    }
    ASSERT_EQ(screen->mLog->RecentMessages.size(), 1u) << "each button starts the log anew";
    EXPECT_NE(infos().find("> Local Files Created, current file count: (3)\n"), std::string::npos) << infos();

    // Up: the screen logs the count, then the cloud's own log shows, newest first.
    tap("xUploadCloud");
    EXPECT_EQ(screen_log_last(), "Saving to Cloud, number of files: (3)\n");
    EXPECT_EQ(newest(), "Succeded sending update for TestFileC.txt") << infos();
    EXPECT_NE(infos().find("Succeded sending update for TestFileA.txt"), std::string::npos) << infos();
    for (const std::string& name : local_files()) {
        auto stored = service->saved_games()->stored_bytes(name);
        ASSERT_TRUE(stored) << name;
        EXPECT_EQ(std::string(stored->begin(), stored->end()), read(dir / name)) << name;
    }
    const std::string a = read(dir / "TestFileA.txt");

    // Local files gone; "delete cloud" only logs; the download brings the files back.
    tap("xDeleteLocal");
    EXPECT_TRUE(local_files().empty());
    tap("xDeleteCloud");
    EXPECT_EQ(newest(), "Deleting Cloud files");
    EXPECT_EQ(screen->mLog->RecentMessages.size(), 1u);
    EXPECT_TRUE(service->saved_games()->stored_bytes("TestFileB.txt"));
    tap("xDownloadCloud");
    EXPECT_EQ(screen_log_last(), "Downloading from Cloud, local number of files: (0)\n");
    // Every saved game is back: the test files and the save file the title's own save
    // uploaded at start.
    std::vector<std::string> in_cloud = service->saved_games()->names();
    std::sort(in_cloud.begin(), in_cloud.end());
    EXPECT_EQ(local_files(), in_cloud);
    EXPECT_NE(std::find(in_cloud.begin(), in_cloud.end(), "save_data.dat"), in_cloud.end());
    for (const std::string& name : in_cloud) {
        auto stored = service->saved_games()->stored_bytes(name);
        ASSERT_TRUE(stored) << name;
        EXPECT_EQ(std::string(stored->begin(), stored->end()), read(dir / name)) << name;
    }
    EXPECT_EQ(read(dir / "TestFileA.txt"), a);
    EXPECT_TRUE(std::regex_match(newest(), std::regex("Metadata managed : .* copied to disk"))) << infos();

    // Back: the menu again with Play selected; a new opening starts with an empty log.
    // Held, so that a new log cannot take the old one's address.
    std::shared_ptr<MyLogger> first_log = screen->mLog;
    tap("Back Button");
    EXPECT_FALSE(shown("xCloudSave"));
    EXPECT_TRUE(shown("Main"));
    EXPECT_EQ(selected(), "Play Button");
    EXPECT_TRUE(first_log->RecentMessages.empty());
    press("SaveInCloud");
    frames(1);
    EXPECT_TRUE(shown("xCloudSave"));
    EXPECT_NE(screen->mLog, first_log);
    EXPECT_TRUE(screen->mLog->RecentMessages.empty());
    EXPECT_EQ(infos(), "");
    // The keyboard's back key leaves it too.
    auto& kb = input->add_device("Keyboard");
    input->queue_button(kb, "escape", true);
    frames(1);
    input->queue_button(kb, "escape", false);
    frames(1);
    EXPECT_FALSE(shown("xCloudSave"));
    EXPECT_TRUE(shown("Main"));
}

TEST_F(CloudSaveScreenTest, ADeleteTakesTheSaveInFlightToo) {
    std::atomic<bool> writing{false};
    SaveSystem::BeforeRename = [&] {
        writing = true;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    };
    open_screen();
    SaveSystem::WaitForSaves();
    writing = false;
    SaveSystem::Save(SaveSystem::UrgencyMode::Immediate);
    while (!writing) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    tap("xDeleteLocal");
    SaveSystem::WaitForSaves();
    EXPECT_TRUE(local_files().empty()) << infos();
}

TEST_F(CloudSaveScreenTest, WithoutAGameServiceTheButtonsOnlyLog) {
    open_screen();
    std::ofstream(dir / "Kept.txt") << "kept";
    tap("xUploadCloud");
    EXPECT_EQ(newest(), "Saving to Cloud, number of files: (" + std::to_string(local_files().size()) + ")");
    tap("xDownloadCloud");
    EXPECT_EQ(newest(), "Download not started: The game service offers no saved-game client") << infos();
    EXPECT_EQ(read(dir / "Kept.txt"), "kept");
    EXPECT_TRUE(shown("xCloudSave"));
}

}  // namespace
}  // namespace vexlo
