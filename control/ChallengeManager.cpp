/*
 * Keeps track of which challenges are completed and announces the elements they unlock. Load
 * brings in stored completions without an element, and Register then either attaches an element to
 * one of them or puts it on the waiting list. OnEvent moves a pair to the completed list when its
 * goal is reached, and UpdateEverySecond later stores that list. Load has to run before
 * registration, or elements completed earlier would wait again. The pairs of registered elements
 * borrow the element's challenge record, so elements must outlive the lists.
 */
#include "control/ChallengeManager.h"

#include <algorithm>
#include <charconv>
#include <stdexcept>

#include "actors/ForgeBullet_Data.h"
#include "actors/WeaponController.h"
#include "control/GameLogic.h"
#include "control/Game_Equip.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "foundations/DataBase.h"
#include "foundations/SaveSystem.h"
#include "foundations/NotificationManager.h"
#include "services/ServiceWrapper.h"

namespace vexlo {

namespace {

// The whole text has to be a number: "12" passes, while "", "12x" and a value too large for 32
// bits fail.
bool parse_int(const std::string& s, int32_t& out) {
    if (s.empty()) return false;
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return ec == std::errc() && p == s.data() + s.size();
}

// Empty parts are kept, so "a,,b" gives three parts and "" gives one empty part, which Load skips.
std::vector<std::string> split(const std::string& s, char sep) {
    std::vector<std::string> out;
    size_t start = 0;
    while (true) {
        size_t at = s.find(sep, start);
        if (at == std::string::npos) {
            out.push_back(s.substr(start));
            return out;
        }
        out.push_back(s.substr(start, at - start));
        start = at + 1;
    }
}

bool held_back(const IChallengeLockableElement* e) { return e && e->ComingSoon() && !GameLogic::process.DebugMode; }

// A registered element's own record: the pair refers to it without owning it.
std::shared_ptr<const ChallengeData> borrowed(const ChallengeData* c) {
    return std::shared_ptr<const ChallengeData>(c, [](const ChallengeData*) {});
}

}  // namespace

// Type number 3 with X 10 and Y 2 gives "3_10_2". Load reads the parts in this order, so the two
// must change together.
std::string ChallengeManager::EntryOf(const ChallengeData& c) {
    return std::to_string(static_cast<int32_t>(c.type)) + "_" + std::to_string(c.X) + "_" + std::to_string(c.Y);
}

// Stored completions whose element has not registered are included too, so they survive the next
// save.
std::string ChallengeManager::StoredText() {
    std::string out;
    for (size_t i = 0; i < CompletedChallenges.size(); ++i) {
        if (i) out += ",";
        out += EntryOf(*CompletedChallenges[i].challenge);
    }
    return out;
}

std::string ChallengeManager::describe(const IChallengeLockableElement* e) {
    if (!e) return "(stored completion)";
    return e->ElementName() + " (" + std::to_string(e->ElementID()) + ")";
}

// Appends to CompletedChallenges without clearing it, so it is meant for an empty list.
void ChallengeManager::Load() {
    for (const std::string& entry : split(SaveSystem::GetString(SaveKey, ""), ',')) {
        if (entry.empty()) continue;
        auto parts = split(entry, '_');
        int32_t t = 0, x = 0, y = 0;
        // A malformed entry is passed over and the remaining ones still load. Parts after the
        // third are ignored.
        if (parts.size() < 3 || !parse_int(parts[0], t) || !parse_int(parts[1], x) || !parse_int(parts[2], y))
            continue;
        auto c = std::make_shared<ChallengeData>();
        c->type = static_cast<ChallengeData::Type>(t);
        c->X = x;
        c->Y = y;
        CompletedChallenges.push_back({std::move(c), nullptr});
    }
}

void ChallengeManager::Register(IChallengeLockableElement* lockable) {
    if (!lockable) throw std::invalid_argument("Register: no element");
    const ChallengeData* chal = lockable->GetLockingChallenge();
    // An element without a challenge is not tracked at all; IsUnlocked treats it as open.
    if (!chal || chal->type == ChallengeData::Type::None) return;
    for (auto it = CompletedChallenges.begin(); it != CompletedChallenges.end(); ++it) {
        if (!it->challenge->SameChallenge(*chal)) continue;
        // Registering the same element again changes nothing, here as in the waiting list below.
        if (it->element == lockable) return;
        if (it->element)
            throw std::runtime_error(describe(lockable) + " has a duplicate challenge with " + describe(it->element));
        // A stored completion: the element is unlocked from the start, without a notice.
        CompletedChallenges.erase(it);
        // The erase has invalidated the iterator, so the function must return without continuing
        // the loop. The new pair refers to the element's own record in place of the loaded one.
        CompletedChallenges.push_back({borrowed(chal), lockable});
        return;
    }
    bool found = false;
    for (const Pair& p : RegisteredChallenges) {
        if (!p.challenge->SameChallenge(*chal)) continue;
        if (p.element != lockable)
            throw std::runtime_error(describe(lockable) + " has a duplicate challenge with " + describe(p.element));
        found = true;
    }
    if (!found) RegisteredChallenges.push_back({borrowed(chal), lockable});
}

bool ChallengeManager::OnEvent(ChallengeData::Type type, int32_t x, int32_t y) {
    if (type == ChallengeData::Type::None) return false;
    bool announced = false;
    // Each pair is tested once; a completed one leaves the list without the next being
    // passed over.
    for (size_t j = 0; j < RegisteredChallenges.size();) {
        // A copy, because UpdateChallenge erases the entry from the list while still using the
        // challenge passed by reference.
        Pair p = RegisteredChallenges[j];
        size_t before = RegisteredChallenges.size();
        if (UpdateChallenge(p.element, *p.challenge, type, x, y, j)) announced = true;
        // After an erase the next pair has slid into index j. If the second of three completes, j
        // stays 1 and now names the former third.
        if (RegisteredChallenges.size() == before) ++j;
    }
    return announced;
}

bool ChallengeManager::UpdateChallenge(IChallengeLockableElement* element, const ChallengeData& challenge,
                                       ChallengeData::Type type, int32_t x, int32_t y, size_t j) {
    // The id has to match exactly, while the value may pass the goal. With X 10, an event of 7
    // records progress 7, and 10 or 12 completes the challenge.
    if (type != challenge.type || y != challenge.Y) return false;
    if (x < challenge.X) {
        ChallengeCompletionCounter[&challenge] = x;
        return false;
    }
    // The index must still name this very record, compared by address, or the erase below would
    // remove another pair.
    if (j >= RegisteredChallenges.size() || RegisteredChallenges[j].challenge.get() != &challenge) return false;
    Pair p = RegisteredChallenges[j];
    RegisteredChallenges.erase(RegisteredChallenges.begin() + static_cast<std::ptrdiff_t>(j));
    CompletedChallenges.push_back(p);
    ChallengeCompletionCounter[&challenge] = 1;
    // The element already counts as unlocked, since its pair is in the completed list, but there
    // is no notice or achievement and no save is requested for it.
    if (held_back(element)) return false;
    GenerateUnlockNotification(element);
    ServiceWrapper::Unlock(challenge);
    // The write is left to UpdateEverySecond, so several completions close together cost one save.
    SaveForNewUnlockGained = true;
    return true;
}

void ChallengeManager::GenerateUnlockNotification(IChallengeLockableElement* element) {
    if (!element) return;
    if (element->DebugOnly() && !GameLogic::process.DebugMode) return;
    // A forge form waits while its archetype weapon is locked: it is announced with it.
    GameLogic* game = GameLogic::Instance.get();
    auto archetype_weapon = [game](ForgeWeaponType t) -> WeaponController* {
        const int a = ArchetypeIndexOf(t);
        const auto entry = static_cast<size_t>(14 + a);
        // The sign of a needs its own test: -1 would give entry 13, which can be a valid index of
        // another weapon.
        if (a < 0 || !game || entry >= game->weaponObjects.size() || !game->weaponObjects[entry]) return nullptr;
        return game->weaponObjects[entry]->get_component<WeaponController>();
    };
    if (auto* form = dynamic_cast<ForgeBullet_Data*>(element))
        if (WeaponController* w = archetype_weapon(form->type); w && w->is_locked()) return;
    using N = NotificationManager::Notification::Type;
    NotificationManager::ShowNotification(N::UnlockMessage, element->GetUnlockMessage(),
                                          NotificationManager::DefaultDuration(N::UnlockMessage));
    GameLogic::profile.challenges_completed.push_back(element);
    GameLogic::profile.some_challenges_completed = true;

    // A forge archetype opens its title panel; once it is closed its forms are announced.
    auto* weapon = dynamic_cast<WeaponController*>(element);
    if (!weapon || weapon->unique_id < 15 || weapon->unique_id > 17) return;
    // Weapon id 16 gives index 1 here and the panel text "Archetype_16".
    const ForgeWeaponType type = ForgeWeaponTypeOf(weapon->unique_id - 15);
    auto panel = NotificationManager::ShowNotification(N::MajorUnlockTitleMessage,
                                                       "Archetype_" + std::to_string(weapon->unique_id), 0.0f);
    if (!panel) return;
    // This runs when the panel completes, long after the function may have returned, so it
    // captures the type by value and fetches the design data afresh.
    panel->completed.subscribe([type] {
        std::shared_ptr<DataBase> db;
        try {
            db = DataBase::Shared();
        } catch (const std::exception& e) {
            eng::log_error(std::string("Forge forms not announced: ") + e.what());
            return;
        }
        if (!db) return;
        for (const auto& form : db->bullets) {
            if (!form || form->type != type) continue;
            if (form->DebugOnly() && !GameLogic::process.DebugMode) continue;
            // Forms still locked are left out, as their own completion announces them. What
            // remains is the forms already unlocked, including those that waited for the weapon.
            if (form->is_locked() || form->ComingSoon()) continue;
            GenerateUnlockNotification(form.get());
        }
    });
}

// Compares by content, not by address, so a stored completion counts even before its element
// registers.
bool ChallengeManager::IsUnlocked(const ChallengeData* chal) {
    if (!chal || chal->type == ChallengeData::Type::None) return true;
    for (const Pair& p : CompletedChallenges)
        if (p.challenge->SameChallenge(*chal)) return true;
    return false;
}

void ChallengeManager::GetChallengeRelativeCompletion(const ChallengeData* challenge, int32_t& max, int32_t& val) {
    max = challenge ? challenge->X : 0;
    // Progress is keyed by the record's address, so the caller must pass the element's own record;
    // an equal copy finds nothing and gets 0.
    auto it = ChallengeCompletionCounter.find(challenge);
    val = it == ChallengeCompletionCounter.end() ? 0 : it->second;
}

void ChallengeManager::DebugUnlock(const ChallengeData* chal) {
    // Reports the goal itself as the reached value, so the challenge takes the same path as one
    // completed in play.
    if (chal && chal->type != ChallengeData::Type::None) OnEvent(chal->type, chal->X, chal->Y);
}

std::vector<IChallengeLockableElement*> ChallengeManager::GetAllChallengeObjects() {
    std::vector<IChallengeLockableElement*> out;
    for (const Pair& p : RegisteredChallenges)
        if (p.element) out.push_back(p.element);
    for (const Pair& p : CompletedChallenges)
        if (p.element) out.push_back(p.element);
    return out;
}

void ChallengeManager::UpdateEverySecond() {
    if (!SaveForNewUnlockGained) return;
    SaveForNewUnlockGained = false;
    SaveSystem::SetString(SaveKey, StoredText());
    SaveSystem::Save(SaveSystem::UrgencyMode::NextUpdate, true);
}

void ChallengeManager::ResetAllChallenges() {
    // The stored text and both lists are emptied before registering, because Register would treat
    // any completion still listed as already done.
    SaveSystem::SetString(SaveKey, "");
    RegisteredChallenges.clear();
    CompletedChallenges.clear();
    if (GameLogic::Instance)
        GameLogic::Instance->RegisterAllChallenges();
    else
        RegisterAll(nullptr);
    SaveSystem::Save(SaveSystem::UrgencyMode::NextUpdate, false);
}

void ChallengeManager::RegisterAll(GameLogic* game) {
    auto register_logged = [](IChallengeLockableElement* e, const std::string& message) {
        try {
            // Thrown inside the try on purpose: an empty template slot or a missing component ends
            // up in the log with its index, and the loop goes on.
            if (!e) throw std::runtime_error("the template has no lockable element");
            Register(e);
        } catch (const std::exception& ex) {
            eng::log_error(message + ": " + ex.what());
        }
    };
    auto register_templates = [&](const std::vector<eng::Ref<eng::GameObject>>& list, const std::string& what) {
        for (size_t i = 0; i < list.size(); ++i) {
            eng::GameObject* go = list[i].get();
            register_logged(go ? go->get_component<IChallengeLockableElement>() : nullptr,
                            "Could not register " + what + " " + std::to_string(i) + " challenge");
        }
    };
    if (game) {
        register_templates(game->heroObjects, "PlayerLogic");
        register_templates(game->mapObjects, "EnemyWave");
        register_templates(game->weaponObjects, "WeaponController");
    }

    std::shared_ptr<DataBase> db;
    try {
        db = DataBase::Shared();
    } catch (const std::exception& e) {
        eng::log_error(std::string("RegisterAllChallenges: ") + e.what());
    }
    // Reached with no data both when loading threw and when it returned nothing. The templates
    // above are registered by then.
    if (!db) {
        eng::log_warning("RegisterAllChallenges: no design data");
        return;
    }
    for (size_t i = 0; i < db->bullets.size(); ++i)
        register_logged(db->bullets[i].get(), "Could not register database.bullets " + std::to_string(i) + " challenge");
    if (!GameLogic::profile.game_unlocks) {
        std::vector<std::shared_ptr<Game_Equip>> unlocks;
        for (size_t i = 0; i < db->persistencies.size(); ++i) {
            auto e = std::make_shared<Game_Equip>(db->persistencies[i]);
            unlocks.push_back(e);
            register_logged(e.get(), "Could not register game_unlocks " + std::to_string(i) + " challenge");
        }
        // The sorted list shares its objects with the unsorted one. Lower priority comes first,
        // then lower id: priorities 2, 0, 0 with ids 1, 9, 4 give the ids 4, 9, 1. A trait without
        // data counts as priority 0.
        auto sorted = unlocks;
        std::stable_sort(sorted.begin(), sorted.end(), [](const auto& a, const auto& b) {
            int pa = a->data ? a->data->priority : 0, pb = b->data ? b->data->priority : 0;
            if (pa != pb) return pa < pb;
            return a->ElementID() < b->ElementID();
        });
        GameLogic::profile.game_unlocks = std::move(unlocks);
        GameLogic::profile.game_unlocks_sorted = std::move(sorted);
    }
    // The old traits are kept before the list is cleared, since pairs hold plain pointers to them.
    for (auto& old : GameLogic::profile.game_classes) RetiredElements.push_back(old);
    GameLogic::profile.game_classes.clear();
    for (size_t i = 0; i < db->classes.size(); ++i) {
        auto e = std::make_shared<Game_Equip>(db->classes[i]);
        GameLogic::profile.game_classes.push_back(e);
        register_logged(e.get(), "Could not register game_classes " + std::to_string(i) + " challenge");
    }
}

void ChallengeManager::ResetClassState() {
    RegisteredChallenges.clear();
    CompletedChallenges.clear();
    ChallengeCompletionCounter.clear();
    SaveForNewUnlockGained = false;
    // Released last, once the lists that may point at these elements are empty.
    RetiredElements.clear();
}

}  // namespace vexlo
