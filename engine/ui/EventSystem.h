#pragma once
// Routes input to the UI: the current selection (get, set, clear, with select
// and deselect events), pointers (enter, exit, down, up, click, drag, scroll;
// mouse and touch, each with its pointer id, hit-tested against the canvases front
// first) and navigation (move, submit, cancel) read from an action map.
//
// The action map's actions, by name (settable, so that a game's own map can drive
// the UI): "Navigate" (vector), "Submit", "Cancel", "Point" (vector, window
// pixels), "Click", "ScrollWheel" (vector). Missing ones are skipped. A held navigation repeats after repeat_delay, every repeat_rate seconds
// of real time. A selection asked for while a selection change is being delivered
// (from a select or deselect handler) is ignored, with a warning.
//
// The latest enabled event system is current(): it owns the focus, and only it reads
// the action map, so one key press reaches one screen.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Event.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Registry.h"
#include "engine/ui/UiEventHandler.h"

namespace eng {
class InputActionMap;
}

namespace eng::ui {

class Graphic;

class EventSystem : public ComponentOf<EventSystem> {
public:
    static constexpr const char* TypeName = "EventSystem";
    static void describe(Fields<EventSystem>& f);

    Ref<GameObject> first_selected;
    bool send_navigation_events = true;
    float repeat_delay = 0.5f;
    float repeat_rate = 0.1f;
    float drag_threshold = 10.0f;  // pixels
    std::string navigate_action = "Navigate", submit_action = "Submit", cancel_action = "Cancel";
    std::string point_action = "Point", click_action = "Click", scroll_action = "ScrollWheel";

    static EventSystem* current();

    GameObject* current_selected() const { return selected_.get(); }
    // nullptr clears. Ignored (and logged) while a selection change is being delivered.
    // from_pointer tells the select handlers that a pointer press chose it.
    void set_selected(GameObject* go, bool from_pointer = false);
    void clear_selection() { set_selected(nullptr); }
    bool changing_selection() const { return changing_selection_; }
    // Raised after every selection change, with the new selection (nullptr: none).
    Event<GameObject*> selection_changed;

    // The UI action map (not owned; a destroyed map is dropped).
    void set_actions(InputActionMap* map);
    InputActionMap* actions() const;

    // Input, as the action map delivers it or as a test or the touch layer gives it.
    void pointer(int pointer_id, Vec2 screen, bool pressed);
    void pointer_leave(int pointer_id);  // a finger lifted: the pointer is gone
    void scroll(int pointer_id, Vec2 screen, Vec2 delta);
    void move(MoveDirection dir, Vec2 vector = {});
    void submit();
    void cancel();
    void text_input(const std::string& text);

    // The object under a pointer (topmost raycast target); nullptr when none.
    GameObject* hovered(int pointer_id) const;
    bool is_pointer_over_ui(int pointer_id) const { return hovered(pointer_id) != nullptr; }
    // Topmost raycast target at a point over every canvas, front first.
    static void raycast_all(Vec2 screen, std::vector<Graphic*>& hits);

    // Delivers an event to the first object from `start` up that takes it; that object or nullptr.
    template <class F>
    static GameObject* execute_up(GameObject* start, UiEvent e, F&& deliver);
    static UiEventHandler* handler_on(GameObject& go, UiEvent e);
    static GameObject* handler_object_up(GameObject* start, UiEvent e);

    void on_enable() override;
    void on_disable() override;
    void update() override;

private:
    struct PointerState {
        int id = 0;
        Vec2 position;
        bool pressed = false;
        bool dragging = false;
        bool has_position = false;
        Ref<GameObject> press_target, click_target, drag_target;
        Vec2 press_position;
        std::vector<Ref<GameObject>> hover;  // the hit and its ancestors
    };
    PointerState& state(int id);
    void update_hover(PointerState& p, GameObject* hit, PointerEventData& data);
    void read_actions();
    void read_typing();
    bool keys_captured() const;

    Ref<GameObject> selected_;
    bool changing_selection_ = false;
    ObjectId actions_;
    std::vector<PointerState> pointers_;
    MoveDirection held_ = MoveDirection::None;
    double next_repeat_ = 0;
    bool was_click_ = false;
    static inline std::vector<Ref<EventSystem>> enabled_;
    static inline uint64_t read_update_ = UINT64_MAX;  // the input update whose actions were read

};

template <class F>
GameObject* EventSystem::execute_up(GameObject* start, UiEvent e, F&& deliver) {
    GameObject* target = handler_object_up(start, e);
    if (!target) return nullptr;
    // Handlers may add or remove components: hold them by handle.
    std::vector<Ref<Component>> takers;
    for (auto& c : target->components()) {
        auto* h = dynamic_cast<UiEventHandler*>(c.get());
        if (h && !c->destroyed_pending() && h->handles(e)) takers.emplace_back(c.get());
    }
    for (auto& r : takers) {
        Component* c = r.get();
        if (!c || !c->is_active_and_enabled()) continue;
        UiEventHandler* h = dynamic_cast<UiEventHandler*>(c);
        safe_call("UI event handler", [&] { deliver(*h); });
    }
    return target;
}

}  // namespace eng::ui
