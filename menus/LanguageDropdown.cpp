/*
 * Fills the dropdown on the same object with the available locales and turns a chosen option back
 * into a locale. Both directions use the position in Localization's available() list, so options
 * must be added in that order with none left out.
 */
#include "menus/LanguageDropdown.h"

#include "engine/core/Log.h"
#include "engine/text/Localization.h"
#include "engine/ui/Dropdown.h"
#include "foundations/LocalizationHelper.h"

namespace vexlo {

VEXLO_REGISTER_COMPONENT(LanguageDropdown);

void LanguageDropdown::describe(eng::Fields<LanguageDropdown>&) {}

LanguageDropdown::LanguageDropdown(const LanguageDropdown& o) : eng::ComponentOf<LanguageDropdown>(o) {}

void LanguageDropdown::start() { InitializeDropdown(); }

void LanguageDropdown::InitializeDropdown() {
    auto* d = game_object().get_component<eng::ui::Dropdown>();
    if (!d) {
        eng::log_warning("LanguageDropdown: no dropdown on " + game_object().name());
        return;
    }
    eng::Localization& loc = eng::Localization::get();
    d->options.clear();
    for (const eng::Locale& l : loc.available()) d->options.push_back({l.name, {}});
    // Subscribed only once, or a second InitializeDropdown would change the locale twice per
    // choice. The handle makes the callback do nothing after this component is destroyed.
    if (!subscribed_) {
        subscribed_ = true;
        eng::Ref<LanguageDropdown> self(this);
        d->on_value_changed.subscribe([self](int i) {
            if (self) self->ChangeLanguage(i);
        });
    }
    const std::string code = loc.selected_code();
    const auto& all = loc.available();
    // Set without notifying, because showing the current locale must not run ChangeLanguage and
    // its callbacks.
    for (size_t i = 0; i < all.size(); ++i)
        if (all[i].code == code) d->set_value_without_notify(static_cast<int>(i));
    d->refresh_shown_value();
}

void LanguageDropdown::ChangeLanguage(int index) {
    const auto& all = eng::Localization::get().available();
    if (index < 0 || static_cast<size_t>(index) >= all.size()) {
        eng::log_warning("LanguageDropdown: no language " + std::to_string(index));
        return;
    }
    LocalizationHelper::SetGameLocale(all[static_cast<size_t>(index)].code);
    for (auto& f : callafterchange)
        if (f) f();
}

}  // namespace vexlo
