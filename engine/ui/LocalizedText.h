#pragma once
// Gives the text on its object the entry `textLoc` of the selected locale: when it
// becomes live and again whenever the locale changes. An entry no locale has leaves
// the text as authored (logged once per component).
//
//   {"type": "LocalizedText", "textLoc": {"table": "MenuContentTable", "entry": "pause_resume"}}
#include "engine/core/Event.h"
#include "engine/core/Registry.h"
#include "engine/text/Localization.h"

namespace eng::ui {

class LocalizedText : public ComponentOf<LocalizedText> {
public:
    static constexpr const char* TypeName = "LocalizedText";
    static void describe(Fields<LocalizedText>& f);

    LocalizedString textLoc;

    LocalizedText() = default;
    // A copy follows the locale once it is live itself.
    LocalizedText(const LocalizedText& o) : ComponentOf(o), textLoc(o.textLoc) {}
    ~LocalizedText() override;

    // Sets the text now; false when the entry is missing.
    bool refresh();

    void on_enable() override;
    void on_destroy() override;

private:
    void follow(bool on);
    Event<const Locale&>::Token token_ = 0;
    bool warned_ = false;
};

}  // namespace eng::ui
