/*
 * Keeps the look of an interactive control in step with its state and moves the selection between
 * controls. Pointer and selection events, and each update, lead to refresh_state, which works out
 * one state and calls show_state only when it differs from the one shown. show_state then tints
 * the target graphic or swaps its sprite. Enabled controls sit in a shared live list, which
 * find_selectable searches by position when the navigation mode allows it.
 */
#include "engine/ui/Selectable.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/tween/TweenManager.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiEnum.h"

namespace eng::ui {

VEXLO_UI_ENUM_JSON(Transition, "transition",
                   {{Transition::None, "None"}, {Transition::ColorTint, "ColorTint"}, {Transition::SpriteSwap, "SpriteSwap"}})
VEXLO_UI_ENUM_JSON(NavigationMode, "navigation mode",
                   {{NavigationMode::None, "None"},
                    {NavigationMode::Horizontal, "Horizontal"},
                    {NavigationMode::Vertical, "Vertical"},
                    {NavigationMode::Automatic, "Automatic"},
                    {NavigationMode::Explicit, "Explicit"}})

void to_json(nlohmann::json& j, const ColorBlock& c) {
    j = {{"normal", c.normal},   {"highlighted", c.highlighted},         {"pressed", c.pressed},
         {"selected", c.selected}, {"disabled", c.disabled}, {"color_multiplier", c.color_multiplier},
         {"fade_duration", c.fade_duration}};
}

void from_json(const nlohmann::json& j, ColorBlock& c) {
    if (!j.is_object()) throw DataError("colors: an object of state colours");
    // Each missing key keeps the value already in c, so data may give just the colours it changes.
    c.normal = j.value("normal", c.normal);
    c.highlighted = j.value("highlighted", c.highlighted);
    c.pressed = j.value("pressed", c.pressed);
    c.selected = j.value("selected", c.selected);
    c.disabled = j.value("disabled", c.disabled);
    c.color_multiplier = j.value("color_multiplier", c.color_multiplier);
    c.fade_duration = j.value("fade_duration", c.fade_duration);
}

void to_json(nlohmann::json& j, const SpriteState& s) {
    j = {{"highlighted", s.highlighted}, {"pressed", s.pressed}, {"selected", s.selected}, {"disabled", s.disabled}};
}

void from_json(const nlohmann::json& j, SpriteState& s) {
    if (!j.is_object()) throw DataError("sprite_state: an object of state sprites");
    // Keys left out keep their present sprite, as with the colours.
    if (j.contains("highlighted")) s.highlighted = j["highlighted"].get<Sprite>();
    if (j.contains("pressed")) s.pressed = j["pressed"].get<Sprite>();
    if (j.contains("selected")) s.selected = j["selected"].get<Sprite>();
    if (j.contains("disabled")) s.disabled = j["disabled"].get<Sprite>();
}

// A copy is a new selectable: it is not live, pressed or hovered.
Selectable::Selectable(const Selectable& o)
    : Component(o),
      UiEventHandler(o),
      interactable(o.interactable),
      transition(o.transition),
      target_graphic(o.target_graphic),
      colors(o.colors),
      sprite_state(o.sprite_state),
      navigation(o.navigation),
      select_on_up(o.select_on_up),
      select_on_down(o.select_on_down),
      select_on_left(o.select_on_left),
      select_on_right(o.select_on_right) {}

// The live list holds plain pointers, so an entry left behind would dangle in find_selectable's
// loop.
Selectable::~Selectable() { live_.remove(slot_); }

bool Selectable::handles(UiEvent e) const {
    switch (e) {
    case UiEvent::PointerEnter: case UiEvent::PointerExit: case UiEvent::PointerDown: case UiEvent::PointerUp:
    case UiEvent::Select: case UiEvent::Deselect: case UiEvent::Move:
        return true;
    default:
        return false;
    }
}

void Selectable::awake() {
    // A graphic set in the data wins; the object's own one is just the fallback.
    if (!target_graphic) target_graphic = Ref<Graphic>(game_object().get_component<Graphic>());
}

void Selectable::on_enable() {
    live_.add(this, slot_);
    refresh_state(true);
}

void Selectable::on_disable() {
    live_.remove(slot_);
    // An up or exit event may not arrive while disabled, so press and hover are dropped here;
    // otherwise the control could come back looking pressed.
    pressed_ = false;
    pointers_inside_.clear();
    // Stops a running fade from writing the tint after the control is disabled.
    fade_.kill();
    refresh_state(true);
}

bool Selectable::is_interactable() const { return interactable && owner() && CanvasGroup::interactable_of(game_object()); }

void Selectable::set_interactable(bool on) {
    if (interactable == on) return;
    interactable = on;
    if (!on) {
        EventSystem* es = EventSystem::current();
        // A control that can't be used should not keep the selection. The changing_selection test
        // avoids starting another change from inside one in progress.
        if (es && es->current_selected() == &game_object() && !es->changing_selection()) es->clear_selection();
    }
    refresh_state();
}

bool Selectable::is_selected() const {
    EventSystem* es = EventSystem::current();
    return es && es->current_selected() == &game_object();
}

void Selectable::select() {
    // Only asks the event system; without one, nothing is selected.
    if (EventSystem* es = EventSystem::current()) es->set_selected(&game_object());
}

// The order sets priority: Disabled beats all, and Selected hides Highlighted. Dragging off a
// pressed control shows Selected or Normal, but pressed_ stays set, so dragging back shows Pressed
// again.
SelectionState Selectable::compute_state() const {
    if (!is_interactable()) return SelectionState::Disabled;
    if (pressed_ && is_pointer_inside()) return SelectionState::Pressed;
    if (is_selected()) return SelectionState::Selected;
    if (is_pointer_inside()) return SelectionState::Highlighted;
    return SelectionState::Normal;
}

void Selectable::refresh_state(bool instant) {
    SelectionState s = compute_state();
    // shown_ lets the first call through even when the state equals the initial state_; after
    // that, repeated calls cost only the comparison.
    if (shown_ && s == state_) return;
    state_ = s;
    shown_ = true;
    show_state(s, instant);
}

void Selectable::show_state(SelectionState s, bool instant) {
    Graphic* g = target_graphic.get();
    if (!g) return;
    if (transition == Transition::ColorTint) {
        Color c = s == SelectionState::Highlighted ? colors.highlighted
                  : s == SelectionState::Pressed   ? colors.pressed
                  : s == SelectionState::Selected  ? colors.selected
                  : s == SelectionState::Disabled  ? colors.disabled
                                                   : colors.normal;
        const float m = colors.color_multiplier;
        // Alpha is multiplied too and nothing is clamped here: a multiplier of 2 turns 0.5 into
        // 1.0 and 0.8 into 1.6.
        c = {c.r * m, c.g * m, c.b * m, c.a * m};
        // The old fade must end first, or two tweens would write the same tint.
        fade_.kill();
        // Without an engine, or on an inactive control, no fade is started and the final colour is
        // set at once.
        if (instant || colors.fade_duration <= 0 || !Engine::current() || !is_active_and_enabled()) {
            g->tint = c;
            return;
        }
        Ref<Graphic> ref(g);
        // Starting from the present tint lets an interrupted fade carry on without a jump. The
        // callback looks the graphic up through the Ref, since it may be gone before the fade
        // ends.
        fade_ = TweenManager::get()
                    .color(g->tint, c, colors.fade_duration, [ref](Color v) {
                        if (Graphic* gr = ref.get()) gr->tint = v;
                    })
                    .set_unscaled()
                    .set_owner(game_object().id());
    } else if (transition == Transition::SpriteSwap) {
        auto* img = dynamic_cast<Image*>(g);
        if (!img) return;
        // The image's own sprite is saved once, before the first swap can overwrite it; saving it
        // later could record a state sprite as the normal one.
        if (!have_normal_sprite_) normal_sprite_ = img->sprite, have_normal_sprite_ = true;
        Sprite sp = s == SelectionState::Highlighted ? sprite_state.highlighted
                    : s == SelectionState::Pressed   ? sprite_state.pressed
                    : s == SelectionState::Selected  ? sprite_state.selected
                    : s == SelectionState::Disabled  ? sprite_state.disabled
                                                     : Sprite();
        // Normal, and any state without a sprite of its own, falls back to the saved sprite.
        img->sprite = sp ? sp : normal_sprite_;
    }
}

void Selectable::set_normal_sprite(const Sprite& s) {
    auto* img = dynamic_cast<Image*>(target_graphic.get());
    if (!img) return;
    normal_sprite_ = s;
    have_normal_sprite_ = true;
    // While swapping is in use, the current state is shown again instead, so a new normal sprite
    // doesn't replace a pressed or disabled one on screen.
    if (transition != Transition::SpriteSwap || !shown_) img->sprite = s;
    else show_state(state_, true);
}

// Polled because the state also depends on things that change without an event here, such as a
// CanvasGroup or a direct write to `interactable`.
void Selectable::update() { refresh_state(); }

void Selectable::on_pointer_enter(PointerEventData& d) {
    // The id is stored once, so a single exit undoes repeated enters, and several pointers are
    // tracked apart.
    if (std::find(pointers_inside_.begin(), pointers_inside_.end(), d.pointer_id) == pointers_inside_.end())
        pointers_inside_.push_back(d.pointer_id);
    refresh_state();
}

void Selectable::on_pointer_exit(PointerEventData& d) {
    std::erase(pointers_inside_, d.pointer_id);
    refresh_state();
}

void Selectable::on_pointer_down(PointerEventData&) {
    // A press on a disabled control is not remembered, so enabling it during the hold does not
    // show Pressed.
    if (!is_interactable()) return;
    pressed_ = true;
    refresh_state();
}

void Selectable::on_pointer_up(PointerEventData&) {
    // Cleared without the interactable test, so a control disabled in mid-press does not stay
    // pressed.
    pressed_ = false;
    refresh_state();
}

void Selectable::on_select(NavigationEventData&) { refresh_state(); }
void Selectable::on_deselect(NavigationEventData&) { refresh_state(); }

void Selectable::on_move(NavigationEventData& d) { navigate(d.direction); }

void Selectable::navigate(MoveDirection dir) {
    Selectable* next = find_selectable(dir);
    // With no target in that direction the selection stays where it is.
    if (next) next->select();
}

namespace {
Vec2 vector_of(MoveDirection d) {
    switch (d) {
    case MoveDirection::Up: return {0, 1};
    case MoveDirection::Down: return {0, -1};
    case MoveDirection::Left: return {-1, 0};
    case MoveDirection::Right: return {1, 0};
    default: return {};
    }
}
}  // namespace

// Explicit mode follows the set links; the other modes search the live list, with Horizontal and
// Vertical refusing moves across their axis.
Selectable* Selectable::find_selectable(MoveDirection dir) const {
    if (dir == MoveDirection::None || navigation == NavigationMode::None) return nullptr;
    if (navigation == NavigationMode::Explicit) {
        const Ref<Selectable>& r = dir == MoveDirection::Up     ? select_on_up
                                   : dir == MoveDirection::Down ? select_on_down
                                   : dir == MoveDirection::Left ? select_on_left
                                                                : select_on_right;
        Selectable* s = r.get();
        // An inactive or unset link ends the move; no search by position follows.
        return s && s->is_active_and_enabled() ? s : nullptr;
    }
    const bool horizontal = dir == MoveDirection::Left || dir == MoveDirection::Right;
    if (navigation == NavigationMode::Horizontal && !horizontal) return nullptr;
    if (navigation == NavigationMode::Vertical && horizontal) return nullptr;
    auto* rt = game_object().get_component<RectTransform>();
    if (!rt) return nullptr;
    const Vec2 v = vector_of(dir);
    const Rect r = rt->world_rect();
    // From the middle of the edge facing the direction.
    const Vec2 from = r.center() + Vec2{v.x * r.w * 0.5f, v.y * r.h * 0.5f};
    Selectable* best = nullptr;
    float best_score = 0;
    for (Selectable* s : live_.items()) {
        // Controls with navigation None are skipped as targets too, not just as starting points.
        if (s == this || !s->is_interactable() || s->navigation == NavigationMode::None) continue;
        auto* srt = s->game_object().get_component<RectTransform>();
        if (!srt) continue;
        const Vec2 to = srt->world_rect().center() - from;
        const float along = Vec2::dot(v, to);
        // Drops whatever lies behind or exactly sideways. It also rules out a zero distance, so
        // the division below is defined.
        if (along <= 0) continue;
        // Nearer and straighter ahead scores higher.
        const float score = along / to.sqr_magnitude();
        // For a move right, a target at (100, 0) scores 100 / 10000 = 0.01 and one at (100, 100)
        // scores 100 / 20000 = 0.005, so the straight one wins. One at (50, 50) also scores 0.01;
        // on such a tie the earlier entry in the live list is kept.
        if (score > best_score) best_score = score, best = s;
    }
    return best;
}

}  // namespace eng::ui
