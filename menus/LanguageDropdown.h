#pragma once
// The options' language list, on "Language" beside its dropdown: one entry per locale
// of the game, by its own name, the selected one shown; choosing one switches the
// game's locale (stored under "Language") and runs the callbacks after it.
#include <functional>
#include <vector>

#include "engine/core/Registry.h"

namespace eng::ui {
class Dropdown;
}

namespace vexlo {

class LanguageDropdown : public eng::ComponentOf<LanguageDropdown> {
public:
    static constexpr const char* TypeName = "LanguageDropdown";
    static void describe(eng::Fields<LanguageDropdown>& f);

    LanguageDropdown() = default;
    LanguageDropdown(const LanguageDropdown& o);

    std::vector<std::function<void()>> callafterchange;

    void InitializeDropdown();
    void ChangeLanguage(int index);

    void start() override;

private:
    bool subscribed_ = false;
};

}  // namespace vexlo
