/*
 * Keeps a UTF-8 string, edits it at its end and mirrors it into the text and placeholder
 * components. New text, typed or set by code, goes through filter before it is stored; then show
 * updates the display and on_value_changed is raised, unless the caller asked for silence.
 * activate and deactivate bracket an edit: the first saves the text, the second can bring it back
 * and raises on_end_edit. Text input, submit and cancel behave differently depending on editing_.
 */
#include "engine/ui/InputField.h"

#include <cctype>

#include "engine/ui/Graphic.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiEnum.h"

namespace eng::ui {

VEXLO_REGISTER_COMPONENT(InputField);

VEXLO_UI_ENUM_JSON(ContentType, "content type",
                   {{ContentType::Standard, "Standard"},
                    {ContentType::IntegerNumber, "IntegerNumber"},
                    {ContentType::DecimalNumber, "DecimalNumber"},
                    {ContentType::Alphanumeric, "Alphanumeric"}})

void InputField::describe(Fields<InputField>& f) {
    describe_selectable(f);
    f.add("text_component", &InputField::text_component)
        .add("placeholder", &InputField::placeholder)
        .add("content_type", &InputField::content_type)
        .add("character_limit", &InputField::character_limit)
        .add("read_only", &InputField::read_only)
        .add("text", &InputField::text_);
}

// The events and the editing state are left out on purpose of the initialiser list: a copy starts
// outside an edit and without the source's listeners.
InputField::InputField(const InputField& o)
    : ComponentOf<InputField, Selectable>(o),
      text_component(o.text_component),
      placeholder(o.placeholder),
      content_type(o.content_type),
      character_limit(o.character_limit),
      read_only(o.read_only),
      text_(o.text_) {}

bool InputField::handles(UiEvent e) const {
    return e == UiEvent::PointerClick || e == UiEvent::Submit || e == UiEvent::Cancel || e == UiEvent::TextInput ||
           Selectable::handles(e);
}

void InputField::on_enable() {
    Selectable::on_enable();
    // text_ can be filled without going through set, as the copy constructor does, so the display
    // is brought up to date here.
    show();
}

namespace {
size_t glyph_count(const std::string& s) {
    size_t n = 0;
    // Counts the bytes that are not UTF-8 continuation bytes (10xxxxxx), so a two-byte letter
    // counts as one.
    for (unsigned char c : s) n += (c & 0xC0) != 0x80;
    return n;
}
// Byte length of the UTF-8 sequence starting with c (1 for a broken one).
size_t sequence_length(unsigned char c) {
    if (c >= 0xF0) return 4;
    if (c >= 0xE0) return 3;
    if (c >= 0xC0) return 2;
    return 1;
}
}  // namespace

std::string InputField::filter(const std::string& current, const std::string& s) const {
    std::string out;
    // The rules look at the text as it would stand after each accepted character. For
    // DecimalNumber, "1.2.3" after an empty text gives "1.23", since the second point finds the
    // first in sofar.
    std::string sofar = current;
    for (size_t i = 0; i < s.size();) {
        // Cut to the bytes left, so a sequence broken off at the end does not run past the string.
        const size_t len = std::min(sequence_length(static_cast<unsigned char>(s[i])), s.size() - i);
        const std::string g = s.substr(i, len);
        i += len;
        const unsigned char c = static_cast<unsigned char>(g[0]);
        if (c < 0x20 || c == 0x7F) continue;  // control characters never enter the text
        bool ok = true;
        switch (content_type) {
        case ContentType::Standard: break;
        case ContentType::Alphanumeric: ok = len == 1 && std::isalnum(c); break;
        case ContentType::IntegerNumber:
            ok = len == 1 && (std::isdigit(c) || (c == '-' && sofar.empty()));
            break;
        case ContentType::DecimalNumber:
            ok = len == 1 && (std::isdigit(c) || (c == '-' && sofar.empty()) ||
                              (c == '.' && sofar.find('.') == std::string::npos));
            break;
        }
        if (!ok) continue;
        // Checked after the content rules, so rejected characters use up none of the limit:
        // IntegerNumber with limit 3 turns "12ab34" into "123".
        if (character_limit > 0 && glyph_count(sofar) >= static_cast<size_t>(character_limit)) break;
        out += g;
        sofar += g;
    }
    return out;
}

void InputField::set(const std::string& t, bool notify) {
    // The whole text is replaced, so it is filtered as if typed into an empty field. If the
    // filtered result equals the current text, nothing is shown again and no event is raised.
    std::string v = filter("", t);
    if (v == text_) return;
    text_ = std::move(v);
    show();
    if (notify) on_value_changed(text_);
}

void InputField::show() {
    if (Text* t = text_component.get()) {
        t->rich_text = false;  // typed text is shown as typed
        t->text = text_;
    }
    if (Graphic* p = placeholder.get()) p->set_enabled(text_.empty());
}

void InputField::activate() {
    // read_only blocks only the start of an edit; set_text still works on such a field.
    if (editing_ || read_only || !is_active_and_enabled() || !is_interactable()) return;
    if (!is_selected()) select();
    editing_ = true;
    before_edit_ = text_;
}

void InputField::deactivate(bool restore) {
    if (!editing_) return;
    // Cleared before the events below, so a listener that calls deactivate again returns at once.
    // Restoring raises on_value_changed if the text differs, and on_end_edit then carries the
    // restored text.
    editing_ = false;
    if (restore) set_text(before_edit_);
    on_end_edit(text_);
}

void InputField::on_submit(NavigationEventData&) {
    if (!editing_) {
        activate();
        return;
    }
    // on_end_edit is raised before on_submit_text, with editing already off.
    deactivate(false);
    on_submit_text(text_);
}

void InputField::on_cancel(NavigationEventData& d) {
    if (!editing_) return;
    deactivate(true);
    // Marked as used only when an edit was really cancelled; otherwise the event is left as it
    // came.
    d.used = true;
}

void InputField::on_text_input(NavigationEventData& d) {
    if (!editing_) return;
    if (d.text == "\b") {
        if (text_.empty()) return;
        // Steps back over continuation bytes to the start of the last character, so a multi-byte
        // letter goes as a whole: for the bytes 61 C3 A9, cut moves from 2 to 1 and "a" remains.
        size_t cut = text_.size() - 1;
        while (cut > 0 && (static_cast<unsigned char>(text_[cut]) & 0xC0) == 0x80) --cut;
        text_.erase(cut);
        show();
        on_value_changed(text_);
        return;
    }
    const std::string add = filter(text_, d.text);
    if (add.empty()) return;
    text_ += add;
    show();
    on_value_changed(text_);
}

void InputField::on_deselect(NavigationEventData& d) {
    // Losing the selection keeps the typed text, unlike cancel, and does nothing if no edit is
    // running.
    deactivate(false);
    Selectable::on_deselect(d);
}

}  // namespace eng::ui
