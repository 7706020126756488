/*
 * Drives the UI widgets as a player would and checks their values, their events and what they
 * show. A test builds its widget from JSON or from single rects, selects it, then sends moves,
 * submits, pointer or wheel input through the event system that SetUp creates. Values and events
 * are read straight after the input, while layout, fades and queued keyboard input need frame() to
 * run first, so the frame() calls between steps are part of each sequence. Handlers write into
 * local vectors, which pin the number and order of events as well as their values.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "UiFixture.h"
#include "engine/core/Templates.h"
#include "engine/input/InputSystem.h"
#include "engine/ui/Button.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/LayoutElement.h"
#include "engine/ui/RectMask2D.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/ToggleGroup.h"
#include "engine/ui/VerticalLayoutGroup.h"

using namespace eng;
using namespace eng::ui;

namespace vexlo_test {

class WidgetTest : public UiFixture {
protected:
    void SetUp() override {
        UiFixture::SetUp();
        // Made after the base set-up and anew for each test, so a selection left by one test
        // cannot steer the keys of the next.
        es = GameObject::create("EventSystem")->add_component<EventSystem>();
    }
    // Builds a UI tree from JSON under the canvas.
    GameObject* build(const char* json) {
        // The parsed tree is owned here until adopt() takes it over, so the returned pointer is
        // only a view of an object the canvas keeps. References inside the JSON are paths that
        // start with the root's own name, such as "Volume/Fill".
        auto tree = object_from_json(nlohmann::json::parse(json), "test");
        return canvas_object->transform().adopt(std::move(tree));
    }
    EventSystem* es = nullptr;
};

// A 200-wide slider at the lower left with a fill and a handle.
const char* kSlider = R"js({
  "name": "Volume", "components": [
    {"type": "RectTransform", "anchor_min": [0, 0], "anchor_max": [0, 0], "pivot": [0, 0], "size_delta": [200, 20]},
    {"type": "Slider", "fill_rect": "Volume/Fill", "handle_rect": "Volume/Handle", "min_value": 0, "max_value": 10,
     "whole_numbers": true, "value": 3}],
  "children": [
    {"name": "Fill", "components": [{"type": "RectTransform", "anchor_min": [0, 0], "anchor_max": [0, 1], "size_delta": [0, 0]},
                                   {"type": "Image"}]},
    {"name": "Handle", "components": [{"type": "RectTransform", "size_delta": [10, 20]}, {"type": "Image"}]}
  ]})js";

// The steps build on each other: the value left by one block is the starting point of the next, so
// reordering them changes the expected numbers.
TEST_F(WidgetTest, SliderTakesWholeStepsFromKeysAndPointer) {
    GameObject* go = build(kSlider);
    auto* s = go->get_component<Slider>();
    auto* fill = go->find("Fill")->get_component<RectTransform>();
    std::vector<float> changes;
    // Subscribed after the build, so the value 3 that comes from the data is not among the
    // recorded changes.
    s->on_value_changed.subscribe([&](float v) { changes.push_back(v); });
    frame();
    // The fill's right anchor is the value's share of the range: (3 - 0) / (10 - 0) = 0.3.
    EXPECT_FLOAT_EQ(fill->anchor_max().x, 0.3f) << "the value read from data is shown";

    struct Case {
        float set;
        float value;
    };
    // Whole numbers round halves to even and stay in the range.
    const Case cases[] = {{3.6f, 4}, {2.5f, 2}, {3.5f, 4}, {-4, 0}, {12, 10}, {7.4f, 7}};
    for (const Case& c : cases) {
        s->set_value(c.set);
        EXPECT_FLOAT_EQ(s->value(), c.value) << c.set;
    }
    // Drops the changes made by the cases above. The last case leaves the value at 7, which is
    // where the key steps begin.
    changes.clear();
    es->set_selected(go);
    es->move(MoveDirection::Right);
    es->move(MoveDirection::Right);
    es->move(MoveDirection::Right);
    // The fourth step starts from 10, the maximum, so it must neither change the value nor raise
    // an event: 7 gives 8, 9, 10 and then nothing.
    es->move(MoveDirection::Right);
    EXPECT_FLOAT_EQ(s->value(), 10);
    EXPECT_EQ(changes, (std::vector<float>{8, 9, 10})) << "one step each, none past the end";
    es->move(MoveDirection::Left);
    EXPECT_FLOAT_EQ(s->value(), 9);
    EXPECT_EQ(es->current_selected(), go) << "moving along the slider keeps it selected";

    // The pointer at 75% of the width: 7.5 rounds to 8.
    frame();
    // Pointer y counts down from the top, so 710 falls on a slider that is 20 high at the bottom
    // edge. With the slider's left side at x 0 and a width of 200, x 150 is 0.75 of the range.
    es->pointer(kMousePointerId, {150, 710}, true);
    EXPECT_FLOAT_EQ(s->value(), 8);
    // Still pressed, so this continues the drag: 40 / 200 = 0.2 of the range, which is 2.
    es->pointer(kMousePointerId, {40, 710}, true);  // dragged left
    EXPECT_FLOAT_EQ(s->value(), 2);
    es->pointer(kMousePointerId, {40, 710}, false);
    frame();
    EXPECT_FLOAT_EQ(fill->anchor_max().x, 0.2f);

    // Without whole numbers a key step is a tenth of the range.
    s->set_whole_numbers(false);
    // 2.25 also shows that rounding is off. A step is (10 - 0) / 10 = 1, hence 3.25, where whole
    // numbers would have given 3.
    s->set_value(2.25f);
    es->move(MoveDirection::Right);
    EXPECT_FLOAT_EQ(s->value(), 3.25f);
}

// Checks the group's rule from both sides: turning one toggle on turns the other off, and the last
// one that is on can be turned off only when the group allows it.
TEST_F(WidgetTest, TogglesInAGroupKeepOneOn) {
    auto* group = rect("Group", nullptr)->game_object().add_component<ToggleGroup>();
    Toggle* t[3];
    for (int i = 0; i < 3; ++i) {
        auto* rt = rect("T" + std::to_string(i), &group->game_object());
        auto* check = rect("Check", &rt->game_object())->game_object().add_component<Image>();
        t[i] = rt->game_object().add_component<Toggle>();
        // The graphic is the check mark whose enabled flag must follow the toggle's state.
        t[i]->graphic = Ref<Graphic>(check);
        t[i]->set_group(group);
    }
    // Turned on before the handlers are subscribed, so the log starts with the submit below.
    t[0]->set_is_on(true);
    std::vector<std::string> log;
    for (int i = 0; i < 3; ++i)
        t[i]->on_value_changed.subscribe([&, i](bool on) { log.push_back(std::to_string(i) + (on ? "+" : "-")); });
    es->set_selected(&t[1]->game_object());
    es->submit();
    // The order matters: the old toggle reports off before the new one reports on, so a listener
    // never sees two reported as on.
    EXPECT_EQ(log, (std::vector<std::string>{"0-", "1+"}));
    EXPECT_FALSE(t[0]->graphic->enabled()) << "the check mark follows";
    EXPECT_TRUE(t[1]->graphic->enabled());
    // The selection is still on toggle 1, so this submit asks the one that is on to turn off,
    // which the group refuses.
    es->submit();
    EXPECT_TRUE(t[1]->is_on()) << "the one that is on stays on";
    group->allow_switch_off = true;
    es->submit();
    EXPECT_FALSE(t[1]->is_on());
}

const char* kScroll = R"js({
  "name": "Scroll", "components": [
    {"type": "RectTransform", "anchor_min": [0, 0], "anchor_max": [0, 0], "pivot": [0, 0], "size_delta": [100, 100]},
    {"type": "Image"}, {"type": "RectMask2D"},
    {"type": "ScrollRect", "content": "Scroll/Content", "horizontal": false, "scroll_sensitivity": 10}],
  "children": [
    {"name": "Content", "components": [
      {"type": "RectTransform", "anchor_min": [0, 1], "anchor_max": [1, 1], "pivot": [0.5, 1], "size_delta": [0, 0]},
      {"type": "VerticalLayoutGroup", "child_control_width": true, "child_control_height": true,
       "child_force_expand_height": false},
      {"type": "ContentSizeFitter", "vertical_fit": "PreferredSize"}]}
  ]})js";

// The content is 10 rows of 40 = 400 high in a viewport of 100, which leaves 300 to scroll.
// Vertical normalized position runs from 1 at the top to 0 at the bottom, and the expected numbers
// below are shares of that 300.
TEST_F(WidgetTest, ScrollViewClampsAndBringsAChildIntoView) {
    GameObject* go = build(kScroll);
    auto* scroll = go->get_component<ScrollRect>();
    GameObject* content = go->find("Content");
    std::vector<RectTransform*> rows;
    for (int i = 0; i < 10; ++i) {
        rows.push_back(rect("Row" + std::to_string(i), content));
        // The layout group controls the height and does not force it to expand, so each row gets
        // exactly its preferred 40, and the size fitter makes the content their sum.
        rows.back()->game_object().add_component<LayoutElement>()->preferred_height = 40;
        rows.back()->game_object().add_component<Image>();
    }
    frame();
    frame();
    EXPECT_NEAR(content->get_component<RectTransform>()->rect().h, 400, 1e-3f);
    EXPECT_NEAR(scroll->normalized_position().y, 1, 1e-4f) << "starts at the top";
    const int drawn = static_cast<int>(backend->quads.size());
    // Row 2 spans 80..120 and is cut by the viewport's edge at 100, yet still drawn. Row 3 starts
    // at 120, so the mask leaves it out.
    EXPECT_EQ(drawn, 1 + 3) << "the viewport and the rows it shows (0, 1, 2)";

    // The wheel: up at the top does nothing, down moves by the sensitivity.
    es->scroll(kMousePointerId, {50, 670}, {0, 1});
    EXPECT_NEAR(scroll->normalized_position().y, 1, 1e-4f);
    es->scroll(kMousePointerId, {50, 670}, {0, -3});
    // Three notches at a sensitivity of 10 move the content by 30 of the 300 that can be scrolled,
    // from 1 to 0.9.
    EXPECT_NEAR(scroll->normalized_position().y, 1 - 30.0f / 300, 1e-4f);
    // This asks for 1000, far more than the 270 that remain, so the position must stop at 0.
    es->scroll(kMousePointerId, {50, 670}, {0, -100});
    EXPECT_NEAR(scroll->normalized_position().y, 0, 1e-4f) << "never past the end";

    scroll->set_normalized_position({0, 1});
    // From the top, the viewport shows 0..100. Bringing 240 to its lower edge takes an offset of
    // 140, and no frame() is needed before the corners are read.
    scroll->scroll_to_show(*rows[5]);  // rows 5 spans 200..240 below the top
    Vec2 c[4], v[4];
    rows[5]->world_corners(c);
    go->get_component<RectTransform>()->world_corners(v);
    EXPECT_NEAR(c[0].y, v[0].y, 1e-3f) << "the least move: the row's bottom at the viewport's bottom";
    // Row 0 now lies above the viewport, so the least move is back to offset 0. Corner 0 is used
    // for a bottom edge and corner 1 for a top edge.
    scroll->scroll_to_show(*rows[0]);
    rows[0]->world_corners(c);
    EXPECT_NEAR(c[1].y, v[1].y, 1e-3f) << "and up again: its top at the top";
}

const char* kDropdown = R"js({
  "name": "Quality", "components": [
    {"type": "RectTransform", "anchor_min": [0, 0], "anchor_max": [0, 0], "pivot": [0, 0], "size_delta": [160, 30],
     "anchored_position": [100, 300]},
    {"type": "Image"},
    {"type": "Dropdown", "caption_text": "Quality/Label", "list_template": "Quality/List",
     "item_text": "Quality/List/Item/Text", "options": ["Low", "Medium", {"text": "High"}], "value": 1}],
  "children": [
    {"name": "Label", "components": [{"type": "RectTransform", "anchor_min": [0, 0], "anchor_max": [1, 1], "size_delta": [0, 0]},
                                    {"type": "Text", "font_size": 16}]},
    {"name": "List", "active": false, "components": [
      {"type": "RectTransform", "anchor_min": [0, 0], "anchor_max": [1, 0], "pivot": [0.5, 1], "size_delta": [0, 90]},
      {"type": "Image"}, {"type": "VerticalLayoutGroup", "child_control_width": true, "child_control_height": true}],
     "children": [
      {"name": "Item", "components": [{"type": "RectTransform"}, {"type": "Image"}, {"type": "Toggle"}],
       "children": [{"name": "Text", "components": [{"type": "RectTransform"}, {"type": "Text"}]}]}
     ]}
  ]})js";

// Follows one choice from opening to closing, then opens the list again and cancels, which must
// leave the earlier choice in place.
TEST_F(WidgetTest, DropdownOpensItsListAndTakesAChoice) {
    GameObject* go = build(kDropdown);
    auto* d = go->get_component<Dropdown>();
    std::vector<int> changes;
    d->on_value_changed.subscribe([&](int v) { changes.push_back(v); });
    frame();
    // Value 1 counts from zero, so the caption shows the second option.
    EXPECT_EQ(go->find("Label")->get_component<Text>()->text, "Medium");
    es->set_selected(go);
    es->submit();
    ASSERT_TRUE(d->expanded());
    ASSERT_NE(es->current_selected(), nullptr);
    // The items are named by index and text. Opening moves the selection into the list, which is
    // why the moves and the submit below act on an item and not on the dropdown.
    EXPECT_EQ(es->current_selected()->name(), "Item 1: Medium") << "the list opens on the current choice";
    frame();
    es->move(MoveDirection::Down);
    EXPECT_EQ(es->current_selected()->name(), "Item 2: High");
    es->submit();
    EXPECT_FALSE(d->expanded());
    EXPECT_EQ(d->value(), 2);
    EXPECT_EQ(changes, (std::vector<int>{2}));
    EXPECT_EQ(go->find("Label")->get_component<Text>()->text, "High");
    EXPECT_EQ(es->current_selected(), go) << "the selection comes back";

    // The selection is back on the dropdown, so this submit opens the list a second time.
    es->submit();
    es->cancel();
    EXPECT_FALSE(d->expanded()) << "cancel closes";
    EXPECT_EQ(d->value(), 2);
    frame();
    EXPECT_FALSE(go->find("List")->active_self()) << "the template stays hidden";
}

TEST_F(WidgetTest, InputFieldTypesFiltersAndEnds) {
    auto* rt = rect("Name", nullptr);
    auto* label = rect("Text", &rt->game_object())->game_object().add_component<Text>();
    auto* field = rt->game_object().add_component<InputField>();
    field->text_component = Ref<Text>(label);
    // The limit counts characters: "héllo" is five characters but six bytes in UTF-8, so counting
    // bytes would cut it to "héll".
    field->character_limit = 5;
    std::vector<std::string> ends, submits;
    field->on_end_edit.subscribe([&](const std::string& s) { ends.push_back(s); });
    field->on_submit_text.subscribe([&](const std::string& s) { submits.push_back(s); });
    InputSystem input(engine.get());
    auto& kb = input.add_device("Keyboard");

    es->set_selected(&rt->game_object());
    es->submit();
    ASSERT_TRUE(field->editing());
    // Queued input reaches the field only when frame() runs, and the field must already be editing
    // by then.
    input.queue_text("héllo wörld");
    frame();
    EXPECT_EQ(field->text(), "héllo") << "five characters, not five bytes";
    EXPECT_EQ(label->text, "héllo");
    input.queue_button(kb, "backspace", true);
    frame();
    // Releasing the key lets its next press count as a new one. One press held over one frame
    // removes one character.
    input.queue_button(kb, "backspace", false);
    frame();
    EXPECT_EQ(field->text(), "héll");
    input.queue_button(kb, "enter", true);
    frame();
    input.queue_button(kb, "enter", false);
    EXPECT_FALSE(field->editing());
    EXPECT_EQ(submits, (std::vector<std::string>{"héll"}));

    struct Case {
        ContentType type;
        const char* typed;
        const char* kept;
    };
    // A minus is kept only at the front, only the first decimal point is kept, and alphanumeric
    // drops the space, the underscore and the accented letter.
    const Case cases[] = {{ContentType::IntegerNumber, "-12a-3", "-123"},
                          {ContentType::DecimalNumber, "1.5.2", "1.52"},
                          {ContentType::Alphanumeric, "a b_c9é", "abc9"}};
    // Zero means no limit here. With the earlier limit of 5, text could be cut by length and hide
    // what the filter does.
    field->character_limit = 0;
    for (const Case& c : cases) {
        field->content_type = c.type;
        // Set before activate(), because cancelling restores the text the field held when editing
        // began.
        field->set_text("");
        field->activate();
        es->text_input(c.typed);
        EXPECT_EQ(field->text(), c.kept) << c.typed;
        es->cancel();
        EXPECT_EQ(field->text(), "") << "escape restores the text from before";
    }
    // One end from enter and one from each of the three cancels: 1 + 3 = 4. Cancelling ends an
    // edit too.
    EXPECT_EQ(ends.size(), 4u);
}

TEST_F(WidgetTest, ColourTintFadesOnRealTimeAndSpriteSwapShowsTheStateSprite) {
    auto* rt = rect("Start", nullptr);
    auto* img = rt->game_object().add_component<Image>();
    img->sprite = Sprite::named("ui/button");
    auto* b = rt->game_object().add_component<Button>();
    b->colors.selected = {1, 0, 0, 1};
    b->colors.fade_duration = 0.1f;
    frame();
    // White is the starting point of the fade. Towards red only green and blue fall, so the green
    // channel shows how far it has come.
    EXPECT_EQ(img->tint, Color::white());
    engine->set_time_scale(0);  // a paused game: the fade still plays
    es->set_selected(&rt->game_object());
    frame();
    EXPECT_GT(img->tint.g, 0.5f);
    EXPECT_LT(img->tint.g, 1.0f) << "part of the way";
    // One frame covered less than half of the 0.1 second fade. Eight more are enough to finish it,
    // and the colour must then be exact.
    for (int i = 0; i < 8; ++i) frame();
    EXPECT_EQ(img->tint, Color(1, 0, 0, 1));

    b->transition = Transition::SpriteSwap;
    b->sprite_state.selected = Sprite::named("ui/button_selected");
    // Leaves the selected state first, so that selecting again is a real change of state made
    // under the new transition.
    es->clear_selection();
    frame();
    es->set_selected(&rt->game_object());
    frame();
    EXPECT_EQ(img->sprite.name(), "ui/button_selected");
    es->clear_selection();
    frame();
    EXPECT_EQ(img->sprite.name(), "ui/button") << "the authored sprite comes back";
}

}  // namespace vexlo_test
