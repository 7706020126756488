/*
 * Keeps the player's custom weapons in three static lists, moves them to and from the save store,
 * and copies the chosen design of each archetype onto its weapon template. LoadObjects parses the
 * stored text, records in StoreRead whether all went well, and refreshes the templates.
 * SaveObjects writes all lists as one text and consults StoreRead to decide whether the old text
 * must be kept aside first. Activate and Delete change the choice or the lists and save at once.
 * Archetype indexes 0 to 2 select the list, the active key and the template entry alike.
 */
#include "actors/ForgeManager.h"

#include <algorithm>
#include <charconv>

#include "actors/ForgeBullet_Data.h"
#include "actors/ForgeSliderValues.h"
#include "actors/WeaponController.h"
#include "control/GameLogic.h"
#include "engine/core/Log.h"
#include "foundations/SaveSystem.h"

namespace vexlo {

namespace {
// The stored text was kept aside once this process; later saves are the game's own.
bool backed_up = false;

// Must run before SaveKey is overwritten, since it copies the text still stored there. It does
// nothing after a complete read, after an earlier pass, or when nothing is stored.
void back_up_unread_text() {
    if (ForgeManager::StoreRead || backed_up || !SaveSystem::HasKey(ForgeManager::SaveKey)) return;
    const std::string old = SaveSystem::GetString(ForgeManager::SaveKey);
    // Set before the test for empty text, so that a later save does not mistake text written by
    // this process for old unread text.
    backed_up = true;
    if (old.empty() || old == "[]") return;
    std::string key = ForgeManager::BackupKey;
    // Stops at the first key that is free or already holds the same text. If
    // "armiForgia_unreadable" holds something different, "armiForgia_unreadable_2" is tried next,
    // so no earlier backup is overwritten and equal text is not stored under a further key.
    for (int n = 2; SaveSystem::HasKey(key) && SaveSystem::GetString(key) != old; ++n)
        key = std::string(ForgeManager::BackupKey) + "_" + std::to_string(n);
    SaveSystem::SetString(key, old);
    eng::log_warning("The custom weapons stored before were not read; their text is kept under " + key);
}
}  // namespace

std::vector<WeaponData>* ForgeManager::List(int32_t archetype) {
    switch (archetype) {
        case 0: return &forgeWeaponProjectilesObjects;
        case 1: return &forgeWeaponSupportObjects;
        case 2: return &forgeWeaponOrbitObjects;
        default: return nullptr;
    }
}

std::string ForgeManager::ToJsonText() {
    std::string text = "[";
    bool first = true;
    for (int32_t a = 0; a < 3; ++a)
        for (WeaponData& d : *List(a)) {
            // The list a design sits in decides its archetype. Writing the index into the record
            // first makes ParseText put it back into the same list.
            d.forgeweapon_type = a;
            if (!first) text += ",";
            first = false;
            text += d.ToJsonText();
        }
    return text + "]";
}

void ForgeManager::SaveObjects() {
    std::string text;
    try {
        // The whole text is built before the store is touched, so an exception here leaves the
        // previously stored weapons as they were.
        text = ToJsonText();
    } catch (const std::exception& e) {
        eng::log_error(std::string("The custom weapons could not be written: ") + e.what());
        return;
    }
    back_up_unread_text();
    SaveSystem::SetString(SaveKey, text);
    SaveSystem::SetInt(VersionKey, DataVersion);
    SaveSystem::Save(SaveSystem::UrgencyMode::NextUpdate, false);
}

// The result is also false when a single record had to be skipped, although the readable ones are
// still added to the lists. LoadObjects puts that result into StoreRead, and so one bad record is
// enough to make the next save back up the old text. Empty text counts as a complete read of no
// designs.
bool ForgeManager::ParseText(const std::string& text) {
    for (int32_t a = 0; a < 3; ++a) List(a)->clear();
    if (text.empty()) return true;
    // Exceptions are turned off for this parse; malformed text yields a discarded value, tested on
    // the next line.
    const nlohmann::json j = nlohmann::json::parse(text, nullptr, false);
    if (j.is_discarded() || !j.is_array()) {
        eng::log_error("The stored custom weapons are not a list of records; none are read");
        return false;
    }
    bool whole = true;
    for (size_t i = 0; i < j.size(); ++i) {
        const std::string at = std::string(SaveKey) + "[" + std::to_string(i) + "]";
        if (!j[i].is_object()) {
            eng::log_warning(at + ": not a record; skipped");
            whole = false;
            continue;
        }
        WeaponData d;
        try {
            eng::RecordFields<WeaponData>::get().read(d, j[i], at);
        } catch (const std::exception& e) {
            eng::log_warning(at + ": " + e.what() + "; skipped");
            whole = false;
            continue;
        }
        if (std::vector<WeaponData>* list = List(d.forgeweapon_type)) list->push_back(std::move(d));
        else eng::log_warning(at + ": archetype " + std::to_string(d.forgeweapon_type) + " unknown; dropped");
    }
    return whole;
}

bool ForgeManager::LoadObjects() {
    for (int32_t a = 0; a < 3; ++a) List(a)->clear();
    bool ok = true;
    // A store without a version entry is treated as the current version and is parsed.
    const int32_t version = SaveSystem::GetInt(VersionKey, DataVersion);
    if (version > DataVersion) {
        eng::log_error("The stored custom weapons have data version " + std::to_string(version) +
                       ", newer than this game's; none are read");
        // Newer data counts as unread, so the next save keeps its text under the backup key before
        // replacing it.
        ok = false;
    } else {
        ok = ParseText(SaveSystem::GetString(SaveKey, ""));
    }
    StoreRead = ok;
    RefreshActiveArchetypes();
    return ok;
}

std::optional<int64_t> ForgeManager::ActiveId(int32_t archetype) {
    if (archetype < 0 || archetype > 2) return std::nullopt;
    const char* key = ActiveKeys[static_cast<size_t>(archetype)];
    if (!SaveSystem::HasKey(key)) return std::nullopt;
    const std::string s = SaveSystem::GetString(key);
    int64_t id = 0;
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), id);
    // The number has to fill the whole string: for "12a" the parse yields 12 but stops at the "a",
    // so the value is rejected. An empty string fails as well.
    if (ec != std::errc() || end != s.data() + s.size()) {
        eng::log_warning(std::string("The active design under ") + key + " is not a whole number ('" + s +
                         "'); the base design is used");
        return std::nullopt;
    }
    if (id == -1) return std::nullopt;
    return id;
}

