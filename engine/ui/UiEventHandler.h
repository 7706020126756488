#pragma once
// What a UI component receives from the event system. A component says which
// events it takes through handles(); pointer and navigation events go to the
// first object from the hit (or the selection) up through its parents that has
// a component taking them. Enter and exit go to each object the pointer comes
// onto or leaves.
#include <cstdint>
#include <string>

#include "engine/core/Math.h"
#include "engine/core/Object.h"

namespace eng {
class GameObject;
}

namespace eng::ui {

enum class UiEvent : uint8_t {
    PointerEnter, PointerExit, PointerDown, PointerUp, PointerClick,
    BeginDrag, Drag, EndDrag, Scroll,
    Select, Deselect, Move, Submit, Cancel, TextInput,
};

enum class MoveDirection : uint8_t { None, Left, Up, Right, Down };

// The mouse is pointer -1; touches are 0, 1, ...
inline constexpr int kMousePointerId = -1;

struct PointerEventData {
    int pointer_id = kMousePointerId;
    Vec2 position;        // window pixels, y down
    Vec2 delta;           // since the last event of this pointer
    Vec2 press_position;
    Vec2 scroll_delta;
    Ref<GameObject> press_target;  // what took the press
    bool used = false;
};

struct NavigationEventData {
    MoveDirection direction = MoveDirection::None;
    Vec2 vector;   // the navigation input, y up
    std::string text;  // TextInput: typed text, or "\b" for a backspace
    bool from_pointer = false;  // Select: the selection came from a pointer press
    bool used = false;
};

class UiEventHandler {
public:
    virtual ~UiEventHandler() = default;
    virtual bool handles(UiEvent e) const = 0;
    // True while it takes the keyboard as text (an input field being edited):
    // navigation keys then type instead of moving the selection.
    virtual bool captures_keys() const { return false; }

    virtual void on_pointer_enter(PointerEventData&) {}
    virtual void on_pointer_exit(PointerEventData&) {}
    virtual void on_pointer_down(PointerEventData&) {}
    virtual void on_pointer_up(PointerEventData&) {}
    virtual void on_pointer_click(PointerEventData&) {}
    virtual void on_begin_drag(PointerEventData&) {}
    virtual void on_drag(PointerEventData&) {}
    virtual void on_end_drag(PointerEventData&) {}
    virtual void on_scroll(PointerEventData&) {}
    virtual void on_select(NavigationEventData&) {}
    virtual void on_deselect(NavigationEventData&) {}
    virtual void on_move(NavigationEventData&) {}
    virtual void on_submit(NavigationEventData&) {}
    virtual void on_cancel(NavigationEventData&) {}
    virtual void on_text_input(NavigationEventData&) {}
};

}  // namespace eng::ui
