/*
 * Keeps the level's list of map objects, ordered by type. An object joins it at start or, with
 * showAfterBecameVisible, when it first becomes visible; registering also stores its unique_name
 * in the profile and the save, so that the next start can list it at once. Destruction takes it
 * out again.
 */
#include "interface/ShowInMap.h"

#include <algorithm>

#include "control/GameLogic.h"
#include "control/LevelSettings.h"
#include "engine/render/SpriteRenderer.h"
#include "foundations/SaveSystem.h"

namespace vexlo {

namespace {
// The enum value indexes the names, so their order must match Type here and in from_json.
void to_json(nlohmann::json& j, const ShowInMap::Type& t) {
    static const char* names[] = {"Fruit", "Pickup", "Chest", "Player"};
    j = names[static_cast<int>(t)];
}
// Takes a number or a name, so 2 and "Chest" give the same kind. Anything else throws and leaves t
// unchanged.
void from_json(const nlohmann::json& j, ShowInMap::Type& t) {
    static const char* names[] = {"Fruit", "Pickup", "Chest", "Player"};
    if (j.is_number_integer()) {
        const int v = j.get<int>();
        if (v < 0 || v > 3) throw eng::DataError("expected 0 to 3");
        t = static_cast<ShowInMap::Type>(v);
        return;
    }
    const std::string s = j.is_string() ? j.get<std::string>() : std::string();
    for (int k = 0; k < 4; ++k)
        if (s == names[k]) {
            t = static_cast<ShowInMap::Type>(k);
            return;
        }
    throw eng::DataError("expected \"Fruit\", \"Pickup\", \"Chest\" or \"Player\"");
}
}  // namespace

void ShowInMap::describe(eng::Fields<ShowInMap>& f) {
    f.add("showAfterBecameVisible", &ShowInMap::showAfterBecameVisible)
        .add("unique_name", &ShowInMap::unique_name)
        // "type" names the component in a template, so the kind is written "kind".
        .custom(
            "kind", [](ShowInMap& m, const nlohmann::json& j) { from_json(j, m.type); },
            [](const ShowInMap& m) {
                nlohmann::json j;
                to_json(j, m.type);
                return j;
            })
        .add("size", &ShowInMap::size, eng::Range<int32_t>{1, 1024})
        .add("icon", &ShowInMap::icon);
}
VEXLO_REGISTER_COMPONENT(ShowInMap);

// Expired entries go first, because the search below dereferences each one. The new entry goes
// before the first of equal or higher type: adding type 2 to 0, 2, 3 gives 0, 2, 2, 3 with the new
// one at index 1.
void ShowInMap::insert_ordered(std::vector<eng::Ref<ShowInMap>>& list, ShowInMap& m) {
    std::erase_if(list, [](const eng::Ref<ShowInMap>& r) { return !r; });
    auto at = std::find_if(list.begin(), list.end(), [&](const eng::Ref<ShowInMap>& r) { return r->type >= m.type; });
    list.insert(at, eng::Ref<ShowInMap>(&m));
    m.added = true;
}

void ShowInMap::start() {
    if (!icon)
        if (auto* sr = game_object().get_component<eng::SpriteRenderer>()) icon = sr->sprite;
    const auto& saved = GameLogic::profile.listMapSavedObjects;
    // Not seen before, so it waits for on_became_visible.
    if (showAfterBecameVisible && std::find(saved.begin(), saved.end(), unique_name) == saved.end()) return;
    Register();
}

// Testing added keeps an object from being listed again each time it comes back into view.
void ShowInMap::on_became_visible() {
    if (!added && showAfterBecameVisible) Register();
}

void ShowInMap::Register() {
    LevelSettings* level = LevelSettings::Instance.get();
    // Leaves added false, so an object waiting for visibility can try again the next time it is
    // seen.
    if (!level) return;
    insert_ordered(level->listMapObjects, *this);
    Remember();
}

// Objects without a name are listed but not remembered. A name already known returns early, which
// avoids duplicates and a needless save.
void ShowInMap::Remember() {
    if (unique_name.empty()) return;
    auto& saved = GameLogic::profile.listMapSavedObjects;
    if (std::find(saved.begin(), saved.end(), unique_name) != saved.end()) return;
    saved.push_back(unique_name);
    std::string all;
    // Rebuilds the whole string each time: the names a and b become "a,b", with no leading comma.
    for (size_t k = 0; k < saved.size(); ++k) all += (k ? "," : "") + saved[k];
    SaveSystem::SetString("AllObjectSavedOnMap", all);
    SaveSystem::Save(SaveSystem::UrgencyMode::NextUpdate, false);
}

void ShowInMap::on_destroy() {
    LevelSettings* level = LevelSettings::Instance.get();
    if (!level) return;
    // Removes expired entries along with this one, and does nothing if the object was never
    // listed.
    std::erase_if(level->listMapObjects, [this](const eng::Ref<ShowInMap>& r) { return !r || r.get() == this; });
}

}  // namespace vexlo
