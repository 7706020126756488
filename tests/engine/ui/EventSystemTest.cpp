/*
 * Feeds keyboard, mouse, gamepad and touch input to the UI event system and checks which object
 * ends up focused, hovered or clicked. Device input is queued first and takes effect in the next
 * frame, where the shared "UI" action map turns it into navigation, submit and pointer events.
 * Results are read from the event system's selection, from button clicks, and from a probe
 * component that logs the events it gets in order. Some tests skip the devices and call the event
 * system directly, for raycasts and for focus changes.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "UiFixture.h"
#include "engine/core/Log.h"
#include "engine/input/InputActionAsset.h"
#include "engine/input/InputActionMap.h"
#include "engine/input/InputSystem.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/UiActions.h"

using namespace eng;
using namespace eng::ui;

namespace vexlo_test {

namespace {

// Records the UI events its object receives, as "enter(-1)", "click(0)", "select".
class Probe : public ComponentOf<Probe>, public UiEventHandler {
public:
    static constexpr const char* TypeName = "UiTestProbe";
    // Borrowed from the test and written through without a check, so it must be set before the
    // first event arrives.
    std::vector<std::string>* log = nullptr;
    // Runs inside the select event, while the focus change is still being delivered; a test uses
    // it to ask for another focus at that moment.
    std::function<void()> on_selected;
    // Accepts every event, so one that reaches this object stops here and does not go on up to a
    // parent such as a button.
    bool handles(UiEvent) const override { return true; }
    void note(const std::string& what, int id) { log->push_back(what + "(" + std::to_string(id) + ")"); }
    void on_pointer_enter(PointerEventData& d) override { note("enter", d.pointer_id); }
    void on_pointer_exit(PointerEventData& d) override { note("exit", d.pointer_id); }
    void on_pointer_down(PointerEventData& d) override { note("down", d.pointer_id); }
    void on_pointer_up(PointerEventData& d) override { note("up", d.pointer_id); }
    void on_pointer_click(PointerEventData& d) override { note("click", d.pointer_id); }
    void on_select(NavigationEventData&) override {
        log->push_back("select " + game_object().name());
        if (on_selected) on_selected();
    }
    void on_deselect(NavigationEventData&) override { log->push_back("deselect " + game_object().name()); }
};

struct WarningCapture {
    std::vector<std::string> warnings;
    // The sink holds this object's address, so a capture must stay where it was made. It is
    // declared after warnings, so the vector exists before the first message can come in.
    int sink = add_log_sink([this](LogLevel l, const std::string& m) {
        if (l == LogLevel::Warning) warnings.push_back(m);
    });
    ~WarningCapture() { remove_log_sink(sink); }
};

}  // namespace

class EventSystemTest : public UiFixture {
protected:
    void SetUp() override {
        // Comes first, because the input system below is built on the engine the base fixture
        // makes.
        UiFixture::SetUp();
        input = std::make_unique<InputSystem>(engine.get());
        keyboard = &input->add_device("Keyboard");
        mouse = &input->add_device("Mouse");
        actions = make_default_ui_actions();
        map = actions->find_action_map("UI");
        map->enable();
        es_object = GameObject::create("EventSystem");
        es = es_object->add_component<EventSystem>();
        es->set_actions(map);
    }
    void TearDown() override {
        es_object = nullptr;
        // Goes from user to used: pending destruction is finished while the actions and the input
        // system still exist, then those two go, and the base fixture ends last. Clearing
        // es_object destroys nothing, it only drops the pointer.
        engine->flush_destroyed();
        actions.reset();
        input.reset();
        UiFixture::TearDown();
    }
    // Anchors and pivot are all at the lower left, so pos is the button's lower-left corner with y
    // up: {100, 100} covers x 100..200 and y 100..140. The Image gives pointer rays something to
    // hit.
    Button* button(const std::string& name, Vec2 pos, Vec2 size = {100, 40}) {
        auto* rt = rect(name, nullptr, {0, 0}, {0, 0}, size, pos, {0, 0});
        rt->game_object().add_component<Image>();
        return rt->game_object().add_component<Button>();
    }
    // Each call takes one frame, since a queued change is seen only when a frame runs.
    void key(const char* k, bool down) {
        input->queue_button(*keyboard, k, down);
        frame();
    }
    // Press and release get a frame each; without the release the next tap of the same key would
    // not be a new press.
    void tap(const char* k) {
        key(k, true);
        key(k, false);
    }
    std::string selected() const {
        GameObject* g = es->current_selected();
        return g ? g->name() : "none";
    }

    // Owns the devices, as actions owns the map; the raw pointers below only look into them and
    // are not valid after TearDown.
    std::unique_ptr<InputSystem> input;
    InputDevice* keyboard = nullptr;
    InputDevice* mouse = nullptr;
    std::unique_ptr<InputActionAsset> actions;
    InputActionMap* map = nullptr;
    GameObject* es_object = nullptr;
    EventSystem* es = nullptr;
};

// Two rows of three: A B C above D E F.
TEST_F(EventSystemTest, KeysAndStickNavigateBetweenButtons) {
    Button* b[6];
    const char* names[6] = {"A", "B", "C", "D", "E", "F"};
    for (int i = 0; i < 6; ++i) b[i] = button(names[i], {100.0f + 150 * (i % 3), 400.0f - 100 * (i / 3)});
    frame();
    es->set_selected(&b[0]->game_object());
    struct Step {
        const char* key;
        const char* expect;
    };
    // Starts from A. The third step shows that the end of a row does not wrap round, "a" works as
    // a left key (F to E), and the last step finds nothing above A.
    const Step steps[] = {{"rightArrow", "B"}, {"rightArrow", "C"}, {"rightArrow", "C"}, {"downArrow", "F"},
                          {"a", "E"},          {"upArrow", "B"},    {"leftArrow", "A"},  {"upArrow", "A"}};
    for (const Step& s : steps) {
        tap(s.key);
        EXPECT_EQ(selected(), s.expect) << s.key;
    }

    // Explicit: A's right goes to F; none set below A, so down stays.
    b[0]->navigation = NavigationMode::Explicit;
    b[0]->select_on_right = Ref<Selectable>(b[5]);
    tap("rightArrow");
    EXPECT_EQ(selected(), "F");
    es->set_selected(&b[0]->game_object());
    tap("downArrow");
    EXPECT_EQ(selected(), "A");
    // None is never entered, and a disabled button neither.
    b[0]->navigation = NavigationMode::Automatic;
    b[1]->navigation = NavigationMode::None;
    b[2]->interactable = false;
    tap("rightArrow");
    EXPECT_EQ(selected(), "E") << "B and C cannot be entered: the nearest one to the right that can";

    // A held gamepad stick repeats after the delay on real time, also at time scale 0.
    engine->set_time_scale(0);
    auto& pad = input->add_device("Gamepad");
    // Opens B and C again, so that the stick has a full row to walk along.
    b[1]->navigation = NavigationMode::Automatic;
    b[2]->interactable = true;
    es->set_selected(&b[0]->game_object());
    input->queue_value(pad, "leftStick", Vec2{1, 0});
    // The first move comes at once, without waiting for the repeat delay.
    frame();
    EXPECT_EQ(selected(), "B");
    for (int i = 0; i < 20; ++i) frame();  // 0.33 s: under the delay
    EXPECT_EQ(selected(), "B");
    // 32 frames of 1/60 s make 0.53 s, enough for one repeat. C ends the row, so a further repeat
    // would not show here.
    for (int i = 0; i < 12; ++i) frame();  // past 0.5 s
    EXPECT_EQ(selected(), "C");
}

TEST_F(EventSystemTest, SubmitAndClicksReachTheButtonWithThePointerId) {
    Button* ok = button("Ok", {100, 100});
    // A child image takes the ray; the click goes up to the button.
    auto* label = rect("Label", &ok->game_object(), {0, 0}, {1, 1}, {0, 0});
    label->game_object().add_component<Image>();
    int clicks = 0;
    ok->on_click.subscribe([&] { ++clicks; });
    frame();
    es->set_selected(&ok->game_object());
    tap("enter");
    EXPECT_EQ(clicks, 1) << "submit";

    // Window pixels: y down; the button covers x 100..200, y 580..620.
    input->queue_value(*mouse, "position", Vec2{150, 600});
    frame();
    // Window y 600 is 120 up from the bottom of a 720-high window, inside the button's 100..140.
    // The hovered object is the label, the front graphic, not the button that gets the click.
    EXPECT_EQ(es->hovered(kMousePointerId), &label->game_object());
    // The button is under the mouse as well, but it still has the focus from the submit step, and
    // that state goes before hovering.
    EXPECT_EQ(ok->state(), SelectionState::Selected);
    input->queue_button(*mouse, "leftButton", true);
    frame();
    EXPECT_EQ(ok->state(), SelectionState::Pressed);
    input->queue_button(*mouse, "leftButton", false);
    frame();
    EXPECT_EQ(clicks, 2) << "mouse click";

    // Pressed on the button, released outside: no click.
    input->queue_button(*mouse, "leftButton", true);
    frame();
    input->queue_value(*mouse, "position", Vec2{500, 300});
    // Move and release arrive in the same frame, so the release already counts at the new place,
    // off the button.
    input->queue_button(*mouse, "leftButton", false);
    frame();
    EXPECT_EQ(clicks, 2);
    EXPECT_EQ(es->current_selected(), &ok->game_object()) << "the press was on the button";

    // Touch: pointer 0, and the finger leaves when lifted.
    std::vector<std::string> log;
    // Added only now, so the log starts with the touch. The mouse was left at (500, 300), off the
    // label, and adds no events of its own.
    auto* probe = label->game_object().add_component<Probe>();
    probe->log = &log;
    auto& touch = input->add_device("Touchscreen");
    input->queue_value(touch, "position", Vec2{150, 600});
    input->queue_button(touch, "press", true);
    frame();
    input->queue_button(touch, "press", false);
    frame();
    // The press moves the focus to the label, because the probe accepts the select event too. The
    // exit comes last, after the click, in the frame of the release.
    EXPECT_EQ(log, (std::vector<std::string>{"enter(0)", "down(0)", "select Label", "up(0)", "click(0)", "exit(0)"}));
    EXPECT_EQ(clicks, 2) << "the probe on the label takes the click before the button";
    frame();
    EXPECT_EQ(log.size(), 6u) << "a lifted finger hovers nothing";

    // Not interactable (through a canvas group), nothing is clicked.
    label->game_object().remove_component(probe);
    ok->game_object().add_component<CanvasGroup>()->interactable = false;
    es->set_selected(&ok->game_object());
    tap("enter");
    EXPECT_EQ(clicks, 2);
    EXPECT_EQ(ok->state(), SelectionState::Disabled);
}

// Two screens, each with its own event system and a selected button: one Enter
// clicks only the button of the system that owns the focus (the latest enabled).
TEST_F(EventSystemTest, OneEnterReachesOnlyTheEventSystemThatOwnsTheFocus) {
    Button* under = button("Under", {100, 100});
    Button* over = button("Over", {300, 100});
    std::vector<std::string> clicks;
    under->on_click.subscribe([&] { clicks.push_back("under"); });
    auto* second_object = GameObject::create("EventSystem 2");
    auto* second = second_object->add_component<EventSystem>();
    // Both systems listen to the same map, so both could see one Enter; only the focus rule keeps
    // it to a single click.
    second->set_actions(map);
    // A press on the top screen that opens a third screen with its own system:
    // the new system does not take the same press.
    EventSystem* third = nullptr;
    over->on_click.subscribe([&] {
        clicks.push_back("over");
        // Only the first click opens the third screen; a later one would otherwise make another
        // system.
        if (third) return;
        third = GameObject::create("EventSystem 3")->add_component<EventSystem>();
        third->set_actions(map);
        // Under is focused while the press is still being handled. If the new system took that
        // press too, "under" would be in the list straight after the first tap.
        third->set_selected(&under->game_object());
    });
    frame();
    es->set_selected(&under->game_object());
    second->set_selected(&over->game_object());
    ASSERT_EQ(EventSystem::current(), second);

    tap("enter");
    EXPECT_EQ(clicks, (std::vector<std::string>{"over"})) << "one press, one screen";
    ASSERT_NE(third, nullptr);
    EXPECT_EQ(EventSystem::current(), third);
    tap("enter");
    EXPECT_EQ(clicks, (std::vector<std::string>{"over", "under"})) << "the next press goes to the new screen";

    // The top two closed: the first system takes the focus back.
    third->set_enabled(false);
    second->set_enabled(false);
    // The first system kept its own selection while others were on top, so Enter clicks Under with
    // no new set_selected.
    tap("enter");
    EXPECT_EQ(clicks, (std::vector<std::string>{"over", "under", "under"}));
}

TEST_F(EventSystemTest, RaysStopOnTheFrontGraphicUnlessAGroupLetsThemThrough) {
    std::vector<std::string> log;
    auto* back = rect("Back", nullptr, {0, 0}, {1, 1}, {0, 0});
    back->game_object().add_component<Image>();
    back->game_object().add_component<Probe>()->log = &log;
    // Fills the same area as Back and is created after it, so it lies in front.
    auto* front = rect("Front", nullptr, {0, 0}, {1, 1}, {0, 0});
    front->game_object().add_component<Image>();
    auto* group = front->game_object().add_component<CanvasGroup>();
    frame();
    // Drives a pointer with an id of its own, with no device and no frame: the events are
    // delivered before the call returns.
    es->pointer(7, {10, 10}, true);
    es->pointer(7, {10, 10}, false);
    EXPECT_TRUE(log.empty()) << "the front image takes the ray";
    group->blocks_raycasts = false;
    es->pointer(7, {10, 10}, true);
    es->pointer(7, {10, 10}, false);
    // There is no exit at the end, unlike with a lifted finger: pointer 7 is released but still
    // rests on Back.
    EXPECT_EQ(log, (std::vector<std::string>{"enter(7)", "down(7)", "select Back", "up(7)", "click(7)"}));
}

TEST_F(EventSystemTest, AFocusRequestDuringAFocusChangeIsIgnored) {
    std::vector<std::string> log;
    Probe* p[3];
    for (int i = 0; i < 3; ++i) {
        auto* rt = rect(std::string(1, char('A' + i)), nullptr);
        p[i] = rt->game_object().add_component<Probe>();
        p[i]->log = &log;
    }
    std::vector<std::string> changes;
    es->selection_changed.subscribe([&](GameObject* g) { changes.push_back(g ? g->name() : "none"); });
    // B's select handler asks for C: ignored with a warning.
    p[1]->on_selected = [&] { es->set_selected(&p[2]->game_object()); };
    es->set_selected(&p[0]->game_object());
    // Starts after A was selected, so the count below covers only the change to B.
    WarningCapture w;
    es->set_selected(&p[1]->game_object());
    EXPECT_EQ(selected(), "B");
    EXPECT_EQ(log, (std::vector<std::string>{"select A", "deselect A", "select B"}));
    EXPECT_EQ(w.warnings.size(), 1u);
    // The refused request for C leaves no trace: one entry for each change that took place.
    EXPECT_EQ(changes, (std::vector<std::string>{"A", "B"}));

    // After the change is delivered, a request is honoured again.
    es->set_selected(&p[2]->game_object());
    EXPECT_EQ(selected(), "C");
    es->clear_selection();
    EXPECT_EQ(selected(), "none");
    EXPECT_EQ(log.back(), "deselect C");

    // A destroyed selection reads as none.
    es->set_selected(&p[0]->game_object());
    destroy(&p[0]->game_object());
    frame();
    EXPECT_EQ(selected(), "none");
}

}  // namespace vexlo_test
