// The first level's screens over its HUD: an open offer darkens the pause button and
// keeps its clicks, the screens read the selected language, and the screen-edge line
// is a live collider that meets nothing.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "actors/PlayerLogic.h"
#include "control/GameLogic.h"
#include "control/LevelSettings.h"
#include "control/SpineFixture.h"
#include "engine/physics/EdgeCollider2D.h"
#include "engine/physics/LayerTable.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/Camera.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "foundations/LocalizationHelper.h"
#include "interface/GUILogic.h"
#include "interface/GUIPauseControl.h"
#include "interface/LevelupScreen.h"
#include "interface/kit/UIScreen.h"

namespace vexlo {
namespace {

// Loads Level1 with a physics world present and keeps the HUD root and the class offer at hand.
// Tests reach the other screens by name under the HUD root, so renaming a scene object breaks the
// lookups here.
class Level1OverlayTest : public testing::SpineFixture {
protected:
    void SetUp() override {
        SpineFixture::SetUp();
        // Created before the scene loads, so the level's colliders come up with a world present.
        // The screen-edge test later queries this same world.
        physics = std::make_unique<eng::PhysicsWorld>();
        engine->scenes().load_scene_now("Level1");
        frames(2);
        ASSERT_NE(GUILogic::Instance.get(), nullptr);
        hud = &GUILogic::Instance.get()->game_object();
        class_screen = hud->find(LevelupScreen::ClassScreenName)->get_component<LevelupScreen>();
        ASSERT_NE(class_screen, nullptr);
    }
    void TearDown() override {
        // Undoes SetUp in reverse: the world made after the base setup goes before the base
        // teardown.
        physics.reset();
        SpineFixture::TearDown();
    }
    // Refreshes what the hero can be offered before showing the screen, then runs 60 frames,
    // because a card click during the opening is ignored. A failed ASSERT returns from this helper
    // only, and the calling test carries on.
    void open_class_offer() {
        PlayerLogic* hero = LevelSettings::Instance->hero();
        hero->refresh_equipment_availability_and_levelups();
        hero->show_classi_levelup_screen();
        ASSERT_TRUE(class_screen->offer_open());
        frames(60);
    }
    // The topmost UI element at the centre of an object, and that centre (window pixels).
    eng::GameObject* topmost_at(eng::GameObject& g, eng::Vec2* at = nullptr) {
        // Brings the layout up to date first, since the rectangle read next is only as fresh as
        // the last canvas update.
        eng::ui::Canvas::force_update_canvases();
        const eng::Vec2 p =
            eng::ui::Canvas::world_to_screen(g.get_component<eng::ui::RectTransform>()->world_rect().center());
        // Written before the raycast, so the caller gets the point even when nothing is hit and
        // the result is null.
        if (at) *at = p;
        std::vector<eng::ui::Graphic*> hits;
        eng::ui::EventSystem::raycast_all(p, hits);
        return hits.empty() ? nullptr : &hits.front()->game_object();
    }
    // Presses and releases at one point with a frame between, so the UI sees two separate pointer
    // states, then gives the result two frames to show.
    void click(eng::Vec2 at) {
        eng::ui::EventSystem* es = eng::ui::EventSystem::current();
        es->pointer(0, at, true);
        frames(1);
        es->pointer(0, at, false);
        frames(2);
    }
    // A missing object or one with no text yields "(none)", so a wrong name shows up as a failed
    // comparison instead of a null dereference.
    std::string text_of(const char* name) {
        eng::GameObject* g = hud->find(name);
        auto* t = g ? g->get_component_in_children<eng::ui::Text>(true) : nullptr;
        return t ? t->text : "(none)";
    }

