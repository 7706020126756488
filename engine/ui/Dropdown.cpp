/*
 * Keeps a chosen index into a list of options, mirrors that option in the caption, and builds a
 * temporary list of toggle rows to pick from. show() clones the template, finds the row object
 * inside the clone by its path of names, and clones that once per option. Each row's toggle calls
 * set_value() and then hide(). Every change of value goes through set(), which clamps it and
 * redraws the caption before listeners hear of it. After changing options directly, call
 * refresh_shown_value().
 */
#include "engine/ui/Dropdown.h"

#include <nlohmann/json.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Templates.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"

namespace eng::ui {

VEXLO_REGISTER_COMPONENT(Dropdown);

void to_json(nlohmann::json& j, const DropdownOption& o) { j = {{"text", o.text}, {"image", o.image}}; }

// A plain string sets only the text and leaves the image as it was. In an object a missing text
// becomes empty, while a missing image is left alone.
void from_json(const nlohmann::json& j, DropdownOption& o) {
    if (j.is_string()) {
        o.text = j.get<std::string>();
        return;
    }
    if (!j.is_object()) throw DataError("a dropdown option is a text or {\"text\", \"image\"}");
    o.text = j.value("text", std::string());
    if (j.contains("image")) o.image = j["image"].get<Sprite>();
}

void Dropdown::describe(Fields<Dropdown>& f) {
    describe_selectable(f);
    f.add("list_template", &Dropdown::list_template)
        .add("caption_text", &Dropdown::caption_text)
        .add("caption_image", &Dropdown::caption_image)
        .add("item_text", &Dropdown::item_text)
        .add("item_image", &Dropdown::item_image)
        .add("options", &Dropdown::options)
        .add("value", &Dropdown::value_);
}

// list_ and on_value_changed are left out on purpose of the list below: a copy starts closed and
// without listeners, and does not share the open list of its source.
Dropdown::Dropdown(const Dropdown& o)
    : ComponentOf<Dropdown, Selectable>(o),
      list_template(o.list_template),
      caption_text(o.caption_text),
      caption_image(o.caption_image),
      item_text(o.item_text),
      item_image(o.item_image),
      options(o.options),
      value_(o.value_) {}

bool Dropdown::handles(UiEvent e) const {
    return e == UiEvent::PointerClick || e == UiEvent::Submit || e == UiEvent::Cancel || Selectable::handles(e);
}

void Dropdown::on_enable() {
    Selectable::on_enable();
    // The template is only a pattern to clone, so it is hidden even if the scene left it active.
    if (GameObject* t = list_template.get()) t->set_active(false);
    refresh_shown_value();
}

void Dropdown::on_disable() {
    // The open list goes first, while the base class has not yet been disabled.
    hide();
    Selectable::on_disable();
}

// With three options, 7 becomes 2 and -1 becomes 0; with no options the value is 0. The caption is
// redrawn even when the value stays the same, because the option's text may have changed.
void Dropdown::set(int v, bool notify) {
    if (options.empty()) v = 0;
    else v = std::clamp(v, 0, static_cast<int>(options.size()) - 1);
    const bool changed = v != value_;
    value_ = v;
    refresh_shown_value();
    if (changed && notify) on_value_changed(value_);
}

void Dropdown::refresh_shown_value() {
    // The index is checked here too, because options can shrink without passing through set(). Out
    // of range shows an empty caption and no image.
    const DropdownOption* o = value_ >= 0 && value_ < static_cast<int>(options.size()) ? &options[value_] : nullptr;
    if (Text* t = caption_text.get()) t->text = o ? o->text : std::string();
    if (Image* i = caption_image.get()) {
        i->sprite = o ? o->image : Sprite();
        i->set_enabled(o && o->image.valid());
    }
}

void Dropdown::on_pointer_click(PointerEventData&) {
    if (expanded()) hide();
    else show();
}

void Dropdown::on_submit(NavigationEventData&) { show(); }

namespace {
// The path of names from `root` down to `go` ("" for the root itself; false when outside).
bool path_below(const GameObject& root, const GameObject* go, std::vector<std::string>& out) {
    // Names are put in front while climbing, so an item under Viewport and Content gives Viewport,
    // Content, Item. A null `go` gives false.
    for (; go && go != &root; go = go->parent()) out.insert(out.begin(), go->name());
    return go == &root;
}
GameObject* follow(GameObject& root, const std::vector<std::string>& path) {
    GameObject* g = &root;
    for (const std::string& n : path) {
        Transform* t = g->transform().find(n);
        if (!t) return nullptr;
        g = &t->game_object();
    }
    return g;
}
}  // namespace

// The paths are worked out on the template and then followed in the clone, since the references
// point at template objects and not at their copies.
void Dropdown::show() {
    if (expanded() || !is_active_and_enabled() || !is_interactable()) return;
    GameObject* tmpl = list_template.get();
    Text* label = item_text.get();
    if (!tmpl || !label) {
        log_warning("dropdown " + game_object().name() + ": no list template or item text");
        return;
    }
    GameObject* item = &label->game_object();
    // The toggle may sit on the label's own object or one level above, no higher.
    if (!item->get_component<Toggle>() && item->parent()) item = item->parent();
    std::vector<std::string> item_path, text_path, image_path;
    if (!path_below(*tmpl, item, item_path) || !path_below(*item, &label->game_object(), text_path) ||
        !item->get_component<Toggle>()) {
        log_warning("dropdown " + game_object().name() + ": the item text must be inside the list template, on or under a Toggle");
        return;
    }
    if (Image* im = item_image.get()) path_below(*item, &im->game_object(), image_path);

    GameObject* list = instantiate(*tmpl, &game_object());
    list->set_name(tmpl->name() + " (open)");
    list->transform().set_local_position(tmpl->transform().local_position());
    list_ = Ref<GameObject>(list);
    GameObject* first = follow(*list, item_path);
    if (!first) return;
    // The first item stays hidden as the pattern for the rows, so even an empty option list shows
    // no stray item.
    first->set_active(false);
    GameObject* chosen = nullptr;
    Ref<Dropdown> self(this);
    for (size_t i = 0; i < options.size(); ++i) {
        GameObject* row = instantiate(*first, first->parent());
        row->set_name("Item " + std::to_string(i) + ": " + options[i].text);
        row->set_active(true);
        if (GameObject* tg = follow(*row, text_path))
            if (Text* t = tg->get_component<Text>()) t->text = options[i].text;
        if (!image_path.empty() || item_image)
            if (GameObject* ig = follow(*row, image_path))
                if (Image* im = ig->get_component<Image>()) {
                    im->sprite = options[i].image;
                    im->set_enabled(options[i].image.valid());
                }
        Toggle* toggle = row->get_component<Toggle>();
        // Set before subscribing and without notification, so that marking the current row does
        // not count as a choice.
        toggle->set_is_on_without_notify(static_cast<int>(i) == value_);
        const int index = static_cast<int>(i);
        // The bool is ignored: a click that turns the current row off also closes the list, with
        // the value unchanged and no event raised. The handle covers a dropdown destroyed before
        // its row is clicked.
        toggle->on_value_changed.subscribe([self, index](bool) {
            if (Dropdown* d = self.get()) {
                d->set_value(index);
                d->hide();
            }
        });
        if (static_cast<int>(i) == value_) chosen = row;
    }
    list->set_active(true);
    // The check on changing_selection() avoids a request that set_selected() would refuse with a
    // warning.
    if (EventSystem* es = EventSystem::current(); es && chosen && !es->changing_selection()) es->set_selected(chosen);
}

void Dropdown::hide() {
    GameObject* list = list_.get();
    // Cleared before the list is taken down, so expanded() is already false for code that runs
    // during the teardown, and a nested hide() returns early.
    list_.reset();
    if (!list) return;
    list->set_active(false);
    destroy(list);
    EventSystem* es = EventSystem::current();
    // A dropdown that is disabled or inactive does not take the selection back.
    if (es && !es->changing_selection() && is_active_and_enabled()) es->set_selected(&game_object());
}

}  // namespace eng::ui
