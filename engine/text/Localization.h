#pragma once
// Localisation string tables by locale, the selected locale and its change event,
// and the font family in use for the selected locale's texts.
//
// Locale file <data>/locales/<code>.json:
//   {"code": "en", "name": "English", "tables": {"MenuContentTable": {"key": "text", ...}}}
#include <map>
#include <string>
#include <vector>

#include "engine/core/Event.h"

namespace eng {

// A reference to one entry of one table, as design data carries it.
struct LocalizedString {
    std::string table;
    std::string entry;
    bool is_empty() const { return table.empty(); }
};

struct Locale {
    std::string code;
    std::string name;
};

class Localization {
public:
    using Table = std::map<std::string, std::string>;

    static Localization& get();

    // Reads every locale file of a folder; broken files are logged and skipped.
    void load_folder(const std::string& dir);
    void add_locale(const std::string& code, const std::string& name, std::map<std::string, Table> tables);
    void clear();

    const std::vector<Locale>& available();
    const Locale* find(const std::string& code);
    // The selected locale; at first use, the fallback locale (or the first one).
    const Locale* selected();
    std::string selected_code();
    // Selects a known locale; false (and no change) for an unknown code.
    bool select(const std::string& code);

    // The entry's text in the selected locale, else in the fallback locale.
    // Throws std::out_of_range when neither has it.
    std::string get_text(const std::string& table, const std::string& key);
    bool has_table(const std::string& table);

    std::string fallback_code = "en";
    // The family texts use unless the locale needs another (Chinese).
    static constexpr const char* kDefaultFont = "DejaVu Sans";
    Event<const Locale&> selected_changed;

    // The font family texts use; UI texts in the default family draw in this one.
    const std::string& font_family() const { return font_family_; }
    void set_font_family(const std::string& family);
    Event<const std::string&> font_changed;

private:
    void ensure_loaded();
    struct Entry {
        Locale locale;
        std::map<std::string, Table> tables;
    };
    const Entry* entry(const std::string& code) const;
    std::vector<Entry> entries_;
    std::vector<Locale> locales_;
    std::string selected_;
    std::string font_family_ = kDefaultFont;
    bool loaded_ = false;
};

}  // namespace eng
