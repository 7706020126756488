/*
 * Builds bars, a description panel and buttons by hand and checks what they display, colour and
 * play for given values and states. The named child objects are made first and the widget
 * component is added last, so its parts are there when it looks for them. WidgetsTest supplies the
 * sounds, the options and a helper for bars; ButtonBehaviourTest adds an event system and two
 * buttons, which tests drive by selection and pointer. Gold, debug mode and the options are shared
 * by the whole process, so the fixture puts them back after each test.
 */
#include <gtest/gtest.h>

#include <string>

#include "control/GameLogic.h"
#include "control/IChallengeLockableElement.h"
#include "engine/core/Templates.h"
#include "engine/ui/Button.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiFixture.h"
#include "foundations/ChallengeData.h"
#include "interface/kit/ButtonBehaviour.h"
#include "interface/DescriptionPanel.h"
#include "interface/kit/Fillbar.h"
#include "interface/kit/FillbarMap.h"
#include "presentation/SoundFixture.h"
#include "presentation/SoundManager.h"
#include "support/LogCapture.h"

namespace vexlo {
namespace {

using eng::Color;
using eng::Vec2;

class WidgetsTest : public vexlo_test::UiFixture {
protected:
    void SetUp() override {
        UiFixture::SetUp();
        // Reset before Init, so no options from an earlier test remain. The volume is set to a
        // known level above zero.
        GameOptions::Reset();
        GameOptions::Init();
        GameOptions::Instance()->effect_volume = 0.8f;
        auto* sm = eng::GameObject::create("SoundManager");
        sound = sm->add_component<SoundManager>();
        // Short made-up tones; their names are what played() looks for.
        sound->SE_ok.audioClip = testing::test_tone("w_ok", 0.1f);
        sound->SE_back.audioClip = testing::test_tone("w_back", 0.1f);
        sound->SE_buzzer.audioClip = testing::test_tone("w_buzzer", 0.1f);
        sound->SE_cursor.audioClip = testing::test_tone("w_cursor", 0.05f);
        saved_gold = GameLogic::profile.gold;
    }
    void TearDown() override {
        GameLogic::profile.gold = saved_gold;
        GameLogic::process.DebugMode = false;
        UiFixture::TearDown();
        // The options go after the base has torn down the objects, which may still read them.
        GameOptions::Reset();
    }
    void run(float seconds) {
        // Whole steps of 1/60 second, with a margin against rounding: run(0.25f) gives fifteen
        // frames. The sound delays below are measured with this.
        for (float t = 0; t < seconds - 1e-4f; t += 1.0f / 60.0f) frame();
    }
    // Looks the clip up among those the manager lists as playing. Tests clear that list to tell a
    // new sound from an earlier one.
    bool played(const std::string& clip) const { return sound->audioClipsPlaying.count(clip) > 0; }

    // A bar with a fill, a danger marker, a counter and both lights.
    Fillbar* bar(bool active = true) {
        auto* b = rect("Bar", nullptr, {0.5f, 0.5f}, {0.5f, 0.5f}, {200, 20});
        // Set before the Fillbar is added, so with active = false the component starts out on an
        // inactive object.
        b->game_object().set_active(active);
        auto* fill = rect("xFill", &b->game_object(), {0, 0}, {0.5f, 1}, {0, 0});
        fill->game_object().add_component<eng::ui::Image>();
        rect("xDanger", &b->game_object(), {0, 0}, {1, 1}, {0, 0});
        counter = rect("xCounter", &b->game_object())->game_object().add_component<eng::ui::Text>();
        // A colour of its own, so a test can see the counter return to it after the danger red.
        counter->color = {0.2f, 0.3f, 0.4f, 1};
        green = &rect("GreenLight", &b->game_object())->game_object();
        red = &rect("RedLight", &b->game_object())->game_object();
        return b->game_object().add_component<Fillbar>();
    }

