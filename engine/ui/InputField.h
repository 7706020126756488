#pragma once
// A one-line text entry. A click or submit starts editing; while editing, typed
// text is appended (filtered by content_type, cut at character_limit when it is
// above 0), backspace removes the last character, Enter ends the edit with
// on_submit and on_end_edit, and Escape ends it restoring the text from before.
// Every change raises on_value_changed. text_component shows the text;
// placeholder shows while the text is empty.
#include <string>

#include "engine/core/Event.h"
#include "engine/ui/Selectable.h"

namespace eng::ui {

class Text;

enum class ContentType { Standard, IntegerNumber, DecimalNumber, Alphanumeric };
void to_json(nlohmann::json& j, const ContentType& t);
void from_json(const nlohmann::json& j, ContentType& t);

class InputField : public ComponentOf<InputField, Selectable> {
public:
    static constexpr const char* TypeName = "InputField";
    static void describe(Fields<InputField>& f);

    Ref<Text> text_component;
    Ref<Graphic> placeholder;
    ContentType content_type = ContentType::Standard;
    int character_limit = 0;
    bool read_only = false;

    InputField() = default;
    InputField(const InputField& o);

    Event<const std::string&> on_value_changed;
    Event<const std::string&> on_end_edit;
    Event<const std::string&> on_submit_text;

    const std::string& text() const { return text_; }
    void set_text(const std::string& t) { set(t, true); }
    void set_text_without_notify(const std::string& t) { set(t, false); }
    bool editing() const { return editing_; }
    void activate();
    void deactivate(bool restore);

    // Keeps `s` to what content_type allows after `current`, UTF-8 aware.
    std::string filter(const std::string& current, const std::string& s) const;

    bool handles(UiEvent e) const override;
    bool captures_keys() const override { return editing_; }
    void on_pointer_click(PointerEventData&) override { activate(); }
    void on_submit(NavigationEventData&) override;
    void on_cancel(NavigationEventData&) override;
    void on_text_input(NavigationEventData& d) override;
    void on_deselect(NavigationEventData& d) override;
    void on_enable() override;

private:
    void set(const std::string& t, bool notify);
    void show();
    std::string text_;
    std::string before_edit_;
    bool editing_ = false;
};

}  // namespace eng::ui
