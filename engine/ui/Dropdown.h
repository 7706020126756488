#pragma once
// A selectable that shows its chosen option in caption_text (and caption_image)
// and, clicked or submitted, opens a list of its options: a copy of
// `list_template` (an inactive child) in which the object of `item_text` (with a
// Toggle on it or on its parent) is repeated once per option. Choosing an item
// sets the value, raises on_value_changed and closes the list; cancel closes it
// unchanged. The selection goes to the current item when the list opens and back
// to the dropdown when it closes.
#include <string>
#include <vector>

#include "engine/core/Event.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Selectable.h"

namespace eng::ui {

class Image;
class Text;

struct DropdownOption {
    std::string text;
    Sprite image;
};
void to_json(nlohmann::json& j, const DropdownOption& o);
void from_json(const nlohmann::json& j, DropdownOption& o);

class Dropdown : public ComponentOf<Dropdown, Selectable> {
public:
    static constexpr const char* TypeName = "Dropdown";
    static void describe(Fields<Dropdown>& f);

    Ref<GameObject> list_template;
    Ref<Text> caption_text;
    Ref<Image> caption_image;
    Ref<Text> item_text;
    Ref<Image> item_image;
    std::vector<DropdownOption> options;

    Dropdown() = default;
    Dropdown(const Dropdown& o);

    Event<int> on_value_changed;
    int value() const { return value_; }
    void set_value(int v) { set(v, true); }
    void set_value_without_notify(int v) { set(v, false); }
    void refresh_shown_value();

    void show();
    void hide();
    bool expanded() const { return static_cast<bool>(list_); }
    GameObject* list() const { return list_.get(); }

    bool handles(UiEvent e) const override;
    void on_pointer_click(PointerEventData&) override;
    void on_submit(NavigationEventData&) override;
    void on_cancel(NavigationEventData&) override { hide(); }
    void on_enable() override;
    void on_disable() override;

private:
    void set(int v, bool notify);
    Ref<GameObject> list_;
    int value_ = 0;
};

}  // namespace eng::ui