    SoundManager* sound = nullptr;
    // The counter and the two lights belong to the bar built last; a further call to bar()
    // replaces them.
    eng::ui::Text* counter = nullptr;
    eng::GameObject* green = nullptr;
    eng::GameObject* red = nullptr;
    float saved_gold = 0;
};

TEST_F(WidgetsTest, FillbarFillsDangerMarksAndCounts) {
    Fillbar* b = bar();
    frame();
    auto* fill = b->fill();
    auto* danger = b->danger_fill();
    // The maximum comes first, then the value: 5 of 10 fills half the width.
    b->Set(10, 5);
    EXPECT_FLOAT_EQ(fill->anchor_max().x, 0.5f);
    EXPECT_FLOAT_EQ(fill->anchor_max().y, 1.0f);
    EXPECT_FALSE(danger->game_object().active_self()) << "no danger limit, no marker";
    EXPECT_EQ(counter->text, "5/10");
    b->Set(10, 15);
    EXPECT_FLOAT_EQ(fill->anchor_max().x, 1.0f) << "capped at a full bar";
    // Only the fill is capped; the counter shows the real value.
    EXPECT_EQ(counter->text, "15/10");

    b->Set(100, 60, 50);
    EXPECT_TRUE(danger->game_object().active_self());
    // The limit is 50 of 100, or 0.5, and the marker starts 0.01 before it.
    EXPECT_NEAR(danger->anchor_min().x, 0.49f, 1e-6f);
    // 60 is above the limit of 50, which turns the counter red and swaps the lights.
    EXPECT_TRUE(b->in_danger());
    EXPECT_EQ(counter->color, (Color{1, 0, 0, 1}));
    EXPECT_TRUE(red->active_self());
    EXPECT_FALSE(green->active_self());
    b->Set(100, 50, 50);  // equal is safe
    EXPECT_FALSE(b->in_danger());
    // Back to the colour the counter had in the scene, not to a fixed one.
    EXPECT_EQ(counter->color, (Color{0.2f, 0.3f, 0.4f, 1}));
    EXPECT_TRUE(green->active_self());
    EXPECT_FALSE(red->active_self());

    // Both use the maximum of 100 from the last Set. Halves go to the even neighbour: 12.5 gives
    // 12, and 13.5 gives 14.
    EXPECT_EQ(b->getAbsoluteValue(0.125f), 12) << "12.5 rounds to the even 12";
    EXPECT_EQ(b->getAbsoluteValue(0.135f), 14);
    EXPECT_FLOAT_EQ(b->getRelativeValue(25), 0.25f);
}

TEST_F(WidgetsTest, BarsSetWhileInactiveAreSetUpAgainOnActivation) {
    Fillbar* b = bar(false);
    b->vertical = true;
    b->Set(4, 3);
    // Set works on an inactive bar without marking it as initialised, so activation still runs the
    // setup, which must keep the value.
    EXPECT_FALSE(b->Initialized);
    // A vertical bar fills along y: 3 of 4 is 0.75.
    EXPECT_FLOAT_EQ(b->fill()->anchor_max().y, 0.75f);
    b->game_object().set_active(true);
    EXPECT_TRUE(b->Initialized);
    EXPECT_FLOAT_EQ(b->fill()->anchor_max().y, 0.75f);
    // The fill was built half as wide as the bar; a vertical bar stretches it to the full width.
    EXPECT_FLOAT_EQ(b->fill()->anchor_max().x, 1.0f);

    auto* m = rect("Map", nullptr, {0.5f, 0.5f}, {0.5f, 0.5f}, {200, 20});
    auto* mf = rect("xFill", &m->game_object(), {0, 0}, {1, 1}, {0, 0});
    auto* map = m->game_object().add_component<FillbarMap>();
    map->Set(20, 5);
    EXPECT_FLOAT_EQ(mf->anchor_max().x, 0.25f);
    map->Set(20, 30, 1);
    EXPECT_FLOAT_EQ(mf->anchor_max().x, 1.0f);
    // 30 of 20 is 1.5: the drawn fill stops at 1, but the relative value is not capped.
    EXPECT_FLOAT_EQ(map->value_relative(), 1.5f);
}

// An element for the description panel.
struct Element : IChallengeLockableElement {
    // With the defaults the element is owned and open; the test flips these between calls to move
    // it through its states.
    bool soon = false, locked = false, purchasable = false;
    int price = 0;
    ChallengeData challenge;
    int ElementID() const override { return 1; }
    std::string ElementName() const override { return "Lantern"; }
    std::string ElementDescription() const override { return "Lights the way"; }
    eng::Sprite ElementIcon() const override { return {}; }
    bool DebugOnly() const override { return false; }
    bool ComingSoon() const override { return soon; }
    std::string GetUnlockMessage() const override { return ""; }
    const ChallengeData* GetLockingChallenge() const override { return &challenge; }
    int GetPurchaseCost() const override { return price; }
    // Tied to purchasable, so the two can never both be true.
    bool is_purchased() const override { return !purchasable; }
    bool is_locked() const override { return locked; }
    bool is_purchasable() const override { return purchasable; }
    bool process_purchase() override { return true; }
};

TEST_F(WidgetsTest, DescriptionPanelShowsTheElementByItsState) {
    auto* p = rect("Panel", nullptr, {0.5f, 0.5f}, {0.5f, 0.5f}, {300, 300});
    eng::GameObject* root = &p->game_object();
    rect("Description Title Text", root)->game_object().add_component<eng::ui::Text>();
    rect("Description Text", root)->game_object().add_component<eng::ui::Text>();
    rect("Description Image", root)->game_object().add_component<eng::ui::Image>();
    rect("xCostImage", root)->game_object().add_component<eng::ui::Image>();
    rect("xCostText", root)->game_object().add_component<eng::ui::Text>();
    auto* fb = rect("xFillbar", root, {0.5f, 0.5f}, {0.5f, 0.5f}, {100, 10});
    rect("xFill", &fb->game_object(), {0, 0}, {1, 1}, {0, 0});
    fb->game_object().add_component<Fillbar>();
    rect("xBuyButton", root);
    rect("xGoldIcon", root);
    rect("xGoldNumber", root)->game_object().add_component<eng::ui::Text>();
    auto* panel = root->add_component<DescriptionPanel>();
    frame();

    Element e;
    // Coming soon hides the real description and the buy button, even though the element is
    // neither locked nor for sale.
    e.soon = true;
    panel->SetChallengeLockableElement(&e);
    EXPECT_EQ(panel->title(), "Lantern");
    EXPECT_EQ(panel->description(), "Coming soon");
    EXPECT_FALSE(panel->buy_button()->active_self());
    GameLogic::process.DebugMode = true;
    // Set again because the text is chosen when the element is handed over; changing DebugMode
    // alone is not followed by a check.
    panel->SetChallengeLockableElement(&e);
    EXPECT_EQ(panel->description(), "Lights the way") << "debug mode shows it by its state";
    GameLogic::process.DebugMode = false;

    // Locked: the bar shows only with a maximum above 1 and some progress.
    e.soon = false;
    e.locked = true;
    e.challenge.type = ChallengeData::Type::DefeatXEnemies;
    e.challenge.X = 5;
    panel->SetChallengeLockableElement(&e);
    // The maximum of 5 would allow a bar, but there is no progress yet, so it stays hidden.
    EXPECT_FALSE(panel->fillbar()->game_object().active_self()) << "0 of 5";
    EXPECT_FALSE(panel->buy_button()->active_self());

    // Purchasable: the price in red when the gold does not reach it, the buy button anyway.
    e.locked = false;
    e.purchasable = true;
    e.price = 300;
    // 120 does not reach the price of 300.
    GameLogic::profile.gold = 120;
    panel->SetChallengeLockableElement(&e);
    EXPECT_EQ(panel->cost_text()->text, "300");
    EXPECT_EQ(panel->cost_text()->color, (Color{1, 0, 0, 1}));
    EXPECT_TRUE(panel->buy_button()->active_self());
    EXPECT_TRUE(panel->gold_icon()->active_self());
    EXPECT_EQ(panel->desc_image()->color, (Color{0, 0, 0, 1})) << "blackened";
    GameLogic::profile.gold = 300;
    // Gold equal to the price is enough. Setting the cost again recolours the text without handing
    // the element over anew.
    panel->set_cost(300);
    EXPECT_EQ(panel->cost_text()->color, (Color{0, 0, 0, 1}));
    int bought = 0;
    // The panel passes the press on to whoever set this callback, once per press.
    panel->BuyPressedCallback = [&] { ++bought; };
    panel->BuyPressed();
    EXPECT_EQ(bought, 1);
}

class ButtonBehaviourTest : public WidgetsTest {
protected:
    void SetUp() override {
        WidgetsTest::SetUp();
        events = eng::GameObject::create("EventSystem")->add_component<eng::ui::EventSystem>();
        // The centres lie 120 apart and each button is 80 high, so the two do not overlap and a
        // pointer on one cannot hit the other.
        a = make("A", {0, 60});
        b = make("B", {0, -60});
        frame();
    }
    ButtonBehaviour* make(const std::string& name, Vec2 pos) {
        auto* r = rect(name, nullptr, {0.5f, 0.5f}, {0.5f, 0.5f}, {200, 80}, pos);
        eng::GameObject* go = &r->game_object();
        go->add_component<eng::ui::Image>();
        // The Button's own transition is off, so the colours seen in the tests come from
        // ButtonBehaviour.
        go->add_component<eng::ui::Button>()->transition = eng::ui::Transition::None;
        auto* label = rect("Label", go)->game_object().add_component<eng::ui::Text>();
        // The label's and the image's colours stand for those set in the scene; tests compare
        // against these exact values.
        label->color = {0.1f, 0.2f, 0.3f, 1};
        rect("Image", go)->game_object().add_component<eng::ui::Image>()->color = {0.5f, 0.5f, 0.5f, 1};
        return go->add_component<ButtonBehaviour>();
    }
    // The first text the behaviour found; at() throws if there is none.
    eng::ui::Text* label(ButtonBehaviour* bb) { return bb->texts().at(0).get(); }
    eng::ui::EventSystem* events = nullptr;
    ButtonBehaviour* a = nullptr;
    ButtonBehaviour* b = nullptr;
};

TEST_F(ButtonBehaviourTest, UnsetColoursLeaveTheSceneColours) {
    const Color scene{0.1f, 0.2f, 0.3f, 1};
    EXPECT_EQ(label(a)->color, scene);
    // Selecting through the event system reaches the behaviour, which then reports Selected().
    events->set_selected(&a->game_object());
    EXPECT_TRUE(a->Selected());
    EXPECT_EQ(label(a)->color, scene) << "no text colour set: the text stays visible";
    EXPECT_EQ(a->image()->color, (Color{0.5f, 0.5f, 0.5f, 1}));
    a->button()->set_enabled(false);
    // Called by hand after disabling, so the disabled state is applied before the checks.
    a->update_color();
    EXPECT_EQ(label(a)->color, scene);
    // An unset colour must not be taken as a transparent one, which would make the image vanish.
    EXPECT_GT(a->image()->color.a, 0.0f);
    a->button()->set_enabled(true);

    // Set colours by state, in the order disabled, toggled, selected, hovered, normal.
    b->normalTextColor = {1, 1, 1, 1};
    b->selectedTextColor = {1, 1, 0, 1};
    b->highlightedImageColor = {0, 1, 0, 1};
    b->SetHovered(true);
    EXPECT_EQ(b->image()->color, (Color{0, 1, 0, 1}));
    EXPECT_EQ(label(b)->color, (Color{1, 1, 1, 1})) << "hovered text unset: the normal colour";
    // Still hovered, but selection ranks higher: the text takes the selected colour, and the image
    // keeps the hover green because it has no selected colour.
    b->SetSelected(true);
    EXPECT_EQ(label(b)->color, (Color{1, 1, 0, 1}));
    EXPECT_EQ(b->image()->color, (Color{0, 1, 0, 1})) << "selected image unset: unchanged";
    // Toggled outranks both states that are still on.
    b->SetToggled(true);
    EXPECT_EQ(b->image()->color, b->toggledColor);

    // Colour tint: one colour from the button's block.
    auto* c = make("C", {300, 0});
    c->button()->transition = eng::ui::Transition::ColorTint;
    c->button()->colors.normal = {0.25f, 0.5f, 0.75f, 1};
    // With a tint the block's colour replaces the scene colours of text and image alike.
    c->update_color();
    EXPECT_EQ(label(c)->color, (Color{0.25f, 0.5f, 0.75f, 1}));
    EXPECT_EQ(c->image()->color, (Color{0.25f, 0.5f, 0.75f, 1}));
}

TEST_F(ButtonBehaviourTest, SelectionRunsTheEventPlaysTheCursorOnceAndShowsTheCursor) {
    auto cursor = std::make_unique<eng::GameObject>("Cursor");
    cursor->add_component<eng::ui::RectTransform>();
    // The templates own the object; the button keeps a reference and makes its cursor from it.
    a->selectionCursorPrefab = &engine->templates().add("Cursor", std::move(cursor));
    int selects = 0;
    a->Select.subscribe([&](eng::ui::NavigationEventData&) { ++selects; });
    events->set_selected(&a->game_object());
    EXPECT_EQ(selects, 1);
    ASSERT_TRUE(a->selectionCursor);
    EXPECT_EQ(a->selectionCursor->parent(), &a->game_object());
    EXPECT_FALSE(played("w_cursor")) << "the keyboard's cursor sound waits 60 ms";
    // 0.1 seconds is past the 60 ms delay.
    run(0.1f);
    EXPECT_TRUE(played("w_cursor"));
    sound->audioClipsPlaying.clear();

    // Selected again while selected: the event runs, no sound and no second cursor.
    eng::ui::NavigationEventData d;
    eng::GameObject* first_cursor = a->selectionCursor.get();
    // Called directly, because the button is already the selected one in the event system.
    a->on_select(d);
    EXPECT_EQ(selects, 2);
    // Longer than either delay, so a late sound would show up as well.
    run(0.3f);
    EXPECT_FALSE(played("w_cursor"));
    EXPECT_EQ(a->selectionCursor.get(), first_cursor);

    events->set_selected(&b->game_object());
    EXPECT_FALSE(a->selectionCursor->active_self()) << "deselected: cursor hidden";
    EXPECT_FALSE(a->Selected());

    // A pointer selects with the longer delay, and its click confirms.
    run(0.3f);
    sound->audioClipsPlaying.clear();
    const Vec2 at = eng::ui::Canvas::world_to_screen(a->game_object().get_component<eng::ui::RectTransform>()->world_rect().center());
    // Pressing at the button's centre hovers and selects it; the release below completes the
    // click.
    events->pointer(eng::ui::kMousePointerId, at, true);
    EXPECT_TRUE(a->Hovered());
    run(0.1f);
    EXPECT_FALSE(played("w_cursor")) << "a pointer's cursor sound waits 200 ms";
    events->pointer(eng::ui::kMousePointerId, at, false);
    EXPECT_TRUE(a->clicked_with_mouse);
    run(0.25f);
    EXPECT_TRUE(played("w_ok"));

    // One from set_selected, one from the direct call and one from the pointer.
    EXPECT_EQ(selects, 3);
    a->ClearHandlers();
    // Deselected first, so that the next line is a real selection, which the cleared handler must
    // not see.
    events->set_selected(nullptr);
    events->set_selected(&a->game_object());
    EXPECT_EQ(selects, 3);
}

TEST_F(ButtonBehaviourTest, SpriteStatesByName) {
    testing_support::LogCapture logs;
    eng::Sprite done = eng::Sprite::named("ui/check");
    eng::Sprite hover = eng::Sprite::named("ui/button_selected");
    // The name comes first, then the image's own sprite and the highlighted one; the last two stay
    // empty.
    a->spriteSwapStates = {{"Completed", done, hover, {}, {}}};
    a->SetState("Completed");
    EXPECT_EQ(a->game_object().get_component<eng::ui::Image>()->sprite, done);
    EXPECT_EQ(a->button()->sprite_state.highlighted, hover);
    // An unknown name is reported in the log with the state and the button, rather than thrown.
    a->SetState("Missing");
    EXPECT_TRUE(logs.has("Could not find state Missing in buttonbehaviour A"));
}

}  // namespace
}  // namespace vexlo
