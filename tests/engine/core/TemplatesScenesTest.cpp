/*
 * Drives templates and scenes through a live engine and checks the objects, references, hook calls
 * and error texts that come out. The fixture replaces the scene source with a map of JSON strings,
 * so a test puts a scene's text in the map, loads it by name and looks at the result. Probe
 * components write label and hook into a shared journal, which some tests clear again just before
 * the part they measure. Loads happen at once, at the end of a frame or over several frames. The
 * last test uses real files in a temporary folder instead.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <unistd.h>

#include "CoreProbe.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Templates.h"

namespace {

using coretest::entries;
using coretest::journal;
using coretest::Probe;
using eng::GameObject;
using nlohmann::json;

class TemplatesScenesTest : public ::testing::Test {
protected:
    // The journal is not the fixture's own, so it is emptied first. The source looks in the map at
    // load time, which lets a test change a scene between loads. It fills in the file name before
    // it can throw.
    TemplatesScenesTest() {
        journal().clear();
        engine.scenes().set_scene_source([this](const std::string& name, std::string& file) {
            file = "scenes/" + name + ".json";
            auto it = scenes.find(name);
            if (it == scenes.end()) throw eng::DataError(file + ": file not found");
            return json::parse(it->second);
        });
    }
    eng::Engine engine;
    std::map<std::string, std::string> scenes;
};

// Two probes sit on the root: probes[0] aims at a descendant and probes[1] at the root itself,
// while the one on Stock aims outside the tree. The copy has to redirect the first two to its own
// objects and leave the third alone.
TEST_F(TemplatesScenesTest, InstantiateCopiesAndRemapsInnerReferences) {
    GameObject* outside = GameObject::create("World");
    auto gun = eng::object_from_json(json::parse(R"({
        "name": "Gun", "position": [1, 2],
        "components": [{"type": "CoreTestProbe", "label": "aim", "target": "Gun/Barrel/Muzzle"},
                       {"type": "CoreTestProbe", "label": "self", "target": "Gun"}],
        "children": [{"name": "Barrel", "children": [{"name": "Muzzle", "position": [0, 1]}]},
                     {"name": "Stock", "components": [{"type": "CoreTestProbe", "label": "out"}]}]})"),
                                     "templates/Gun.json");
    gun->transform().find("Stock")->game_object().get_component<Probe>()->target = outside;
    // The store takes the tree over here, so the test goes on through the returned reference and
    // no longer through gun.
    GameObject& tmpl = engine.templates().add("Gun", std::move(gun));
    EXPECT_TRUE(journal().empty());  // templates run no hook

    GameObject* copy = eng::instantiate(tmpl, eng::Vec2{5, 5});
    EXPECT_EQ(copy->name(), "Gun");
    EXPECT_EQ(copy->transform().position(), (eng::Vec2{5, 5}));
    auto probes = copy->get_components<Probe>();
    ASSERT_EQ(probes.size(), 2u);
    GameObject* muzzle = copy->find("Muzzle");
    ASSERT_NE(muzzle, nullptr);
    EXPECT_NE(muzzle, tmpl.find("Muzzle"));
    EXPECT_EQ(probes[0]->target.get(), muzzle);
    EXPECT_EQ(probes[1]->target.get(), copy);
    EXPECT_EQ(copy->find("Stock")->get_component<Probe>()->target.get(), outside);  // outside stays outside
    EXPECT_EQ(tmpl.get_component<Probe>()->target.get(), tmpl.find("Muzzle"));     // the template is untouched
    // Both hooks have run inside instantiate, before any frame was stepped.
    EXPECT_EQ(entries("aim"), (std::vector<std::string>{"awake", "enable"}));

    // Templates stay live: an edit shows in the next copy only.
    tmpl.get_component<Probe>()->speed = 9;
    GameObject::create("Scope", &tmpl);
    GameObject* second = eng::instantiate(tmpl);
    EXPECT_EQ(second->get_component<Probe>()->speed, 9);
    EXPECT_NE(second->find("Scope"), nullptr);
    EXPECT_EQ(copy->find("Scope"), nullptr);
    EXPECT_EQ(copy->get_component<Probe>()->speed, 0);

    // Written back by field name, references as paths inside the tree.
    json j = eng::object_to_json(*copy);
    // The path starts at the copy's root and is built from object names, so it reads like the
    // template's although it points into the copy.
    EXPECT_EQ(j["components"][0]["target"], "Gun/Barrel/Muzzle");
    EXPECT_EQ(j["components"][0]["speed"], 0);
}

TEST_F(TemplatesScenesTest, SceneHoldsTemplateCopiesThatItsReferencesReach) {
    engine.templates().add("Panel", eng::object_from_json(json::parse(R"({
        "name": "Panel", "components": [{"type": "CoreTestProbe", "label": "panel", "target": "Panel/Knob"}],
        "children": [{"name": "Knob"}]})"), "templates/Panel.json"));
    // The first copy overrides name, active state and position; the second keeps the template's
    // name, so the two can be told apart by find. Pointer reaches Knob, which comes from the
    // template, through the copy's new name.
    scenes["Hud"] = R"({"objects": [{"name": "Hud", "children": [
        {"template": "Panel", "name": "xLeft", "active": false, "position": [3, 4]},
        {"template": "Panel"}]},
        {"name": "Pointer", "components": [{"type": "CoreTestProbe", "label": "ptr", "target": "Hud/xLeft/Knob"}]}]})";
    engine.scenes().load_scene_now("Hud");
    GameObject* left = engine.scenes().find("xLeft");
    ASSERT_NE(left, nullptr);
    EXPECT_FALSE(left->active_self());
    EXPECT_EQ(left->transform().local_position(), (eng::Vec2{3, 4}));
    // The template wrote this path as Panel/Knob; it still leads to the copy's own Knob although
    // the copy is now called xLeft.
    EXPECT_EQ(left->get_component<Probe>()->target.get(), left->find("Knob"));  // inner references stay inside
    GameObject* right = engine.scenes().find("Panel");
    ASSERT_NE(right, nullptr);
    EXPECT_EQ(right->get_component<Probe>()->target.get(), right->find("Knob"));
    EXPECT_EQ(engine.scenes().find("Pointer")->get_component<Probe>()->target.get(), left->find("Knob"));

    struct Bad {
        const char* json;
        const char* field;
    };
    // A template entry takes no children, and its template must be a name that exists. Building
    // later asks for a boolean, an inactive entry and a name of its own; the rows for that field
    // break one of these at a time. The message has to name the field or the path at fault.
    for (Bad c : {Bad{R"({"objects": [{"template": "Panel", "children": []}]})", "objects[0].children"},
                  Bad{R"({"objects": [{"template": 7}]})", "objects[0].template"},
                  Bad{R"({"objects": [{"template": "NoSuchPanel"}]})", "NoSuchPanel"},
                  Bad{R"({"objects": [{"template": "Panel", "name": "P", "built_when_active": true}]})",
                      "objects[0].built_when_active"},
                  Bad{R"({"objects": [{"template": "Panel", "name": "P", "active": false, "built_when_active": 1}]})",
                      "objects[0].built_when_active"},
                  Bad{R"({"objects": [{"template": "Panel", "active": false, "built_when_active": true}]})",
                      "objects[0].built_when_active"},
                  // Nothing refers into a copy made later.
                  Bad{R"({"objects": [{"template": "Panel", "name": "P", "active": false, "built_when_active": true},
                      {"name": "Ptr", "components": [{"type": "CoreTestProbe", "target": "P/Knob"}]}]})", "P/Knob"}}) {
        scenes["Bad"] = c.json;
        try {
            engine.scenes().load_scene_now("Bad");
            ADD_FAILURE() << c.json;
        } catch (const eng::DataError& e) {
            EXPECT_NE(std::string(e.what()).find(c.field), std::string::npos) << e.what();
        }
    }
}

// A copy built when first activated is, from then on, the copy the scene would have
// made at once: the same tree, references and hooks, called in the same order among
// the scene's other objects.
TEST_F(TemplatesScenesTest, CopyBuiltWhenActiveMatchesOneMadeWithTheScene) {
    // Root and child refer to each other, and tag and scale come from the template alone, so a
    // copy missing any of them would show below.
    engine.templates().add("Panel", eng::object_from_json(json::parse(R"({
        "name": "Panel", "tag": "Respawn", "scale": [2, 2],
        "components": [{"type": "CoreTestProbe", "label": "panel", "target": "Panel/Knob"}],
        "children": [{"name": "Knob", "components": [{"type": "CoreTestProbe", "label": "knob", "target": "Panel"}]}]})"),
                                                       "templates/Panel.json"));
    // The extra text lands inside the template entry, after its position, so the two scenes differ
    // in that one field.
    auto scene = [](const char* extra) {
        return std::string(R"({"objects": [{"name": "First", "components": [{"type": "CoreTestProbe", "label": "first"}]},
            {"template": "Panel", "name": "xMenu", "active": false, "position": [3, 4])") +
               extra + R"(},
            {"name": "Last", "components": [{"type": "CoreTestProbe", "label": "last"}]}]})";
    };
    std::vector<std::string> journals[2];
    for (int later = 0; later < 2; ++later) {
        SCOPED_TRACE(later ? "built when active" : "made with the scene");
        scenes["Menu"] = scene(later ? R"(, "built_when_active": true)" : "");
        engine.scenes().load_scene_now("Menu");
        GameObject* menu = engine.scenes().find("xMenu");
        ASSERT_NE(menu, nullptr);
        EXPECT_EQ(menu->waiting_to_build(), later == 1);
        // The object itself exists from the load on, so it can be found and activated; what the
        // template adds is still absent, hence 0 children instead of 1.
        EXPECT_EQ(menu->transform().child_count(), later ? 0u : 1u);
        // One frame passes first, so First and Last are already running when the copy is
        // activated.
        engine.step_frame(0.02f);
        // Drops the hooks of the load, the first frame and the pass before, leaving those that
        // come with activation.
        journal().clear();
        menu->set_active(true);
        EXPECT_FALSE(menu->waiting_to_build());
        // No frame is stepped since set_active, so the tree and its references must be complete
        // when that call returns.
        GameObject* knob = menu->find("Knob");
        ASSERT_NE(knob, nullptr);
        EXPECT_EQ(menu->get_component<Probe>()->target.get(), knob);
        EXPECT_EQ(knob->get_component<Probe>()->target.get(), menu);
        EXPECT_EQ(menu->tag(), "Respawn");
        EXPECT_EQ(menu->transform().local_position(), (eng::Vec2{3, 4}));
        EXPECT_EQ(menu->transform().local_scale(), (eng::Vec2{2, 2}));
        engine.step_frame(0.02f);
        engine.step_frame(0.02f);
        journals[later] = journal();
        // The journal has been saved by now, so the hooks of this second round stay out of the
        // comparison. A second build would give two probes or two children.
        menu->set_active(false);
        menu->set_active(true);  // built once
        EXPECT_EQ(menu->get_components<Probe>().size(), 1u);
        EXPECT_EQ(menu->transform().child_count(), 1u);
    }
    EXPECT_EQ(journals[1], journals[0]);
    const std::vector<std::string> updates = [&] {
        std::vector<std::string> u;
        for (auto& e : journals[1])
            if (e.find(".update") != std::string::npos) u.push_back(e);
        return u;
    }();
    // Two frames of four updates each. The copy's probes run between First and Last, its place in
    // the scene, even when they were made after both.
    EXPECT_EQ(updates, (std::vector<std::string>{"first.update", "panel.update", "knob.update", "last.update",
                                                 "first.update", "panel.update", "knob.update", "last.update"}));
}

// A broken template behind a copy built when active: the scene loads, and activating
// the copy fails with the error the scene's load would have failed with, as often as
// it is tried, leaving it inactive and empty.
TEST_F(TemplatesScenesTest, CopyBuiltWhenActiveFailsAsTheSceneWouldHaveWhenActivated) {
    // The scene without the flag is loaded first, to get the error text that the later activation
    // must match word for word.
    scenes["Menu"] = R"({"objects": [{"template": "NoSuchPanel", "name": "xMenu", "active": false}]})";
    std::string at_load;
    try {
        engine.scenes().load_scene_now("Menu");
        ADD_FAILURE() << "no error";
    } catch (const eng::DataError& e) {
        at_load = e.what();
    }
    scenes["Menu"] = R"({"objects": [{"template": "NoSuchPanel", "name": "xMenu", "active": false, "built_when_active": true}]})";
    engine.scenes().load_scene_now("Menu");
    GameObject* menu = engine.scenes().find("xMenu");
    ASSERT_NE(menu, nullptr);
    // The second attempt shows that a failed build leaves the object still waiting, so activating
    // it tries the template again and fails alike.
    for (int attempt = 0; attempt < 2; ++attempt) {
        try {
            menu->set_active(true);
            ADD_FAILURE() << "no error";
        } catch (const eng::DataError& e) {
            EXPECT_EQ(std::string(e.what()), at_load);
        }
        EXPECT_FALSE(menu->active_self());
        EXPECT_TRUE(menu->waiting_to_build());
    }
    // Equal texts alone could both be useless, so the message must also name the scene file and
    // the template.
    EXPECT_NE(at_load.find("scenes/Menu.json"), std::string::npos);
    EXPECT_NE(at_load.find("NoSuchPanel"), std::string::npos);
}

TEST_F(TemplatesScenesTest, SceneChangeRunsOldDestroyHooksFirstAndKeepsPersistentObjects) {
    scenes["One"] = R"({"objects": [{"name": "A", "components": [{"type": "CoreTestProbe", "label": "one"}]}]})";
    scenes["Two"] = R"({"objects": [{"name": "B", "components": [{"type": "CoreTestProbe", "label": "two"}]}]})";
    engine.scenes().load_scene_now("One");
    GameObject* kept = GameObject::create("Keeper");
    auto keeper = std::make_unique<Probe>();
    keeper->label = "kept";
    kept->add_component(std::move(keeper));
    // Takes the keeper out of what a scene change destroys; the Ref made next tells later whether
    // the object is still alive.
    eng::dont_destroy_on_load(kept);
    eng::Ref<GameObject> kept_ref(kept);
    engine.step_frame(0.02f);

    journal().clear();
    // Only a request: scene One still runs its update and late hooks in the next frame, and the
    // swap follows them.
    engine.scenes().load_scene("Two");
    EXPECT_EQ(engine.scenes().active_scene().name(), "One");  // at the end of the frame
    engine.step_frame(0.02f);
    EXPECT_EQ(engine.scenes().active_scene().name(), "Two");
    std::vector<std::string> expected{"one.update", "one.late", "one.disable", "one.destroy", "two.awake", "two.enable"};
    std::vector<std::string> got;
    // Entries of the keeper are left out by their prefix and checked apart below; the fixed step
    // of One is left out too, so the list starts at its update.
    for (auto& e : journal())
        if (e.rfind("kept.", 0) != 0 && e != "one.fixed") got.push_back(e);
    EXPECT_EQ(got, expected);
    EXPECT_TRUE(kept_ref.alive());
    EXPECT_EQ(entries("kept"), (std::vector<std::string>{"fixed", "update", "late"}));
    EXPECT_EQ(engine.scenes().find("Keeper"), kept);
    EXPECT_EQ(engine.scenes().find("A"), nullptr);
}

TEST_F(TemplatesScenesTest, LoadOverSeveralFramesReportsProgress) {
    scenes["Two"] = R"({"objects": [{"name": "B", "components": [{"type": "CoreTestProbe", "label": "two"}]}]})";
    auto op = engine.scenes().load_scene_async("Two");
    // Holds the load back: progress climbs to 0.9 and stays there until the flag is set again.
    op->allow_activation = false;
    std::vector<float> progress;
    for (int i = 0; i < 4; ++i) {
        engine.step_frame(0.02f);
        progress.push_back(op->progress);
    }
    EXPECT_EQ(progress, (std::vector<float>{0.3f, 0.9f, 0.9f, 0.9f}));
    EXPECT_TRUE(entries("two").empty());
    op->allow_activation = true;
    engine.step_frame(0.02f);
    EXPECT_TRUE(op->done);
    EXPECT_FALSE(op->failed);
    EXPECT_EQ(op->progress, 1.0f);
    EXPECT_EQ(entries("two"), (std::vector<std::string>{"awake", "enable"}));

    // A load replaced by another one says so.
    auto first = engine.scenes().load_scene_async("Two");
    auto second = engine.scenes().load_scene_async("Two");
    // The first load is ended by the second call itself, before any frame, so code waiting on done
    // is not left hanging.
    EXPECT_TRUE(first->done && first->failed);
    EXPECT_FALSE(second->done);
}

TEST_F(TemplatesScenesTest, BrokenSceneNamesTheFileAndTheField) {
    struct Case {
        const char* json;
        std::vector<std::string> expected;  // parts of the message
    };
    // The path in a message counts from 0 and follows the nesting, so a number as the name of B's
    // first child is reported at objects[1].children[0].name. A misspelt field is an error too,
    // not skipped.
    const Case cases[] = {
        {R"({"objects": [{"name": "A", "components": [{"type": "CoreTestProbe", "speed": "fast"}]}]})",
         {"scenes/Bad.json", "objects[0].components[0].speed"}},
        {R"({"objects": [{"name": "A"}, {"name": "B", "children": [{"name": 3}]}]})",
         {"scenes/Bad.json", "objects[1].children[0].name"}},
        {R"({"objects": [{"name": "A", "components": [{"type": "NoSuchType"}]}]})",
         {"scenes/Bad.json", "objects[0].components[0].type", "NoSuchType"}},
        {R"({"objects": [{"name": "A", "components": [{"type": "CoreTestProbe", "spede": 1}]}]})",
         {"scenes/Bad.json", "objects[0].components[0].spede"}},
        {R"({"objects": [{"name": "A", "components": [{"type": "CoreTestProbe", "target": "A/Nope"}]}]})",
         {"scenes/Bad.json", "objects[0].components[0]", "A/Nope"}},
        {R"({"objects": [{"name": "A", "position": "here"}]})", {"scenes/Bad.json", "objects[0]"}},
        {R"({"things": []})", {"scenes/Bad.json", "objects"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json);
        scenes["Bad"] = c.json;
        std::string message;
        try {
            engine.scenes().load_scene_now("Bad");
            ADD_FAILURE() << "no error";
        } catch (const eng::DataError& e) {
            message = e.what();
        }
        for (auto& part : c.expected) EXPECT_NE(message.find(part), std::string::npos) << message;
    }

    // Loaded in the frame: logged, and the current scene stays.
    std::vector<std::string> errors;
    // The same kind of broken text is now loaded through a frame, where the error is logged and
    // not thrown, so a sink collects it.
    int sink = eng::add_log_sink([&](eng::LogLevel l, const std::string& m) {
        if (l == eng::LogLevel::Error) errors.push_back(m);
    });
    GameObject::create("Survivor");
    engine.scenes().load_scene("Bad");
    engine.step_frame(0.02f);
    eng::remove_log_sink(sink);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("scenes/Bad.json"), std::string::npos);
    EXPECT_NE(engine.scenes().find("Survivor"), nullptr);
}

TEST(SceneFiles, UnreadableFileIsNamed) {
    namespace fs = std::filesystem;
    // The process id keeps runs going on at the same time out of each other's folder.
    fs::path dir = fs::temp_directory_path() / ("vexlo-scenes-" + std::to_string(::getpid()));
    fs::create_directories(dir / "scenes");
    // Cut off inside the array, so parsing fails. Each stream is a temporary that closes at the
    // end of its statement, which writes the text out before the engine reads it.
    std::ofstream(dir / "scenes" / "Cut.json") << "{\"objects\": [";
    fs::create_directories(dir / "templates");
    std::ofstream(dir / "templates" / "Bullet.json") << R"({"name": "Bullet"})";
    std::ofstream(dir / "scenes" / "Range.json")
        << R"({"objects": [{"name": "Gun", "components": [{"type": "CoreTestProbe", "target": "template:Bullet"}]}]})";
    eng::EngineConfig config;
    config.data_dir = dir.string();
    eng::Engine engine(config);
    try {
        engine.scenes().load_scene_now("Cut");
        ADD_FAILURE() << "no error";
    } catch (const eng::DataError& e) {
        EXPECT_NE(std::string(e.what()).find((dir / "scenes" / "Cut.json").string()), std::string::npos) << e.what();
    }
    EXPECT_FALSE(engine.scenes().scene_exists("Missing"));

    // Templates named by reference are read on first use.
    engine.scenes().load_scene_now("Range");
    GameObject* gun = engine.scenes().find("Gun");
    ASSERT_NE(gun, nullptr);
    // The target is the stored template itself, not a copy of it.
    EXPECT_EQ(gun->get_component<Probe>()->target.get(), &engine.templates().get("Bullet"));
    fs::remove_all(dir);
}

}  // namespace
