#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

int main(int argc, char** argv) {
    // Tests never open a window or a sound device.
    setenv("VEXLO_HEADLESS", "1", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    setenv("ALSOFT_DRIVERS", "null", 0);
    // Each test process keeps its saves in a folder of its own, never the player's,
    // and never one that another test process writes at the same time.
    std::string home = (std::filesystem::temp_directory_path() / "vexlo_test_XXXXXX").string();
    const bool own_home = mkdtemp(home.data()) != nullptr;
    if (own_home) setenv("VEXLO_DATA_HOME", home.c_str(), 1);
    ::testing::InitGoogleTest(&argc, argv);
    const int rc = RUN_ALL_TESTS();
    if (own_home) {
        std::error_code ec;
        std::filesystem::remove_all(home, ec);
        // Save-file backups go beside the data folder.
        for (const auto& e : std::filesystem::directory_iterator(std::filesystem::temp_directory_path(), ec))
            if (e.path().filename().string().rfind(std::filesystem::path(home).filename().string() + "_backup", 0) == 0)
                std::filesystem::remove_all(e.path(), ec);
    }
    return rc;
}
