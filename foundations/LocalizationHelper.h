#pragma once
// Localised texts by key from "MenuContentTable" with English defaults, switching the
// game's locale (fonts, forge archetype names, the stored choice) and the start-up locale.
#include <optional>
#include <string>

#include "engine/core/Event.h"
#include "engine/text/Localization.h"

namespace vexlo {

class LocalizationHelper {
public:
    static constexpr const char* Table = "MenuContentTable";
    static inline const std::string DefaultChineseFont = "WenQuanYi Micro Hei";
    static inline const std::string DefaultRussianFont = "DejaVu Sans";
    static inline const std::string DefaultFont = "DejaVu Sans";

    // The platform's default locale, plugged in by the services ("en" without them).
    static inline std::string (*PlatformLocale)() = nullptr;
    // A locale was selected: its code, and whether the font family changes with it.
    // Without a listener a font change selects the default fonts.
    static inline eng::Event<const std::string&, bool> LocaleChanged;

    static std::string GetLocalization(const std::string& key, const std::string& def);
    static std::string GetLocalizationSafe(const eng::LocalizedString* locstring, const std::string& default_value);
    static bool TryGetLocalization(const eng::LocalizedString* locstring, std::string& result);
    static std::string GetLocalizationKeepingBons(const eng::LocalizedString* locstring,
                                                  const std::string& default_value);
    // The tail from the character before the only "+" to the end; none unless exactly one "+".
    static std::optional<std::string> ExtractBonus(const std::string& name);
    static int CountOccourrences(const std::string& sample, char targetChar);

    static void SetGameLocale(const std::string& code);
    // Chooses the start-up locale from the controller's rule:
    // none or "#...": keep the system's choice; "//...": the stored language, else the
    // platform default; anything else: that locale.
    static void Init(const std::optional<std::string>& debugLocale);

    // Font family for a locale: Chinese, Russian or the default one.
    static std::string FontFor(const std::string& code, const std::string& chinese, const std::string& russian,
                               const std::string& other);
};

}  // namespace vexlo
