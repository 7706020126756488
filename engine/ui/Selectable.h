#pragma once
// The base of everything that can be selected and pressed: buttons, toggles,
// sliders, dropdowns, input fields. Its state (normal, highlighted under a
// pointer, pressed, selected, disabled) shows through its transition on
// target_graphic: ColorTint multiplies the graphic by the state's colour (fading
// over fade_duration seconds of real time), SpriteSwap shows the state's sprite on
// an Image. It is interactable when `interactable` is set and every canvas group
// above allows it.
//
// Navigation: Automatic finds the nearest selectable in the pressed direction
// (Horizontal and Vertical only along that axis), Explicit follows
// select_on_up/down/left/right, None never leaves and is never entered.
#include <vector>

#include "engine/core/Registry.h"
#include "engine/render/LiveSet.h"
#include "engine/render/Sprite.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/UiEventHandler.h"

namespace eng::ui {

class Graphic;
class Selectable;

enum class Transition { None, ColorTint, SpriteSwap };
enum class NavigationMode { None, Horizontal, Vertical, Automatic, Explicit };
enum class SelectionState { Normal, Highlighted, Pressed, Selected, Disabled };
void to_json(nlohmann::json& j, const Transition& t);
void from_json(const nlohmann::json& j, Transition& t);
void to_json(nlohmann::json& j, const NavigationMode& m);
void from_json(const nlohmann::json& j, NavigationMode& m);

struct ColorBlock {
    Color normal{1, 1, 1, 1};
    Color highlighted{0.96f, 0.96f, 0.96f, 1};
    Color pressed{0.78f, 0.78f, 0.78f, 1};
    Color selected{0.96f, 0.96f, 0.96f, 1};
    Color disabled{0.78f, 0.78f, 0.78f, 0.5f};
    float color_multiplier = 1.0f;
    float fade_duration = 0.1f;
};
void to_json(nlohmann::json& j, const ColorBlock& c);
void from_json(const nlohmann::json& j, ColorBlock& c);

struct SpriteState {
    Sprite highlighted, pressed, selected, disabled;
};
void to_json(nlohmann::json& j, const SpriteState& s);
void from_json(const nlohmann::json& j, SpriteState& s);

class Selectable : public Component, public UiEventHandler {
public:
    bool interactable = true;
    Transition transition = Transition::ColorTint;
    Ref<Graphic> target_graphic;
    ColorBlock colors;
    SpriteState sprite_state;
    NavigationMode navigation = NavigationMode::Automatic;
    Ref<Selectable> select_on_up, select_on_down, select_on_left, select_on_right;

    Selectable() = default;
    Selectable(const Selectable& o);
    ~Selectable() override;

    bool is_interactable() const;
    void set_interactable(bool on);
    SelectionState state() const { return state_; }
    bool is_selected() const;
    bool is_pointer_inside() const { return !pointers_inside_.empty(); }
    bool is_pressed() const { return pressed_; }
    void select();

    // The selectable reached from here in a direction (nullptr: none).
    Selectable* find_selectable(MoveDirection dir) const;
    Selectable* find_selectable_on_up() const { return find_selectable(MoveDirection::Up); }
    Selectable* find_selectable_on_down() const { return find_selectable(MoveDirection::Down); }
    Selectable* find_selectable_on_left() const { return find_selectable(MoveDirection::Left); }
    Selectable* find_selectable_on_right() const { return find_selectable(MoveDirection::Right); }
    static const std::vector<Selectable*>& all_live() { return live_.items(); }

    bool handles(UiEvent e) const override;
    void on_pointer_enter(PointerEventData&) override;
    void on_pointer_exit(PointerEventData&) override;
    void on_pointer_down(PointerEventData&) override;
    void on_pointer_up(PointerEventData&) override;
    void on_select(NavigationEventData&) override;
    void on_deselect(NavigationEventData&) override;
    void on_move(NavigationEventData&) override;

    void awake() override;
    void on_enable() override;
    void on_disable() override;
    void update() override;

    // The sprite the target image shows in the normal state; a sprite-swap button
    // keeps its state's sprite meanwhile and comes back to this one.
    void set_normal_sprite(const Sprite& s);

protected:
    template <class C>
    static void describe_selectable(Fields<C>& f) {
        f.add("interactable", &Selectable::interactable)
            .add("transition", &Selectable::transition)
            .add("target_graphic", &Selectable::target_graphic)
            .add("colors", &Selectable::colors)
            .add("sprite_state", &Selectable::sprite_state)
            .add("navigation", &Selectable::navigation)
            .add("select_on_up", &Selectable::select_on_up)
            .add("select_on_down", &Selectable::select_on_down)
            .add("select_on_left", &Selectable::select_on_left)
            .add("select_on_right", &Selectable::select_on_right);
    }
    // Moves the selection: to the found selectable.
    void navigate(MoveDirection dir);
    // Recomputes the state and shows it (instant skips the fade).
    void refresh_state(bool instant = false);

private:
    SelectionState compute_state() const;
    void show_state(SelectionState s, bool instant);

    static inline LiveSet<Selectable> live_;
    size_t slot_ = LiveSet<Selectable>::npos;
    SelectionState state_ = SelectionState::Normal;
    bool shown_ = false;
    bool pressed_ = false;
    std::vector<int> pointers_inside_;
    Sprite normal_sprite_;
    bool have_normal_sprite_ = false;
    Tween fade_;
};

}  // namespace eng::ui
