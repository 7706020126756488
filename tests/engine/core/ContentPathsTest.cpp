/*
 * Checks where the engine looks for its content: a folder given by flag comes first, then the one
 * in VEXLO_DATA_DIR, then the source tree. A folder counts only if it has data/ in it. The
 * environment variable is passed over when its folder lacks that, while a flag in the same state
 * is an error that also stops the engine from being built.
 */
#include "engine/core/ContentPaths.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "engine/core/Engine.h"
#include "engine/core/Registry.h"

namespace {

namespace fs = std::filesystem;

// A content folder in a temporary place, and VEXLO_DATA_DIR restored afterwards.
class ContentPathsTest : public ::testing::Test {
protected:
    ContentPathsTest() {
        // The process id keeps test processes running at the same time out of each other's
        // folders.
        root = fs::temp_directory_path() / ("vexlo-content-" + std::to_string(::getpid()));
        fs::create_directories(root / "data");
        fs::create_directories(root / "assets");
        fs::create_directories(root / "empty");
        // An empty saved value stands for a variable that was not set, and the destructor then
        // unsets it.
        if (const char* v = std::getenv("VEXLO_DATA_DIR")) saved = v;
    }
    ~ContentPathsTest() override {
        if (saved.empty()) ::unsetenv("VEXLO_DATA_DIR");
        else ::setenv("VEXLO_DATA_DIR", saved.c_str(), 1);
        fs::remove_all(root);
    }
    fs::path root;
    std::string saved;
};

TEST_F(ContentPathsTest, FlagThenEnvironmentThenSourceTree) {
    // Both sides are put in canonical form because roots are compared as strings, and the
    // temporary folder may be reached through a symbolic link.
    const std::string source = fs::weakly_canonical(VEXLO_SOURCE_DIR).string();
    const std::string mine = fs::weakly_canonical(root).string();
    struct Case {
        const char* what;
        const char* flag;  // relative to root; nullptr for none
        const char* env;
        std::string expect_root;
    };
    // Here "" names the root folder itself, which has data/, and nullptr means not given.
    const Case cases[] = {
        {"nothing given: the source tree", nullptr, nullptr, source},
        {"the environment", nullptr, "", mine},
        {"the flag before the environment", "", "empty", mine},
        {"an environment without data/ is skipped", nullptr, "empty", source},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.env) ::setenv("VEXLO_DATA_DIR", (root / c.env).c_str(), 1);
        else ::unsetenv("VEXLO_DATA_DIR");
        const eng::ContentPaths p = eng::ContentPaths::find(c.flag ? (root / c.flag).string() : "");
        EXPECT_EQ(p.root, c.expect_root);
        EXPECT_EQ(p.data_dir, (fs::path(c.expect_root) / "data").string());
        EXPECT_EQ(p.assets_dir, (fs::path(c.expect_root) / "assets").string());
    }
}

TEST_F(ContentPathsTest, FlagWithoutDataIsAnErrorAndNoEngineIsLeftBehind) {
    EXPECT_THROW(eng::ContentPaths::find((root / "empty").string()), eng::DataError);
    eng::EngineConfig config;
    config.content_root = (root / "empty").string();
    EXPECT_THROW(eng::Engine{config}, eng::DataError);
    // The failed constructor must not stay registered as the current engine; a second one is built
    // right below.
    EXPECT_EQ(eng::Engine::current(), nullptr);
    config.content_root = root.string();
    eng::Engine engine(config);
    EXPECT_EQ(eng::Application::data_path(), (fs::weakly_canonical(root) / "data").string());
}

}  // namespace
