/*
 * Copies a localised string into the Text on the same object, and does so again each time the
 * locale event fires. on_enable subscribes once and refreshes; the subscription then calls refresh
 * until on_destroy or the destructor drops it, so a disabled component still follows the locale.
 */
#include "engine/ui/LocalizedText.h"

#include <stdexcept>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/ui/Text.h"

namespace eng::ui {

void LocalizedText::describe(Fields<LocalizedText>& f) {
    f.custom(
        "textLoc",
        [](LocalizedText& c, const nlohmann::json& j) {
            if (!j.is_object() || !j.contains("table") || !j.contains("entry") || !j["table"].is_string() ||
                !j["entry"].is_string())
                throw DataError("LocalizedText.textLoc needs {\"table\": text, \"entry\": text}");
            c.textLoc = {j["table"].get<std::string>(), j["entry"].get<std::string>()};
        },
        [](const LocalizedText& c) {
            return nlohmann::json{{"table", c.textLoc.table}, {"entry", c.textLoc.entry}};
        });
}
VEXLO_REGISTER_COMPONENT(LocalizedText);

LocalizedText::~LocalizedText() { follow(false); }

bool LocalizedText::refresh() {
    Text* text = game_object().get_component<Text>();
    if (!text || textLoc.is_empty()) return false;
    try {
        text->set_text(Localization::get().get_text(textLoc.table, textLoc.entry));
        return true;
    } catch (const std::out_of_range&) {
        // warned_ is not cleared again, so a later failure, even for another entry, is not logged.
        if (!warned_) log_warning("LocalizedText on " + game_object().name() + ": no entry " + textLoc.table + "/" +
                                  textLoc.entry + "; the authored text stays");
        warned_ = true;
        return false;
    }
}

void LocalizedText::follow(bool on) {
    Localization& loc = Localization::get();
    // The callback captures `this`, so the old subscription goes before a new one is made. The 0
    // left by follow(false) lets the destructor call it again after on_destroy without harm.
    if (token_) loc.selected_changed.unsubscribe(token_);
    token_ = on ? loc.selected_changed.subscribe([this](const Locale&) { refresh(); }) : 0;
}

void LocalizedText::on_enable() {
    if (!token_) follow(true);
    refresh();
}

void LocalizedText::on_destroy() { follow(false); }

}  // namespace eng::ui
