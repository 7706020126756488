/*
 * Turns pointer, navigation and typing input into events on UI objects. update() lets only the
 * current event system read the action map, once per input update, and read_actions() feeds
 * pointer(), scroll(), move(), submit() and cancel(), which can also be called directly. Pointer
 * events start at the front graphic hit and navigation events at the selection; both climb to the
 * nearest ancestor that takes them, while hover and selection events stay on the object itself.
 * Handlers can destroy objects or add pointers, so targets are held by Ref and pointer states are
 * fetched again after delivery.
 */
#include "engine/ui/EventSystem.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/input/InputAction.h"
#include "engine/input/InputActionMap.h"
#include "engine/input/InputSystem.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"

namespace eng::ui {

VEXLO_REGISTER_COMPONENT(EventSystem);

void EventSystem::describe(Fields<EventSystem>& f) {
    f.add("first_selected", &EventSystem::first_selected)
        .add("send_navigation_events", &EventSystem::send_navigation_events)
        .add("repeat_delay", &EventSystem::repeat_delay)
        .add("repeat_rate", &EventSystem::repeat_rate)
        .add("drag_threshold", &EventSystem::drag_threshold)
        .add("navigate_action", &EventSystem::navigate_action)
        .add("submit_action", &EventSystem::submit_action)
        .add("cancel_action", &EventSystem::cancel_action)
        .add("point_action", &EventSystem::point_action)
        .add("click_action", &EventSystem::click_action)
        .add("scroll_action", &EventSystem::scroll_action);
}

// Entries at the back that are gone or inactive are dropped for good; on_enable() adds them again.
// With A and then B enabled, B is current, and once B is inactive the call gives A.
EventSystem* EventSystem::current() {
    while (!enabled_.empty()) {
        if (EventSystem* e = enabled_.back().get(); e && e->is_active_and_enabled()) return e;
        enabled_.pop_back();
    }
    return nullptr;
}

void EventSystem::on_enable() {
    // Its earlier entry is removed first, so it appears once and moves to the back, which is the
    // place of the current one.
    std::erase_if(enabled_, [this](const Ref<EventSystem>& r) { return r.get() == this || !r; });
    enabled_.emplace_back(this);
    // An existing selection survives disabling and enabling; first_selected only fills an empty
    // one.
    if (!selected_ && first_selected) set_selected(first_selected.get());
}

void EventSystem::on_disable() {
    std::erase_if(enabled_, [this](const Ref<EventSystem>& r) { return r.get() == this || !r; });
    // Pointers leave: hovered objects get their exits.
    for (auto& p : pointers_) {
        PointerEventData d;
        d.pointer_id = p.id;
        d.position = p.position;
        // A null hit gives an empty chain, so each object still hovered counts as left.
        update_hover(p, nullptr, d);
    }
    pointers_.clear();
}

UiEventHandler* EventSystem::handler_on(GameObject& go, UiEvent e) {
    for (auto& c : go.components()) {
        if (c->destroyed_pending() || !c->is_active_and_enabled()) continue;
        if (auto* h = dynamic_cast<UiEventHandler*>(c.get()); h && h->handles(e)) return h;
    }
    return nullptr;
}

// The search includes `start` itself, and a null start gives nullptr.
GameObject* EventSystem::handler_object_up(GameObject* start, UiEvent e) {
    for (GameObject* g = start; g; g = g->parent())
        if (handler_on(*g, e)) return g;
    return nullptr;
}

// Deselect is delivered while the old object is still current_selected(), Select when the new one
// already is. Asking for the object already selected sends nothing.
void EventSystem::set_selected(GameObject* go, bool from_pointer) {
    if (changing_selection_) {
        log_warning("UI: a selection asked for while the selection is changing is ignored (" +
                    (go ? go->name() : std::string("none")) + ")");
        return;
    }
    if (go == selected_.get()) return;
    changing_selection_ = true;
    NavigationEventData d;
    d.from_pointer = from_pointer;
    if (GameObject* old = selected_.get()) {
        // Only the object itself: selection does not bubble.
        if (handler_on(*old, UiEvent::Deselect)) execute_up(old, UiEvent::Deselect, [&](UiEventHandler& h) { h.on_deselect(d); });
    }
    selected_ = Ref<GameObject>(go);
    if (go && handler_on(*go, UiEvent::Select)) execute_up(go, UiEvent::Select, [&](UiEventHandler& h) { h.on_select(d); });
    // Lowered before the event is raised, so a listener of selection_changed may select something
    // else, unlike the select and deselect handlers.
    changing_selection_ = false;
    selection_changed(selected_.get());
}

// The map is remembered by id and looked up at each use, so no pointer to it is kept.
void EventSystem::set_actions(InputActionMap* map) { actions_ = map ? static_cast<Object*>(map)->id() : ObjectId{}; }

InputActionMap* EventSystem::actions() const {
    return actions_.valid() ? dynamic_cast<InputActionMap*>(Object::lookup(actions_)) : nullptr;
}

void EventSystem::raycast_all(Vec2 screen, std::vector<Graphic*>& hits) {
    hits.clear();
    auto canvases = Canvas::all_sorted();
    // The sorted canvases run back to front, so walking them in reverse makes hits.front() the
    // topmost graphic.
    for (auto it = canvases.rbegin(); it != canvases.rend(); ++it) (*it)->raycast(screen, hits);
}

// Creates the state on first use. That can move the vector's storage, so a reference from here
// holds only until another id may have been added.
EventSystem::PointerState& EventSystem::state(int id) {
    for (auto& p : pointers_)
        if (p.id == id) return p;
    pointers_.push_back({});
    pointers_.back().id = id;
    return pointers_.back();
}

GameObject* EventSystem::hovered(int id) const {
    for (auto& p : pointers_)
        if (p.id == id && !p.hover.empty()) return p.hover.front().get();
    return nullptr;
}

// Compares the old and new chains of ancestors. Moving from a button to a label in the same panel
// exits the button and enters the label; the panel, in both chains, hears nothing. Exits run from
// the inside out, enters from the outside in.
void EventSystem::update_hover(PointerState& p, GameObject* hit, PointerEventData& d) {
    std::vector<Ref<GameObject>> chain;
    for (GameObject* g = hit; g; g = g->parent()) chain.emplace_back(g);
    auto contains = [](const std::vector<Ref<GameObject>>& v, const Ref<GameObject>& r) {
        return std::find(v.begin(), v.end(), r) != v.end();
    };
    auto old = std::move(p.hover);
    // Stored before any handler runs, because a handler may add a pointer and leave `p` dangling;
    // below, only the local chains are used.
    p.hover = chain;
    for (auto& r : old)
        if (GameObject* g = r.get(); g && !contains(chain, r) && handler_on(*g, UiEvent::PointerExit))
            execute_up(g, UiEvent::PointerExit, [&](UiEventHandler& h) { h.on_pointer_exit(d); });
    for (auto it = chain.rbegin(); it != chain.rend(); ++it)
        if (GameObject* g = it->get(); g && !contains(old, *it) && handler_on(*g, UiEvent::PointerEnter))
            execute_up(g, UiEvent::PointerEnter, [&](UiEventHandler& h) { h.on_pointer_enter(d); });
}

void EventSystem::pointer(int id, Vec2 pos, bool pressed) {
    // Layout is brought up to date first, so the hit test sees current rectangles.
    Canvas::force_update_canvases();
    PointerState& p0 = state(id);
    PointerEventData d;
    d.pointer_id = id;
    d.position = pos;
    // The first report has no earlier position to compare with, so its delta is zero instead of a
    // jump from the origin.
    d.delta = p0.has_position ? pos - p0.position : Vec2{};
    p0.position = pos;
    p0.has_position = true;
    d.press_position = p0.press_position;
    d.press_target = p0.press_target;

    std::vector<Graphic*> hits;
    raycast_all(pos, hits);
    Ref<GameObject> hit(hits.empty() ? nullptr : &hits.front()->game_object());
    update_hover(state(id), hit.get(), d);

    PointerState& p = state(id);  // handlers may have added pointers
    // The press and release branches act on a change of state; repeated calls with the same
    // `pressed` value press or release only once.
    if (pressed && !p.pressed) {
        p.pressed = true;
        p.dragging = false;
        p.press_position = d.press_position = pos;
        GameObject* down =
            execute_up(hit.get(), UiEvent::PointerDown, [&](UiEventHandler& h) { h.on_pointer_down(d); });
        PointerState& q = state(id);
        q.click_target = Ref<GameObject>(handler_object_up(hit.get(), UiEvent::PointerClick));
        // When nobody takes PointerDown, the click target still gets the PointerUp.
        q.press_target = down ? Ref<GameObject>(down) : q.click_target;
        q.drag_target = Ref<GameObject>(handler_object_up(hit.get(), UiEvent::Drag));
        GameObject* sel = handler_object_up(hit.get(), UiEvent::Select);
        // Pressing where nothing selectable lies makes `sel` null and so clears the selection.
        if (sel != current_selected()) set_selected(sel, true);
    } else if (pressed && p.pressed) {
        GameObject* drag = p.drag_target.get();
        // Measured from the press and not from the last position, so slow movement adds up. With a
        // threshold of 10, going from (100, 100) to (106, 108) is exactly 10 and starts the drag.
        if (drag && !p.dragging && Vec2::distance(pos, p.press_position) >= drag_threshold) {
            p.dragging = true;
            execute_up(drag, UiEvent::BeginDrag, [&](UiEventHandler& h) { h.on_begin_drag(d); });
        }
        PointerState& q = state(id);
        // The call that begins a drag also sends its first Drag, and a pointer held still sends
        // none.
        if (q.dragging && drag && !(d.delta == Vec2{}))
            execute_up(q.drag_target.get(), UiEvent::Drag, [&](UiEventHandler& h) { h.on_drag(d); });
    } else if (!pressed && p.pressed) {
        p.pressed = false;
        const bool dragged = p.dragging;
        p.dragging = false;
        // Targets are copied out and the state cleared before delivery, so handlers find the
        // pointer already released.
        Ref<GameObject> press = p.press_target, click = p.click_target, drag = p.drag_target;
        p.press_target.reset(), p.click_target.reset(), p.drag_target.reset();
        if (press) execute_up(press.get(), UiEvent::PointerUp, [&](UiEventHandler& h) { h.on_pointer_up(d); });
        GameObject* click_now = handler_object_up(hit.get(), UiEvent::PointerClick);
        // A click needs press and release to resolve to the same click handler, though not the
        // same graphic: pressing a button's label and releasing on its background counts. A drag
        // never ends in a click.
        if (!dragged && click && click.get() == click_now)
            execute_up(click_now, UiEvent::PointerClick, [&](UiEventHandler& h) { h.on_pointer_click(d); });
        if (dragged && drag) execute_up(drag.get(), UiEvent::EndDrag, [&](UiEventHandler& h) { h.on_end_drag(d); });
    }
}

// Sends exits but no PointerUp, so a pressed pointer has to be released through pointer() first.
void EventSystem::pointer_leave(int id) {
    for (auto& p : pointers_)
        if (p.id == id) {
            PointerEventData d;
            d.pointer_id = id;
            d.position = p.position;
            update_hover(p, nullptr, d);
            // Stops at once, as the exit handlers may have changed the vector being walked.
            break;
        }
    std::erase_if(pointers_, [id](const PointerState& p) { return p.id == id; });
}

// Uses the given position for its own hit test and leaves the pointer's stored state alone.
void EventSystem::scroll(int id, Vec2 pos, Vec2 delta) {
    Canvas::force_update_canvases();
    PointerEventData d;
    d.pointer_id = id;
    d.position = pos;
    d.scroll_delta = delta;
    std::vector<Graphic*> hits;
    raycast_all(pos, hits);
    if (!hits.empty())
        execute_up(&hits.front()->game_object(), UiEvent::Scroll, [&](UiEventHandler& h) { h.on_scroll(d); });
}

void EventSystem::move(MoveDirection dir, Vec2 vector) {
    GameObject* sel = current_selected();
    if (!sel || dir == MoveDirection::None) return;
    Canvas::force_update_canvases();
    NavigationEventData d;
    d.direction = dir;
    d.vector = vector;
    execute_up(sel, UiEvent::Move, [&](UiEventHandler& h) { h.on_move(d); });
}

void EventSystem::submit() {
    NavigationEventData d;
    if (GameObject* sel = current_selected())
        execute_up(sel, UiEvent::Submit, [&](UiEventHandler& h) { h.on_submit(d); });
}

void EventSystem::cancel() {
    NavigationEventData d;
    if (GameObject* sel = current_selected())
        execute_up(sel, UiEvent::Cancel, [&](UiEventHandler& h) { h.on_cancel(d); });
}

void EventSystem::text_input(const std::string& text) {
    NavigationEventData d;
    d.text = text;
    if (GameObject* sel = current_selected())
        execute_up(sel, UiEvent::TextInput, [&](UiEventHandler& h) { h.on_text_input(d); });
}

namespace {
// A vector shorter than 0.5 is no direction, and a tie goes to the vertical: (0.3, 0.3) gives
// None, (0.6, 0.6) gives Up.
MoveDirection direction_of(Vec2 v) {
    if (v.magnitude() < 0.5f) return MoveDirection::None;
    if (std::fabs(v.x) > std::fabs(v.y)) return v.x > 0 ? MoveDirection::Right : MoveDirection::Left;
    return v.y > 0 ? MoveDirection::Up : MoveDirection::Down;
}

// All touch input shares id 0, so the action map drives one finger at a time.
int pointer_id_of(const InputAction& a) {
    InputSystem* in = InputSystem::current();
    InputDevice* dev = in ? in->device(a.active_device()) : nullptr;
    return dev && dev->layout() == "Touchscreen" ? 0 : kMousePointerId;
}
}  // namespace

bool EventSystem::keys_captured() const {
    GameObject* sel = current_selected();
    if (!sel) return false;
    for (auto& c : sel->components())
        if (auto* h = dynamic_cast<UiEventHandler*>(c.get()); h && c->is_active_and_enabled() && h->captures_keys())
            return true;
    return false;
}

// Characters come before backspace, enter and escape. Each delivery can destroy this event system,
// hence the handle tested between the steps.
void EventSystem::read_typing() {
    InputSystem* in = InputSystem::current();
    if (!in) return;
    Ref<EventSystem> self(this);
    if (!in->text_this_update().empty()) text_input(in->text_this_update());
    InputDevice* kb = in->find_device("Keyboard");
    if (!kb || !self) return;
    auto pressed = [kb](const char* name) {
        int c = kb->find_control(name);
        return c >= 0 && kb->was_pressed_this_frame(c);
    };
    // Backspace travels as a text event holding "\b", so a field gets all its editing through
    // on_text_input.
    if (pressed("backspace")) text_input("\b");
    if (self && (pressed("enter") || pressed("numpadEnter"))) submit();
    if (self && pressed("escape")) cancel();
}

// Typing is read before the map is checked, so a field works without an enabled map. Pointer and
// wheel are read even while typing, which lets a click leave the field.
void EventSystem::read_actions() {
    InputActionMap* map = actions();
    Ref<EventSystem> self(this);
    // While a field takes the keyboard, keys type instead of navigating.
    const bool typing = keys_captured();
    if (typing) {
        read_typing();
        if (!self) return;
        // Forgetting the held direction makes one still held when typing ends count as new and
        // move at once.
        held_ = MoveDirection::None;
    }
    if (!map || !map->enabled()) return;
    if (send_navigation_events && !typing) {
        if (InputAction* nav = map->find_action(navigate_action)) {
            Vec2 v = nav->read_value<Vec2>();
            MoveDirection dir = direction_of(v);
            const double now = Engine::current() ? Engine::current()->unscaled_time() : 0.0;
            // A new direction moves immediately, then waits. With a delay of 0.5 and a rate of
            // 0.1, holding from time 2.0 moves at about 2.0, 2.5 and 2.6. Each wait counts from
            // the current time, so a slow frame causes one move and not a burst.
            if (dir != held_) {
                held_ = dir;
                next_repeat_ = now + repeat_delay;
                if (dir != MoveDirection::None) move(dir, v);
            } else if (dir != MoveDirection::None && now >= next_repeat_) {
                next_repeat_ = now + repeat_rate;
                move(dir, v);
            }
        }
        if (!self) return;
        if (InputAction* s = map->find_action(submit_action); s && s->was_pressed_this_frame()) submit();
        if (!self) return;
        if (InputAction* c = map->find_action(cancel_action); c && c->was_pressed_this_frame()) cancel();
        if (!self) return;
    }
    InputAction* point = map->find_action(point_action);
    InputAction* click = map->find_action(click_action);
    if (point || click) {
        // A pressed click decides which device is acting; otherwise the point action does, or the
        // click action if there is no other.
        const InputAction& source = click && click->is_pressed() ? *click : point ? *point : *click;
        const int id = pointer_id_of(source);
        const bool pressed = click && click->is_pressed();
        // Without a point action the pointer stays where it was last reported.
        Vec2 pos = point ? point->read_value<Vec2>() : state(id).position;
        PointerState& p = state(id);
        // A touch exists only while the finger is down (and on the frame it lifts).
        const bool touch = id != kMousePointerId;
        // A mouse that has never been reported, is not pressed and reads (0, 0) is taken as not
        // there yet, so nothing in that corner gets hovered at startup.
        const bool seen = touch ? pressed || was_click_ : p.has_position || pressed || !(pos == Vec2{});
        if (seen) pointer(id, pos, pressed);
        if (!self) return;
        // A finger lifted leaves: nothing stays hovered under it.
        if (id != kMousePointerId && was_click_ && !pressed) pointer_leave(id);
        // Kept for the next read, where it lets a touch deliver its release after the finger has
        // lifted.
        was_click_ = pressed;
    }
    if (InputAction* wheel = map->find_action(scroll_action)) {
        Vec2 v = wheel->read_value<Vec2>();
        if (!(v == Vec2{})) scroll(kMousePointerId, state(kMousePointerId).position, v);
    }
}

void EventSystem::update() {
    if (selected_.destroyed()) {
        // The selection went away: nothing is selected.
        if (!changing_selection_) {
            // No Deselect is sent, as the object that would receive it is gone; listeners only
            // learn that the selection is now empty.
            selected_.reset();
            selection_changed(nullptr);
        }
    }
    // One press reaches one screen: only the event system that owns the focus reads
    // the action map, once per input update (one that takes the focus while this
    // update's press is handled waits for the next).
    if (current() != this) return;
    if (InputSystem::current()) {
        // The counter is shared by all event systems, so a press that makes another one current is
        // not read a second time in the same input update.
        if (read_update_ == InputSystem::update_count()) return;
        read_update_ = InputSystem::update_count();
    }
    read_actions();
}

}  // namespace eng::ui