void ForgeManager::SetActiveId(int32_t archetype, int64_t id) {
    if (archetype < 0 || archetype > 2) return;
    SaveSystem::SetString(ActiveKeys[static_cast<size_t>(archetype)], std::to_string(id));
}

// An active identity that matches no design in the archetype's list is handled like no choice at
// all, and the base design is applied. This is also the path for a base design that was made
// active, unless the list holds a design with the same identity.
void ForgeManager::RefreshActiveArchetypes() {
    GameLogic* game = GameLogic::Instance.get();
    if (!game) {
        eng::log_warning("No game controller: the forge archetypes are left as they are");
        return;
    }
    for (int32_t a = 0; a < 3; ++a) {
        const int entry = TemplateEntries[static_cast<size_t>(a)];
        const std::optional<int64_t> id = ActiveId(a);
        const WeaponData* active = nullptr;
        if (id)
            for (const WeaponData& d : *List(a))
                if (d.forge_unique_id == *id) {
                    active = &d;
                    break;
                }
        if (!active) {
            SetForgeDefault(a, entry);
            continue;
        }
        eng::GameObject* t = static_cast<size_t>(entry) < game->weaponObjects.size()
                                 ? game->weaponObjects[static_cast<size_t>(entry)].get()
                                 : nullptr;
        WeaponController* w = t ? t->get_component<WeaponController>() : nullptr;
        if (!w) {
            eng::log_error("weapon" + std::to_string(entry) + ": no forge archetype weapon");
            continue;
        }
        w->copy_from(*active);
    }
}

