// Texts bound to a locale entry follow the selected locale; texts in the default
// family draw in the locale's family.
#include "engine/ui/LocalizedText.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "engine/core/Scene.h"
#include "engine/core/Templates.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiFixture.h"
#include "support/LogCapture.h"

namespace {

using eng::Localization;
using eng::ui::LocalizedText;
using eng::ui::Text;

// Localization is one object shared by the whole process, so it outlives the engine of a single
// test. SetUp empties it and adds two small locales; TearDown empties it again and loads the
// locale folder, so that these entries do not leak into later tests.
class LocalizedTextTest : public vexlo_test::UiFixture {
protected:
    void SetUp() override {
        UiFixture::SetUp();
        Localization& loc = Localization::get();
        loc.clear();
        loc.add_locale("en", "English", {{"Menu", {{"resume", "Resume"}, {"map", "Map"}}}});
        // "map" is left out here on purpose of the fallback check: under "ru" that label has to
        // show the "en" entry.
        loc.add_locale("ru", "Русский", {{"Menu", {{"resume", "Продолжить"}}}});
        loc.select("en");
    }
    void TearDown() override {
        Localization::get().clear();
        Localization::get().load_folder(eng::Application::data_path() + "/locales");
        UiFixture::TearDown();
    }
    // The object stays switched off until both components are filled in, so the binding first
    // becomes active with its table and entry already set and the authored text in place.
    Text* label(const std::string& name, const char* entry, const char* authored) {
        auto* g = &rect(name, nullptr)->game_object();
        g->set_active(false);
        auto* t = g->add_component<Text>();
        t->text = authored;
        g->add_component<LocalizedText>()->textLoc = {"Menu", entry};
        g->set_active(true);
        return t;
    }
};

TEST_F(LocalizedTextTest, TextsFollowTheSelectedLocaleAndKeepTheAuthoredTextForAMissingEntry) {
    // The capture has to exist before the labels are made, because the missing entry is reported
    // while they are set up.
    testing_support::LogCapture log;
    Text* resume = label("Resume", "resume", "resume?");
    Text* map = label("Map", "map", "map?");
    Text* lost = label("Lost", "nothing", "Authored");
    EXPECT_EQ(resume->text, "Resume");
    EXPECT_EQ(lost->text, "Authored");
    EXPECT_TRUE(log.has("no entry Menu/nothing")) << log.all();

    Localization::get().select("ru");
    EXPECT_EQ(resume->text, "Продолжить");
    EXPECT_EQ(map->text, "Map");  // the fallback locale's entry
    EXPECT_EQ(lost->text, "Authored");
    // Two locales have been selected by now, so a warning repeated at the switch would make this
    // count 2.
    EXPECT_EQ(std::count_if(log.lines.begin(), log.lines.end(),
                            [](const std::string& l) { return l.find("Menu/nothing") != std::string::npos; }),
              1);

    // Switched off while the locale changes: set again when it comes back.
    resume->game_object().set_active(false);
    Localization::get().select("en");
    // Written after the select, so the "Resume" expected below can only come from switching the
    // object on again.
    resume->text = "stale";
    resume->game_object().set_active(true);
    EXPECT_EQ(resume->text, "Resume");

    // A destroyed binding no longer follows.
    eng::destroy(resume->game_object().get_component<LocalizedText>());
    frame();
    Localization::get().select("ru");
    EXPECT_EQ(resume->text, "Resume");
}

TEST_F(LocalizedTextTest, ACopyAndAnObjectFileCarryTheBinding) {
    nlohmann::json j = {{"name", "Title"},
                        {"components",
                         {{{"type", "RectTransform"}},
                          {{"type", "Text"}, {"text", "?"}},
                          {{"type", "LocalizedText"}, {"textLoc", {{"table", "Menu"}, {"entry", "resume"}}}}}}};
    eng::GameObject* live = engine->scenes().active_scene().add_root(eng::object_from_json(j, "title.json"));
    EXPECT_EQ(live->get_component<Text>()->text, "Resume");
    // The copy is made before the locale changes, so it passes only if it carries a binding of its
    // own and not just the text "Resume".
    eng::GameObject* copy = eng::instantiate(*live);
    Localization::get().select("ru");
    EXPECT_EQ(copy->get_component<Text>()->text, "Продолжить");
    EXPECT_EQ(live->get_component<Text>()->text, "Продолжить");

    // Component 2 is the LocalizedText. A bare string in place of the table and entry pair has to
    // be refused at load.
    j["components"][2]["textLoc"] = "resume";
    EXPECT_THROW(eng::object_from_json(j, "title.json"), eng::DataError);
}

TEST_F(LocalizedTextTest, DefaultFamilyTextsDrawInTheLocalesFamily) {
    Text* plain = label("Plain", "resume", "");
    Text* own = label("Own", "resume", "");
    own->font = "DejaVu Sans Mono";
    frame();
    // Both labels were laid out by the frame above, so a later rise in this shared counter comes
    // from the change of family.
    const uint64_t before = Text::layout_count();
    EXPECT_EQ(plain->font_in_use(), "DejaVu Sans");
    Localization::get().set_font_family("WenQuanYi Micro Hei");
    // The family in use changes at once, while the new layout waits for the next frame.
    EXPECT_EQ(plain->font_in_use(), "WenQuanYi Micro Hei");
    EXPECT_EQ(own->font_in_use(), "DejaVu Sans Mono");
    frame();
    EXPECT_GT(Text::layout_count(), before) << "laid out again in the new family";
    EXPECT_EQ(plain->font, "DejaVu Sans") << "the authored family is kept";
}

}  // namespace
