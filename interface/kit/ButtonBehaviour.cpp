/*
 * Turns select, hover and click events into flags, and flags into colours. awake gathers the
 * button, texts and image with their scene colours, and start paints for the first time, so those
 * colours are read before anything overwrites them. From then on the setters and the selection and
 * hover handlers change a flag and call update_color, which picks one state in a fixed order:
 * disabled, toggled, selected, hovered, normal. SetState works apart from the flags and swaps
 * sprites by the name of a set.
 */
#include "interface/kit/ButtonBehaviour.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/Templates.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "foundations/InterfaceSounds.h"
#include "interface/kit/UIShake.h"

namespace vexlo {

void to_json(nlohmann::json& j, const ButtonBehaviour::StateSpriteSwap& s) {
    j = {{"name", s.name},
         {"normalSprite", s.normalSprite},
         {"hoverSprite", s.hoverSprite},
         {"selectedSprite", s.selectedSprite},
         {"disabledSprite", s.disabledSprite}};
}

void from_json(const nlohmann::json& j, ButtonBehaviour::StateSpriteSwap& s) {
    // Starts from the defaults, so a missing key gives the name "State0" or an empty sprite, even
    // when s held other values.
    s = {};
    if (!j.is_object()) throw eng::DataError("a sprite set is an object");
    if (j.contains("name")) s.name = j.at("name").get<std::string>();
    if (j.contains("normalSprite")) s.normalSprite = j.at("normalSprite").get<eng::Sprite>();
    if (j.contains("hoverSprite")) s.hoverSprite = j.at("hoverSprite").get<eng::Sprite>();
    if (j.contains("selectedSprite")) s.selectedSprite = j.at("selectedSprite").get<eng::Sprite>();
    if (j.contains("disabledSprite")) s.disabledSprite = j.at("disabledSprite").get<eng::Sprite>();
}

void ButtonBehaviour::describe(eng::Fields<ButtonBehaviour>& f) {
    f.add("toggledColor", &ButtonBehaviour::toggledColor)
        .add("selectionCursorPrefab", &ButtonBehaviour::selectionCursorPrefab)
        .add("gameObjectsToIgnore", &ButtonBehaviour::gameObjectsToIgnore)
        .add("disabledImageColor", &ButtonBehaviour::disabledImageColor)
        .add("disabledTextColor", &ButtonBehaviour::disabledTextColor)
        .add("toggledTextColor", &ButtonBehaviour::toggledTextColor)
        .add("selectedImageColor", &ButtonBehaviour::selectedImageColor)
        .add("selectedTextColor", &ButtonBehaviour::selectedTextColor)
        .add("highlightedImageColor", &ButtonBehaviour::highlightedImageColor)
        .add("highlightedTextColor", &ButtonBehaviour::highlightedTextColor)
        .add("normalImageColor", &ButtonBehaviour::normalImageColor)
        .add("normalTextColor", &ButtonBehaviour::normalTextColor)
        .add("spriteSwapStates", &ButtonBehaviour::spriteSwapStates);
}
VEXLO_REGISTER_COMPONENT(ButtonBehaviour);

// Copies just the fields that describe lists. The flags, the cursor instance, clicked_with_mouse
// and shakeOnSelect start at their defaults; a field added to describe must be added here too, or
// copies lose it.
ButtonBehaviour::ButtonBehaviour(const ButtonBehaviour& o)
    : eng::ComponentOf<ButtonBehaviour>(o),
      eng::ui::UiEventHandler(o),
      toggledColor(o.toggledColor),
      selectionCursorPrefab(o.selectionCursorPrefab),
      gameObjectsToIgnore(o.gameObjectsToIgnore),
      disabledImageColor(o.disabledImageColor),
      disabledTextColor(o.disabledTextColor),
      toggledTextColor(o.toggledTextColor),
      selectedImageColor(o.selectedImageColor),
      selectedTextColor(o.selectedTextColor),
      highlightedImageColor(o.highlightedImageColor),
      highlightedTextColor(o.highlightedTextColor),
      normalImageColor(o.normalImageColor),
      normalTextColor(o.normalTextColor),
      spriteSwapStates(o.spriteSwapStates) {}

namespace {
// A state cannot be made fully transparent through a colour tested here. The ColorTint branch of
// update_color paints without this test.
bool set(eng::Color c) { return c.a > 0.0f; }
}  // namespace

eng::ui::Button* ButtonBehaviour::button() const { return button_.get(); }
eng::ui::Image* ButtonBehaviour::image() const { return image_.get(); }

void ButtonBehaviour::awake() { take_parts(); }

// Empties the lists first, so a second call does not double the entries. Without a Button nothing
// is gathered and the paint methods have no targets.
void ButtonBehaviour::take_parts() {
    button_ = game_object().get_component<eng::ui::Button>();
    texts_.clear();
    text_scene_colors_.clear();
    image_.reset();
    if (!button_) return;
    for (auto* t : game_object().get_components_in_children<eng::ui::Text>()) {
        // Reads the text's own flag at this moment: a text switched on later is not in the list
        // and is not painted.
        if (!t->game_object().active_self()) continue;
        const bool ignored = std::any_of(gameObjectsToIgnore.begin(), gameObjectsToIgnore.end(),
                                         [t](const eng::Ref<eng::GameObject>& g) { return g.get() == &t->game_object(); });
        if (ignored) continue;
        texts_.emplace_back(t);
        // paint_texts pairs this list with texts_ by index, so both must grow together.
        text_scene_colors_.push_back(t->color);
    }
    eng::Transform& me = game_object().transform();
    for (size_t i = 0; i < me.child_count(); ++i) {
        eng::GameObject& child = me.child_object(i);
        // Looks at direct children, and the first one named "Image" ends the search even if it has
        // no Image component; image_ then stays null.
        if (child.name() != "Image") continue;
        image_ = child.get_component<eng::ui::Image>();
        if (image_) image_scene_color_ = image_->color;
        break;
    }
}

void ButtonBehaviour::start() { update_color(); }

// A missing button counts as usable here, while on_select and on_pointer_click return without one.
bool ButtonBehaviour::usable() const {
    const eng::ui::Button* b = button_.get();
    return !b || b->enabled();
}

void ButtonBehaviour::SetSelected(bool on) {
    selected_ = on;
    update_color();
}
void ButtonBehaviour::SetHovered(bool on) {
    hovered_ = on;
    update_color();
}
void ButtonBehaviour::SetToggled(bool on) {
    toggled_ = on;
    update_color();
}

// With use false, c is ignored and each text gets its own scene colour back. A text that is gone
// is skipped but keeps its slot, so the indexes still match.
void ButtonBehaviour::paint_texts(eng::Color c, bool use) {
    for (size_t i = 0; i < texts_.size(); ++i)
        if (eng::ui::Text* t = texts_[i].get()) t->color = use ? c : text_scene_colors_[i];
}

void ButtonBehaviour::paint_image(eng::Color c, bool use) {
    if (eng::ui::Image* img = image_.get()) img->color = use ? c : image_scene_color_;
}

// Leaves the flags and the stored scene colours alone, so the next update_color can paint over it.
void ButtonBehaviour::setColor(eng::Color c) {
    paint_texts(c, true);
    paint_image(c, true);
}

// Paints nothing on an inactive object, but the flags are kept and count at the next call. A
// button both toggled and hovered shows the toggled colours.
void ButtonBehaviour::update_color() {
    eng::ui::Button* b = button_.get();
    if (!b || !game_object().active_self()) return;
    const bool disabled = !b->enabled();
    // A tinted button gives texts and image the same colour from its own block, with toggledColor
    // for the toggled state. The per-state image and text colours are not read in this mode.
    if (b->transition == eng::ui::Transition::ColorTint) {
        const eng::ui::ColorBlock& cb = b->colors;
        const eng::Color c = disabled    ? cb.disabled
                             : toggled_  ? toggledColor
                             : selected_ ? cb.selected
                             : hovered_  ? cb.highlighted
                                         : cb.normal;
        setColor(c);
        return;
    }
    // An unset state colour falls back to the normal one, and an unset normal one to
    // the element's own colour from the scene.
    auto text_for = [this](eng::Color state) {
        // Example: hovered, with highlightedTextColor at alpha 0 and normalTextColor at alpha 1,
        // paints normalTextColor; with both at 0 each text returns to its scene colour.
        if (set(state)) paint_texts(state, true);
        else paint_texts(normalTextColor, set(normalTextColor));
    };
    auto image_for = [this](eng::Color state) {
        if (set(state)) paint_image(state, true);  // else unchanged
    };
    if (disabled) {
        // Does not go through image_for, which would leave the image as it is: an unset disabled
        // colour must replace a hover or selection colour still showing.
        if (set(disabledImageColor)) paint_image(disabledImageColor, true);
        else paint_image(normalImageColor, set(normalImageColor));
        text_for(disabledTextColor);
    } else if (toggled_) {
        image_for(toggledColor);
        text_for(toggledTextColor);
    } else if (selected_) {
        image_for(selectedImageColor);
        text_for(selectedTextColor);
    } else if (hovered_) {
        image_for(highlightedImageColor);
        text_for(highlightedTextColor);
    } else {
        image_for(normalImageColor);
        // The clear colour has alpha 0, so text_for takes its fallback: normalTextColor when set,
        // otherwise the scene colours.
        text_for(eng::Color::clear());
    }
}

void ButtonBehaviour::SetState(const std::string& state) {
    // A call before awake finds button_ still empty, so the button is looked up here.
    if (!button_) button_ = game_object().get_component<eng::ui::Button>();
    // The first match wins when names repeat, as with two sets that both kept the default
    // "State0".
    auto it = std::find_if(spriteSwapStates.begin(), spriteSwapStates.end(),
                           [&](const StateSpriteSwap& s) { return s.name == state; });
    if (it == spriteSwapStates.end()) {
        eng::log_error("Could not find state " + state + " in buttonbehaviour " + game_object().name());
        return;
    }
    eng::ui::Button* b = button_.get();
    if (!b) return;
    // An empty sprite in the set means no change, so a sprite from an earlier state can stay.
    if (it->normalSprite) {
        // The button sets the normal sprite when it draws through an Image; otherwise the object's
        // own Image, if there is one, takes it directly.
        if (dynamic_cast<eng::ui::Image*>(b->target_graphic.get())) {
            b->set_normal_sprite(it->normalSprite);
        } else if (auto* img = game_object().get_component<eng::ui::Image>()) {
            img->sprite = it->normalSprite;
        }
    }
    if (it->hoverSprite) b->sprite_state.highlighted = it->hoverSprite;
    if (it->selectedSprite) b->sprite_state.selected = it->selectedSprite;
}

bool ButtonBehaviour::handles(eng::ui::UiEvent e) const {
    using E = eng::ui::UiEvent;
    // These are the five events with an on_ handler in this class; keep the two in step.
    return e == E::Select || e == E::Deselect || e == E::PointerEnter || e == E::PointerExit || e == E::PointerClick;
}

void ButtonBehaviour::shake(bool on) {
    UIShake* s = game_object().get_component<UIShake>();
    if (!s) return;
    if (on) s->StartShake();
    else s->StopShake();
}

void ButtonBehaviour::on_select(eng::ui::NavigationEventData& d) {
    eng::ui::Button* b = button_.get();
    if (!b || !b->enabled()) return;
    // A Select subscriber may destroy this object, so the handle is checked before members are
    // touched again.
    eng::Ref<ButtonBehaviour> self(this);
    Select(d);
    if (!self) return;
    // Select runs on repeated selections too, but shake, sound and cursor belong to the change
    // from unselected. selected_ is set further down, so subscribers still read the old value from
    // Selected().
    if (!selected_) {
        if (shakeOnSelect) shake(true);
        if (d.from_pointer) {
            InterfaceSounds::Cursor(200);
        } else {
            clicked_with_mouse = false;
            InterfaceSounds::Cursor(60);
        }
        if (selectionCursorPrefab) {
            // Instantiated at the first selection that needs it; on_deselect just hides it, so
            // later selections show the same object again.
            if (!selectionCursor) selectionCursor = eng::instantiate(*selectionCursorPrefab, &game_object());
            if (selectionCursor) selectionCursor->set_active(true);
        }
    }
    selected_ = true;
    update_color();
}

void ButtonBehaviour::on_deselect(eng::ui::NavigationEventData&) {
    // Comes before the enabled check, so a button disabled while shaking still stops when it loses
    // the selection.
    shake(false);
    eng::ui::Button* b = button_.get();
    if (!b || !b->enabled()) return;
    if (selected_ && selectionCursor) selectionCursor->set_active(false);
    selected_ = false;
    update_color();
}

void ButtonBehaviour::on_pointer_enter(eng::ui::PointerEventData&) {
    if (usable()) SetHovered(true);
}

void ButtonBehaviour::on_pointer_exit(eng::ui::PointerEventData&) {
    if (usable()) SetHovered(false);
}

void ButtonBehaviour::on_pointer_click(eng::ui::PointerEventData& d) {
    eng::ui::Button* b = button_.get();
    if (!b || !b->enabled()) return;
    // Set for touches as well as the mouse; a selection or submit that does not come from a
    // pointer clears it.
    clicked_with_mouse = true;
    // The mouse is pointer -1 and touches count up from 0; both confirm.
    if (d.pointer_id >= eng::ui::kMousePointerId) InterfaceSounds::Ok(60);
}

// A pointer submit leaves clicked_with_mouse as it was and plays the cursor sound instead of the
// confirm sound.
void ButtonBehaviour::OnSubmit(bool from_pointer) {
    if (from_pointer) {
        InterfaceSounds::Cursor(200);
        return;
    }
    clicked_with_mouse = false;
    InterfaceSounds::Ok(60);
}

void ButtonBehaviour::on_disable() {
    // Clears the flag without repainting; the colour follows at the next update_color.
    if (usable()) hovered_ = false;
}

// Releases the subscribers together with whatever their handlers captured.
void ButtonBehaviour::on_destroy() { Select.clear(); }

}  // namespace vexlo