// The order matters: the base design is copied first, then its form is set on the weapon, and last
// the form's slider defaults are written over the result. Find substitutes the first registered
// form for an unknown id, so the early return is reached when no form is available.
void ForgeManager::SetForgeDefault(int bulletTypeIndex, int weaponIndexInAllWeaponArray) {
    GameLogic* game = GameLogic::Instance.get();
    if (!game) return;
    const auto wi = static_cast<size_t>(weaponIndexInAllWeaponArray);
    const auto bi = static_cast<size_t>(bulletTypeIndex);
    eng::GameObject* t = weaponIndexInAllWeaponArray >= 0 && wi < game->weaponObjects.size()
                             ? game->weaponObjects[wi].get()
                             : nullptr;
    WeaponController* w = t ? t->get_component<WeaponController>() : nullptr;
    if (!w) {
        eng::log_error("weapon" + std::to_string(weaponIndexInAllWeaponArray) + ": no forge archetype weapon");
        return;
    }
    if (bulletTypeIndex < 0 || bi >= game->baseForgeDataWeapon.size()) {
        eng::log_error("No base design for forge archetype " + std::to_string(bulletTypeIndex) +
                       "; its weapon is left as it is");
        return;
    }
    const WeaponData& base = game->baseForgeDataWeapon[bi];
    w->copy_from(base);
    auto form = ForgeBullet_Data::Find(base.forgebullet_id);
    if (!form) return;
    w->setBullet(*form);
    ForgeSliderValues::ApplyFormDefaults(*w, form.get());
}

void ForgeManager::Activate(int32_t archetype, WeaponData& design) {
    // List returns null outside 0 to 2, so this test also bounds the index into TemplateEntries
    // below.
    if (!List(archetype)) {
        eng::log_error("dropdown value invalid");
        return;
    }
    // The identity is assigned before both stores, so the active key and the saved record agree.
    // It is written into the caller's object; a design outside the three lists gets it too, but
    // SaveObjects does not write that design.
    if (design.forge_unique_id <= 0) design.forge_unique_id = WeaponData::NewIdentity();
    SetActiveId(archetype, design.forge_unique_id);
    SaveObjects();
    GameLogic* game = GameLogic::Instance.get();
    const auto entry = static_cast<size_t>(TemplateEntries[static_cast<size_t>(archetype)]);
    eng::GameObject* t = game && entry < game->weaponObjects.size() ? game->weaponObjects[entry].get() : nullptr;
    if (WeaponController* w = t ? t->get_component<WeaponController>() : nullptr) w->copy_from(design);
    else eng::log_error("weapon" + std::to_string(entry) + ": no forge archetype weapon");
}

bool ForgeManager::Delete(int32_t archetype, int64_t forge_unique_id) {
    std::vector<WeaponData>* list = List(archetype);
    if (!list) return false;
    auto it = std::find_if(list->begin(), list->end(),
                           [&](const WeaponData& d) { return d.forge_unique_id == forge_unique_id; });
    if (it == list->end()) return false;
    // Erased before Activate, whose own save would otherwise still contain the design. The
    // iterator and references to later elements are invalid from here on.
    list->erase(it);
    const std::optional<int64_t> active = ActiveId(archetype);
    GameLogic* game = GameLogic::Instance.get();
    const auto a = static_cast<size_t>(archetype);
    if (active && *active == forge_unique_id) {
        if (game && a < game->baseForgeDataWeapon.size()) Activate(archetype, game->baseForgeDataWeapon[a]);
        else SetActiveId(archetype, -1);
    }
    SaveObjects();
    return true;
}

// Clears only the state in memory; the stored text and the active keys remain. With both flags
// down, a save made before the next successful load backs up the stored text again.
void ForgeManager::Reset() {
    for (int32_t a = 0; a < 3; ++a) List(a)->clear();
    StoreRead = false;
    backed_up = false;
}

}  // namespace vexlo