    // The only owned member of the three; the two pointers below refer to objects of the loaded
    // scene and must not be deleted here.
    std::unique_ptr<eng::PhysicsWorld> physics;
    eng::GameObject* hud = nullptr;
    LevelupScreen* class_screen = nullptr;
};

TEST_F(Level1OverlayTest, AnOpenOfferDarkensThePauseButtonAndKeepsItsClicks) {
    eng::GameObject* pause = hud->find("xPause");
    ASSERT_NE(pause, nullptr);
    eng::Vec2 at;
    // Stores the button's centre while it is uncovered. Both clicks below reuse this point, so
    // they differ only in what lies on top of it.
    EXPECT_EQ(topmost_at(*pause, &at), pause);

    open_class_offer();
    eng::GameObject* darkening = hud->find("xDarkening");
    ASSERT_TRUE(darkening && darkening->active_in_hierarchy());
    EXPECT_EQ(topmost_at(*pause), darkening) << "drawn under the offer's darkening";
    click(at);
    EXPECT_FALSE(hud->find("xPauseScreen")->active_self()) << "the click went nowhere";
    EXPECT_FALSE(GUIPauseControl::InPauseMenu());
    EXPECT_TRUE(class_screen->offer_open());

    // Once the offer is taken the button pauses again.
    class_screen->Button_Clicked(0);
    // Lets the offer finish closing; until the darkening is gone, the raycast would still find it
    // above the button.
    frames(60);
    ASSERT_FALSE(class_screen->offer_open());
    EXPECT_EQ(topmost_at(*pause), pause);
    click(at);
    EXPECT_TRUE(GUIPauseControl::InPauseMenu());
}

TEST_F(Level1OverlayTest, TheOfferPauseMenuAndHudReadTheSelectedLanguage) {
    LocalizationHelper::SetGameLocale("ru");
    // Raises the redraw flags by hand and runs a frame, so that the level text is written again in
    // the new language before it is read.
    GameLogic::run.ui_any_dirty = GameLogic::run.ui_exp_dirty = true;
    frames(1);
    // rfind with position 0 is a prefix test: "Ур. 1" and "Ур. 7" both pass, so the hero's level
    // does not matter.
    EXPECT_EQ(text_of("xLevel Text").rfind("Ур. ", 0), 0u) << text_of("xLevel Text");

    open_class_offer();
    EXPECT_EQ(text_of("Text"), "НОВЫЙ УРОВЕНЬ!");
    eng::GameObject* card = class_screen->choice_buttons[0].get();
    // Which ribbon is active depends on whether the drawn class is new or already has a level. The
    // test takes the active one and accepts either wording.
    eng::GameObject* ribbon = card->find("new")->active_self() ? card->find("new") : card->find("lvlup");
    const std::string ribbon_text = ribbon->get_component_in_children<eng::ui::Text>()->text;
    EXPECT_TRUE(ribbon_text == "НОВОЕ!" || ribbon_text == "УЛУЧШЕНИЕ") << ribbon_text;
    // The classes' own names, descriptions and effects from their records.
    for (const LevelupPrize& p : class_screen->premi_visualizzati)
        for (const char* english : {"Marksman", "Quickhand", "Warden", "Scavenger", "Volley", "Veteran", "Damage", "Cooldown"}) {
            EXPECT_EQ(p.title().find(english), std::string::npos) << p.title();
            EXPECT_EQ(p.description().find(english), std::string::npos) << p.description();
        }
    const std::string reroll = class_screen->rerollButton->game_object().get_component_in_children<eng::ui::Text>()->text;
    EXPECT_EQ(reroll.rfind("Заново (x", 0), 0u) << reroll;
    // Takes a card and lets the offer close, so the pause menu opens over the plain HUD.
    class_screen->Button_Clicked(0);
    frames(60);

    GUIPauseControl::TogglePauseMenu();
    frames(40);
    eng::GameObject* menu = hud->find("xPauseScreen");
    ASSERT_TRUE(menu->active_self());
    std::vector<std::string> labels;
    for (auto* t : menu->get_components_in_children<eng::ui::Text>()) labels.push_back(t->text);
    for (const char* want : {"Пауза", "Продолжить", "Карта", "Настройки", "Сдаться"})
        EXPECT_NE(std::find(labels.begin(), labels.end(), want), labels.end()) << want;
    const std::string stats = menu->find("xPauseStatsText")->get_component<eng::ui::Text>()->text;
    EXPECT_NE(stats.find("Характеристики"), std::string::npos) << stats;
    EXPECT_NE(stats.find("Здоровье"), std::string::npos) << stats;
    EXPECT_NE(stats.find("Рост"), std::string::npos) << "the hero's trait, by its term" << stats;
    // The units too, and the level's name.
    for (const char* english : {" hp\n", " hp/s\n", " m/s\n", " m\n"})
        EXPECT_EQ(stats.find(english), std::string::npos) << english << stats;
    EXPECT_NE(stats.find(" ОЗ/с\n"), std::string::npos) << stats;
    EXPECT_EQ(LevelSettings::Instance->ElementName(), "Мшистый луг");

    // Chinese texts draw in the font with its glyphs.
    LocalizationHelper::SetGameLocale("zh-Hans");
    // No frame runs between a locale switch and the reads that follow it, so an open Text has to
    // change both its string and its font at once. The switch back to English shows that the font
    // choice is undone too.
    auto* title = menu->find("Title")->get_component<eng::ui::Text>();
    EXPECT_EQ(title->text, "已暂停");
    EXPECT_EQ(title->font_in_use(), LocalizationHelper::DefaultChineseFont);
    LocalizationHelper::SetGameLocale("en");
    EXPECT_EQ(title->text, "Paused");
    EXPECT_EQ(title->font_in_use(), LocalizationHelper::DefaultFont);
}

// The HUD's texts read over a crowd: each is drawn with a dark outline.
TEST_F(Level1OverlayTest, TheHudTextsCarryAnOutline) {
    for (const char* name : {"xLevel Text", "xTimer Text", "xGold Text"}) {
        eng::GameObject* g = hud->find(name);
        ASSERT_NE(g, nullptr) << name;
        const auto* t = g->get_component<eng::ui::Text>();
        ASSERT_NE(t, nullptr) << name;
        EXPECT_GT(t->outline_width, 0.0f) << name;
        EXPECT_GT(t->outline_color.a, 0.5f) << name;
        // The three channels are summed: 0.1 each gives 0.3 and passes, while a mid grey of 0.5
        // each gives 1.5 and fails.
        EXPECT_LT(t->outline_color.r + t->outline_color.g + t->outline_color.b, 0.6f) << name << ": dark";
    }
}

TEST_F(Level1OverlayTest, WeaponCardsReadTheSelectedLanguageKeepingTheirBonus) {
    LocalizationHelper::SetGameLocale("it");
    PlayerLogic* hero = LevelSettings::Instance->hero();
    auto* screen = hud->find(LevelupScreen::WeaponScreenName)->get_component<LevelupScreen>();
    ASSERT_NE(screen, nullptr);
    hero->refresh_equipment_availability_and_levelups();
    hero->show_weapon_levelup_screen();
    ASSERT_TRUE(screen->offer_open());
    frames(60);
    ASSERT_FALSE(screen->premi_visualizzati.empty());
    for (const LevelupPrize& p : screen->premi_visualizzati)
        for (const char* english : {"Bolt", "Orbit", "Bomb", "Needle", "Wave", "Starfall"}) {
            // Compares the whole title, so only an untranslated one such as "Bolt Lv1" fails. The
            // description checks look for common English words, with a leading space so that they
            // match at the start of a word.
            EXPECT_NE(p.title(), std::string(english) + " Lv1");
            EXPECT_EQ(p.description().find(" enemy"), std::string::npos) << p.description();
            EXPECT_EQ(p.description().find(" you"), std::string::npos) << p.description();
        }
    // The hero's own Bolt at level 1 offers its second level: the term, then the bonus.
    WeaponController* bolt = hero->all_weapons().at(0);
    EXPECT_EQ(bolt->ElementName(), "Dardo");
    EXPECT_EQ(bolt->levelup_configuration.at(0).features.at(0).ElementName(), "Danno +4");
    LocalizationHelper::SetGameLocale("en");
    // Read from the same controller after the switch, so the description must be looked up when
    // asked for and not fixed when the weapon was made.
    EXPECT_EQ(bolt->ElementDescription(), "Fires a bolt at the nearest enemy.");
}

// The level's spawn events that carry a message show it on the HUD as they begin: the
// first wave's at once, then the alpha wolf's arrival and the elder's in the last minute.
TEST_F(Level1OverlayTest, SpawnEventsWithAMessageShowItOnTheHud) {
    auto* wave_text = hud->find("xWaveEventMessage")->get_component<eng::ui::Text>();
    struct Case {
        int second;
        const char* message;
    };
    // Kept in rising order of time, because the loop only moves the run's clock forward.
    const Case cases[] = {{0, "They are coming..."},
                          {240, "The alpha wolf is here!"},
                          {280, "The elder wolf comes. Slay it to survive!"}};
    for (const Case& c : cases) {
        // Jumps to one second before the event: for 240 the clock is set to 239. For the first
        // case the limit is -1, so the clock is left alone. The frames then run until the clock
        // has passed the event's second, 241 here, or 200 frames are spent.
        if (GameLogic::run.secondi_passati < c.second - 1) GameLogic::set_secondi_passati(c.second - 1);
        // The wave tick runs a few steps into its second.
        for (int n = 0; n < 200 && GameLogic::run.secondi_passati <= c.second; ++n) frames(1);
        EXPECT_TRUE(wave_text->game_object().active_self()) << c.message;
        EXPECT_EQ(wave_text->text, c.message);
    }
}

// A card taken in the step in which the hero dies: the offer closes under the death
// panel and the game stays paused.
TEST_F(Level1OverlayTest, AnOfferTakenAsTheHeroDiesLeavesTheGamePaused) {
    open_class_offer();
    PlayerLogic* hero = LevelSettings::Instance->hero();
    // The card, the zero health and the death come with no frame between them, so closing the
    // offer and the death panel overlap. The danger is that the closing offer resumes the game.
    class_screen->Button_Clicked(0);
    hero->set_hp(0.0f);
    hero->die();
    frames(120);
    EXPECT_FALSE(class_screen->game_object().active_self());
    EXPECT_TRUE(hud->find("PreGameOverScreen")->active_self());
    EXPECT_TRUE(GameLogic::run.Paused);
}

// Checks two sides of the same collider: no named layer collides with it, yet a query that asks
// for its layer still finds it.
TEST_F(Level1OverlayTest, TheScreenEdgeIsALiveLineThatMeetsNoLayer) {
    eng::Camera* cam = eng::Camera::main();
    ASSERT_NE(cam, nullptr);
    auto* edge = cam->game_object().get_component_in_children<eng::EdgeCollider2D>(true);
    ASSERT_NE(edge, nullptr);
    EXPECT_TRUE(edge->in_physics());
    const int layer = edge->game_object().layer();
    // Goes through the 32 layer slots and skips those without a name. The edge's own layer is
    // among those tested if it has a name.
    for (int other = 0; other < 32; ++other) {
        if (eng::LayerTable::get().name(other).empty()) continue;
        EXPECT_FALSE(physics->layers_collide(layer, other)) << eng::LayerTable::get().name(other);
    }

    // Its right-hand side, found by a query with its layer, moves with the camera.
    const uint32_t mask = 1u << layer;
    // Takes the point at index 2 as lying on the right-hand side, so the order of the collider's
    // points matters here. Only its world x is used; the height comes from the camera.
    const eng::Vec2 right = edge->game_object().transform().transform_point(edge->points()[2]);
    EXPECT_EQ(physics->overlap_circle({right.x, cam->game_object().transform().position().y}, 0.1f, mask).size(), 1u);
    // Casts from the camera's position to the right for up to 100 units. The first hit on this
    // layer must lie within 0.001 of the x computed from the point.
    const eng::RaycastHit2D hit = physics->raycast(cam->game_object().transform().position(), {1, 0}, 100, mask);
    ASSERT_TRUE(hit);
    EXPECT_NEAR(hit.point.x, right.x, 1e-3f);
}

}  // namespace
}  // namespace vexlo
