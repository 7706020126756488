/*
 * Writes a small data folder of scenes and templates and checks that a scene started through
 * JsonPreload and then loaded behaves like one loaded directly. Three engines run in turn over the
 * same files: the first loads the broken scene directly and records its error, the second preloads
 * and loads the good scene, the third preloads the broken scene and compares its error with the
 * recorded one. In both preloaded cases start_scene comes after the engine is built and before
 * load_scene_now.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include <unistd.h>

#include "CoreProbe.h"
#include "engine/core/JsonPreload.h"
#include "engine/core/Scene.h"
#include "engine/core/Templates.h"

namespace {

namespace fs = std::filesystem;
using coretest::Probe;
using eng::GameObject;

// A scene read ahead loads as one read on the spot: the templates it names, and those
// they name, are there when it needs them; a broken one fails with the same error; one
// it does not name is read on first use.
TEST(JsonPreload, APreloadedSceneLoadsAsOneReadOnTheSpot) {
    // The process id keeps test processes running at the same time out of each other's files.
    const fs::path dir = fs::temp_directory_path() / ("vexlo-preload-" + std::to_string(::getpid()));
    fs::create_directories(dir / "scenes");
    fs::create_directories(dir / "templates");
    // Each stream is a temporary, so its file is flushed and closed at the end of the statement,
    // before an engine reads it.
    std::ofstream(dir / "scenes" / "Title.json") << R"({"objects": [
        {"name": "Gun", "components": [{"type": "CoreTestProbe", "target": "template:Shot"}]},
        {"template": "Crate", "name": "Box"}]})";
    std::ofstream(dir / "templates" / "Shot.json")
        << R"({"name": "Shot", "components": [{"type": "CoreTestProbe", "label": "trail", "target": "template:Trail"}]})";
    std::ofstream(dir / "templates" / "Trail.json") << R"({"name": "Trail"})";
    std::ofstream(dir / "templates" / "Crate.json") << R"({"name": "Crate", "position": [2, 3]})";
    std::ofstream(dir / "templates" / "Later.json") << R"({"name": "Later"})";
    // Cut off after the key, so parsing has to fail.
    std::ofstream(dir / "templates" / "Broken.json") << R"({"name": )";
    std::ofstream(dir / "scenes" / "Bad.json")
        << R"({"objects": [{"name": "Gun", "components": [{"type": "CoreTestProbe", "target": "template:Broken"}]}]})";
    eng::EngineConfig config;
    config.data_dir = dir.string();

    std::string direct_error;
    {
        eng::Engine engine(config);
        try {
            engine.scenes().load_scene_now("Bad");
        } catch (const eng::DataError& e) {
            direct_error = e.what();
        }
    }
    // Without a recorded error the comparison in the last block would prove nothing.
    ASSERT_FALSE(direct_error.empty());

    {
        eng::Engine engine(config);
        eng::JsonPreload::start_scene("Title");
        engine.scenes().load_scene_now("Title");
        GameObject* gun = engine.scenes().find("Gun");
        ASSERT_NE(gun, nullptr);
        GameObject& shot = engine.templates().get("Shot");
        // Comparing addresses shows that the reference resolved to the registered template itself,
        // not to an equal copy.
        EXPECT_EQ(gun->get_component<Probe>()->target.get(), &shot);
        EXPECT_EQ(shot.get_component<Probe>()->target.get(), &engine.templates().get("Trail"));
        GameObject* box = engine.scenes().find("Box");
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->transform().position(), (eng::Vec2{2, 3}));
        // Taken once: nothing of the scene's files is held any longer.
        EXPECT_FALSE(eng::JsonPreload::take((dir / "scenes" / "Title.json").string()));
        EXPECT_FALSE(eng::JsonPreload::take((dir / "templates" / "Shot.json").string()));
        EXPECT_EQ(engine.templates().get("Later").name(), "Later");
    }
    {
        eng::Engine engine(config);
        eng::JsonPreload::start_scene("Bad");
        try {
            engine.scenes().load_scene_now("Bad");
            // Reached only when the load did not throw, which would otherwise pass unnoticed.
            ADD_FAILURE() << "no error";
        } catch (const eng::DataError& e) {
            EXPECT_EQ(std::string(e.what()), direct_error);
        }
    }
    fs::remove_all(dir);
}

}  // namespace
