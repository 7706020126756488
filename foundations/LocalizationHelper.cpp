/*
 * Looks up localised texts and switches the selected locale. A lookup that throws is logged and
 * answered with the caller's default or false, so a missing text does not stop the caller.
 * SetGameLocale selects the locale, announces it and then stores its code, which Init can read
 * back at the next start. Init itself goes through SetGameLocale, so a start-up choice is
 * announced and stored too.
 */
#include "foundations/LocalizationHelper.h"

#include <algorithm>
#include <exception>

#include "engine/core/Log.h"
#include "foundations/SaveSystem.h"

namespace vexlo {

namespace {
bool contains(const std::string& s, const char* part) { return s.find(part) != std::string::npos; }
}  // namespace

std::string LocalizationHelper::GetLocalization(const std::string& key, const std::string& def) {
    try {
        return eng::Localization::get().get_text(Table, key);
    } catch (const std::exception&) {
        eng::log_info(std::string("Could not find localization for ") + Table + ":" + key);
        return def;
    }
}

std::string LocalizationHelper::GetLocalizationSafe(const eng::LocalizedString* locstring,
                                                    const std::string& default_value) {
    if (!locstring || locstring->is_empty()) return default_value;
    try {
        return eng::Localization::get().get_text(locstring->table, locstring->entry);
    } catch (const std::exception&) {
        eng::log_info(default_value + ": Could not find localization for " + locstring->table + ":" +
                      locstring->entry);
        return default_value;
    }
}

bool LocalizationHelper::TryGetLocalization(const eng::LocalizedString* locstring, std::string& result) {
    // Cleared first, so a failed call leaves an empty text and not the caller's earlier one.
    result.clear();
    if (!locstring || locstring->is_empty()) return false;
    try {
        result = eng::Localization::get().get_text(locstring->table, locstring->entry);
        return true;
    } catch (const std::exception&) {
        eng::log_info("Could not find localization for " + locstring->table + ":" + locstring->entry);
        return false;
    }
}

std::string LocalizationHelper::GetLocalizationKeepingBons(const eng::LocalizedString* locstring,
                                                           const std::string& default_value) {
    std::string text;
    // The default is returned whole, with any bonus it already carries, so nothing is appended on
    // this path.
    if (!TryGetLocalization(locstring, text)) return default_value;
    // The bonus comes from the default text, not the translation: a default of "Sword +2" adds "
    // +2" to the translated name.
    if (auto bonus = ExtractBonus(default_value)) text += *bonus;
    return text;
}

std::optional<std::string> LocalizationHelper::ExtractBonus(const std::string& name) {
    // With two or more plus signs it is unclear where the suffix begins, so such a name yields
    // none.
    if (CountOccourrences(name, '+') != 1) return std::nullopt;
    size_t plus = name.find('+');
    // A leading "+" has no character before it: the suffix starts at the "+".
    size_t from = plus == 0 ? 0 : plus - 1;
    return name.substr(from);
}

int LocalizationHelper::CountOccourrences(const std::string& sample, char targetChar) {
    return static_cast<int>(std::count(sample.begin(), sample.end(), targetChar));
}

std::string LocalizationHelper::FontFor(const std::string& code, const std::string& chinese,
                                        const std::string& russian, const std::string& other) {
    // Matches anywhere in the code, so regional forms such as "zh-Hans" count as Chinese too.
    if (contains(code, "zh")) return chinese;
    if (contains(code, "ru")) return russian;
    return other;
}

void LocalizationHelper::SetGameLocale(const std::string& code) {
    auto& loc = eng::Localization::get();
    // An unknown code changes nothing: the selection, the font and the stored choice stay as they
    // were.
    if (!loc.find(code)) {
        eng::log_warning("Locale not available: " + code);
        return;
    }
    // Must be read before select, which replaces it; the font decision below compares both codes.
    const std::string old_code = loc.selected_code();
    loc.select(code);
    // Only Chinese and Russian have a font of their own, so "en" to "ru" or back changes the font
    // while "en" to "fr" does not.
    const bool special = contains(old_code, "zh") || contains(old_code, "ru") || contains(code, "zh") ||
                         contains(code, "ru");
    const bool font_changes = old_code != code && special;
    // A listener takes over the font choice, so the defaults apply only when there is none.
    if (font_changes && LocaleChanged.empty())
        loc.set_font_family(FontFor(code, DefaultChineseFont, DefaultRussianFont, DefaultFont));
    LocaleChanged(code, font_changes);
    SaveSystem::SetString("Language", code);
    SaveSystem::Save(SaveSystem::UrgencyMode::Immediate, true);
}

void LocalizationHelper::Init(const std::optional<std::string>& debugLocale) {
    if (!debugLocale) return;
    const std::string& rule = *debugLocale;
    // Tested before the other forms, so a rule starting with "#" is never taken for a locale code.
    if (rule.rfind("#", 0) == 0) return;
    eng::safe_call("start-up locale", [&] {
        if (rule.rfind("//", 0) == 0) {
            std::string stored = SaveSystem::GetString("Language");
            SetGameLocale(!stored.empty() ? stored : PlatformLocale ? PlatformLocale() : std::string("en"));
        } else {
            SetGameLocale(rule);
        }
    });
}

}  // namespace vexlo
