/*
 * Keeps translated text as locale, table and key, and looks it up for the selected language.
 * Queries such as available, find and get_text first call ensure_loaded, which reads the locale
 * folder of the running engine once. Each JSON file passes through checks in load_folder and is
 * then stored by add_locale. Lookups start with the selected locale and fall back to
 * fallback_code, and selecting a locale or setting the font fires an event for listeners.
 */
#include "engine/text/Localization.h"

#include <algorithm>
#include <filesystem>
#include <stdexcept>

#include <nlohmann/json.hpp>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Templates.h"

namespace eng {

Localization& Localization::get() {
    static Localization instance;
    return instance;
}

void Localization::ensure_loaded() {
    if (loaded_) return;
    loaded_ = true;
    if (Engine::current()) load_folder(Application::data_path() + "/locales");
}

void Localization::load_folder(const std::string& dir) {
    // Set here as well, so loading a folder by hand keeps a later query from adding the default
    // one.
    loaded_ = true;
    std::error_code ec;
    if (!std::filesystem::is_directory(dir, ec)) {
        log_warning("Localization: no locale folder " + dir);
        return;
    }
    std::vector<std::filesystem::path> files;
    for (auto& f : std::filesystem::directory_iterator(dir, ec))
        if (f.path().extension() == ".json") files.push_back(f.path());
    // Directory order is unspecified, so sorting makes the result repeatable. It matters twice:
    // the first locale can become the default, and of two files with the same code the later one
    // wins.
    std::sort(files.begin(), files.end());
    for (auto& path : files) {
        safe_call("locale file", [&] {
            nlohmann::json j = read_json_file(path.string());
            if (!j.is_object() || !j.contains("code") || !j["code"].is_string())
                throw std::runtime_error(path.string() + ": missing field 'code'");
            // Tables are gathered locally and handed over only at the end, so a file that fails a
            // check half-way adds none of its text.
            std::map<std::string, Table> tables;
            if (j.contains("tables")) {
                if (!j["tables"].is_object()) throw std::runtime_error(path.string() + ": field 'tables' is not an object");
                for (auto& [tname, tj] : j["tables"].items()) {
                    if (!tj.is_object()) throw std::runtime_error(path.string() + ": table '" + tname + "' is not an object");
                    Table t;
                    for (auto& [k, v] : tj.items()) {
                        if (!v.is_string())
                            throw std::runtime_error(path.string() + ": entry '" + tname + "/" + k + "' is not text");
                        t[k] = v.get<std::string>();
                    }
                    tables[tname] = std::move(t);
                }
            }
            // A file without a "name" shows its code as the name.
            add_locale(j["code"].get<std::string>(), j.value("name", j["code"].get<std::string>()), std::move(tables));
        });
    }
}

void Localization::add_locale(const std::string& code, const std::string& name, std::map<std::string, Table> tables) {
    for (auto& e : entries_)
        if (e.locale.code == code) {
            e.locale.name = name;
            // A known code has its tables replaced whole, not merged: keys that only the earlier
            // set had are gone.
            e.tables = std::move(tables);
            return;
        }
    entries_.push_back({{code, name}, std::move(tables)});
    locales_.push_back({code, name});
}

// Also forgets the selection and resets the font family, without firing selected_changed or
// font_changed.
void Localization::clear() {
    entries_.clear();
    locales_.clear();
    selected_.clear();
    font_family_ = "DejaVu Sans";
    loaded_ = true;  // stays empty until a folder or locale is added
}

const std::vector<Locale>& Localization::available() {
    ensure_loaded();
    return locales_;
}

// Does not load anything itself, so callers run ensure_loaded first.
const Localization::Entry* Localization::entry(const std::string& code) const {
    for (auto& e : entries_)
        if (e.locale.code == code) return &e;
    return nullptr;
}

const Locale* Localization::find(const std::string& code) {
    ensure_loaded();
    const Entry* e = entry(code);
    return e ? &e->locale : nullptr;
}

const Locale* Localization::selected() {
    ensure_loaded();
    // Nothing chosen yet: take fallback_code if that locale exists, else the first one loaded. The
    // choice is stored, so later calls keep it, and no event fires for it.
    if (selected_.empty() && !entries_.empty())
        selected_ = entry(fallback_code) ? fallback_code : entries_.front().locale.code;
    return find(selected_);
}

std::string Localization::selected_code() {
    const Locale* l = selected();
    return l ? l->code : std::string();
}

bool Localization::select(const std::string& code) {
    const Locale* l = find(code);
    if (!l) return false;
    // Choosing the current locale again succeeds without an event. The new code is stored before
    // the event, so listeners that ask for text already get the new language. An unknown code
    // leaves the selection as it was.
    bool changed = selected_ != code;
    selected_ = code;
    if (changed) selected_changed(*l);
    return true;
}

bool Localization::has_table(const std::string& table) {
    ensure_loaded();
    for (auto& e : entries_)
        if (e.tables.count(table)) return true;
    return false;
}

std::string Localization::get_text(const std::string& table, const std::string& key) {
    const Locale* sel = selected();
    // Fallback works per key, not per locale: if "de" is selected and has the table but lacks the
    // key, the same table of fallback_code is tried. An entry with empty text counts as found.
    // With no locale loaded both turns find nothing and the call throws.
    for (const std::string& code : {sel ? sel->code : std::string(), fallback_code}) {
        const Entry* e = entry(code);
        if (!e) continue;
        auto t = e->tables.find(table);
        if (t == e->tables.end()) continue;
        auto it = t->second.find(key);
        if (it != t->second.end()) return it->second;
    }
    throw std::out_of_range("no entry '" + key + "' in table '" + table + "'");
}

void Localization::set_font_family(const std::string& family) {
    font_family_ = family;
    // Fires on every call, even when the family is the same as before.
    font_changed(family);
}

}  // namespace eng
