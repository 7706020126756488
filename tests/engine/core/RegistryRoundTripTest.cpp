/*
 * Checks that objects, scenes and components come through JSON unchanged. The tests load or make
 * something, write it, read that back and write it again, then compare the two written forms, so a
 * source file need not look like the writer's own output. The material comes from the templates
 * and scenes folders of the data path, from the component registry and from one inline scene. An
 * engine held by the fixture lives through each test.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/core/Engine.h"
#include "engine/core/Registry.h"
#include "engine/core/Scene.h"
#include "engine/core/Templates.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

std::vector<fs::path> files_in(const std::string& folder) {
    std::vector<fs::path> out;
    for (auto& e : fs::directory_iterator(eng::Application::data_path() + "/" + folder))
        if (e.path().extension() == ".json") out.push_back(e.path());
    // Directory order is unspecified, so sorting keeps the order of the traces the same from run
    // to run.
    std::sort(out.begin(), out.end());
    return out;
}

// Borrows the roots as plain pointers, the form the writer takes; the owning vector has to outlive
// the result.
std::vector<const eng::GameObject*> view(const std::vector<std::unique_ptr<eng::GameObject>>& roots) {
    std::vector<const eng::GameObject*> out;
    for (auto& r : roots) out.push_back(r.get());
    return out;
}

class RegistryRoundTrip : public ::testing::Test {
protected:
    eng::Engine engine;
};

// Written, read back and written again, every field of every component says the
// same; references inside the tree and between roots come back as the same paths.
TEST_F(RegistryRoundTrip, TemplatesSurviveWriteThenRead) {
    auto files = files_in("templates");
    // With no files the loop below would pass without testing anything.
    ASSERT_FALSE(files.empty());
    for (const auto& path : files) {
        SCOPED_TRACE(path.filename().string());
        // An error in one file is recorded and the loop goes on to the next.
        try {
            auto original = eng::object_from_json(eng::read_json_file(path.string()), path.string());
            json written = eng::object_to_json(*original);
            auto back = eng::object_from_json(written, "written " + path.filename().string());
            EXPECT_EQ(eng::object_to_json(*back), written);
        } catch (const std::exception& e) {
            ADD_FAILURE() << e.what();
        }
    }
}

TEST_F(RegistryRoundTrip, ScenesSurviveWriteThenRead) {
    auto files = files_in("scenes");
    ASSERT_FALSE(files.empty());
    for (const auto& path : files) {
        SCOPED_TRACE(path.filename().string());
        try {
            json file = eng::read_json_file(path.string());
            auto original = eng::objects_from_json(file.at("objects"), path.string());
            json written = eng::objects_to_json(view(original));
            // All roots are read in one call, so a path from one can find another.
            auto back = eng::objects_from_json(written, "written " + path.filename().string());
            EXPECT_EQ(eng::objects_to_json(view(back)), written);
        } catch (const std::exception& e) {
            ADD_FAILURE() << e.what();
        }
    }
}

// Every registered type, as it is made, reads back what it writes.
TEST_F(RegistryRoundTrip, EveryRegisteredTypeReadsWhatItWrites) {
    auto& registry = eng::ComponentRegistry::get();
    ASSERT_FALSE(registry.names().empty());
    for (const auto& name : registry.names()) {
        SCOPED_TRACE(name);
        try {
            eng::GameObject holder("Holder");
            eng::Component* made = holder.add_component(registry.find(name)->make());
            json written = eng::component_to_json(*made);
            eng::GameObject again("Holder");
            eng::Component* read = again.add_component(registry.find(name)->make());
            eng::LoadContext ctx;
            // Paths are looked up from the roots listed here; the new holder has the same name as
            // the first, so a path to it reads the same.
            ctx.top = {&again};
            eng::component_from_json(*read, written, ctx);
            // What reading put off has to run before the second write, or the result would be
            // written half restored.
            for (auto& d : ctx.deferred) d();
            EXPECT_EQ(eng::component_to_json(*read), written);
        } catch (const std::exception& e) {
            ADD_FAILURE() << e.what();
        }
    }
}

// A reference from one root to another is written as a path and comes back
// pointing at the copy.
TEST_F(RegistryRoundTrip, ReferencesBetweenRootsComeBack) {
    json scene = json::parse(R"([
        {"name": "Hero", "children": [{"name": "Hand"}]},
        {"name": "Camera", "components": [{"type": "CoreTestProbe", "target": "Hero/Hand"}]}
    ])");
    auto roots = eng::objects_from_json(scene, "inline");
    json written = eng::objects_to_json(view(roots));
    auto back = eng::objects_from_json(written, "written");
    EXPECT_EQ(written[1]["components"][0]["target"], "Hero/Hand");
    EXPECT_EQ(eng::objects_to_json(view(back)), written);
}

}  // namespace
