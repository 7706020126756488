// Restoring a snapshot into a freshly loaded level.
#include <filesystem>
#include <map>

#include "actors/CollectibleLogic.h"
#include "actors/EnemyLogic.h"
#include "actors/PlayerLogic.h"
#include "actors/SimpleGameObject.h"
#include "actors/WeaponController.h"
#include "control/AsyncManager.h"
#include "control/Game_Equip.h"
#include "control/GameLogic.h"
#include "control/LevelSettings.h"
#include "control/LevelStateRestore.h"
#include "control/Statistics.h"
#include "control/TriggeredAction.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Templates.h"
#include "foundations/NetworkLogic.h"

namespace vexlo {

using Obj = LevelStateManager::SavedObject;

namespace {

// Enemy and pick-up templates by unique_id: the loaded templates and every template
// file of the design data, looked through once per restore.
struct TemplatesById {
    // Filled once by the constructor and only read afterwards. The pointers are borrowed, since
    // nothing here deletes a template.
    std::map<int32_t, eng::GameObject*> enemies, collectables;

    // With no engine running both maps stay empty, so each later lookup misses and its saved entry
    // is skipped with a warning.
    TemplatesById() {
        eng::Engine* e = eng::Engine::current();
        if (!e) return;
        eng::Templates& t = e->templates();
        std::error_code ec;
        const std::filesystem::path dir = eng::Application::data_path() + "/templates";
        // The error code makes a folder that cannot be opened an empty walk instead of an
        // exception. Each file is fetched inside its own safe_call, so one broken template does
        // not hide the others.
        for (const auto& f : std::filesystem::directory_iterator(dir, ec))
            if (f.path().extension() == ".json")
                eng::safe_call("template for a saved run", [&] { t.get(f.path().stem().string()); });
        // This second pass goes over names rather than files, so templates that were already
        // loaded are indexed too.
        for (const std::string& name : t.names())
            if (eng::GameObject* go = t.try_get(name)) add(*go);
    }
    void add(eng::GameObject& go) {
        // emplace keeps the first template found for an id, and a later duplicate is ignored. A
        // template with neither component lands in neither map.
        if (const EnemyLogic* en = go.get_component<EnemyLogic>()) enemies.emplace(en->unique_id, &go);
        if (const CollectibleLogic* c = go.get_component<CollectibleLogic>()) collectables.emplace(c->unique_id, &go);
    }
    // Saved ids have 64 bits and the map keys 32, so the found key is compared with the full id
    // again. For example, 4294967301 narrows to 5 and may find entry 5, but 5 differs from
    // 4294967301, so the result is null.
    static eng::GameObject* find(const std::map<int32_t, eng::GameObject*>& m, int64_t id) {
        auto it = m.find(static_cast<int32_t>(id));
        return it == m.end() || it->first != id ? nullptr : it->second;
    }
};

eng::Vec2 at(const LevelStateManager::Vec3& v) { return {v.x, v.y}; }

// Puts the hero's saved values back by plain assignment where it can, and through the hero's own
// methods for hit points, weapons and class changes. An unknown weapon or class id costs only that
// entry.
void restore_hero(const LevelStateManager& s, PlayerLogic& hero) {
    hero.set_hp(s.player_hp);
    hero.next_exp = s.player_nextexp;
    hero.exp = s.player_exp;
    hero.Component::transform().set_position(at(s.player_position));
    for (const auto& w : s.weapons_owned) {
        WeaponController* from = nullptr;
        // The saved id is matched against the game's weapon objects and the first match wins. Null
        // handles and objects without a WeaponController are passed over.
        if (GameLogic::Instance)
            for (const auto& r : GameLogic::Instance->weaponObjects)
                if (eng::GameObject* go = r.get())
                    if (WeaponController* wc = go->get_component<WeaponController>(); wc && wc->unique_id == w.unique_id) {
                        from = wc;
                        break;
                    }
        if (!from) {
            eng::log_warning("Saved run: no weapon with id " + std::to_string(w.unique_id) + "; skipped");
            continue;
        }
        eng::safe_call("saved weapon", [&] { hero.setWeaponLevel(*from, w.level); });
    }
    GameLogic::run.banished_weapon_ids = s.weapons_banished;
    // A snapshot without classes leaves both the class levels and hero.level as they are.
    if (!s.classes_owned.empty()) {
        for (const auto& c : s.classes_owned) {
            bool found = false;
            for (const auto& g : GameLogic::profile.game_classes)
                if (g && g->data && g->data->ID == c.unique_id) {
                    g->level = c.level;
                    found = true;
                    break;
                }
            if (!found) eng::log_warning("Saved run: no class with id " + std::to_string(c.unique_id) + "; skipped");
        }
        // Called once, after all the saved levels are written, so the hero reacts to the complete
        // set and not to a half-restored one.
        eng::safe_call("saved classes", [&] { hero.onEquipmentChanged(); });
        // The hero's level is derived, not stored: one plus the levels of all profile classes,
        // including those the snapshot does not name. Saved levels 3 and 2 with the rest at 0 give
        // hero.level 6.
        int sum = 0;
        for (const auto& g : GameLogic::profile.game_classes)
            if (g) sum += g->level;
        hero.level = sum + 1;
    }
    GameLogic::run.banished_class_ids = s.classes_banished;
    hero.banish_amount_current = s.banish_amount;
    hero.rerolls_amount_current = s.reroll_amount;
}

void restore_drops(const LevelStateManager& s, LevelSettings& level, const TemplatesById& by_id) {
    for (const Obj& o : s.collectables) {
        if (o.type == Obj::ObjectType::Chest) {
            eng::log_error("ObjectType.Chest should no longer go in the collectables list");
            continue;
        }
        // The map holds templates, so the drop placed in the level is a fresh instance and the
        // template itself stays unchanged.
        eng::GameObject* t = TemplatesById::find(by_id.collectables, o.id);
        if (!t) {
            eng::log_warning("Saved run: no pick-up with id " + std::to_string(o.id) + "; skipped");
            continue;
        }
        eng::GameObject* go = eng::instantiate(*t, at(o.position));
        level.SetupLightInternal(*go, level.interactablesLightMultiplier);
        CollectibleLogic* c = go->get_component<CollectibleLogic>();
        if (!c) continue;
        switch (o.type) {
            case Obj::ObjectType::Exp:
            case Obj::ObjectType::Gold:
            case Obj::ObjectType::OtherCollectable:
                // The saved amount replaces the template's own value before the effects are
                // prepared and the level adopts the drop, so both steps work with the restored
                // amount.
                c->immediateEffect.value = o.quantity;
                level.drops.PrepareDropEffects(*c);
                level.drops.adopt(*c);
                break;
            default:
                break;
        }
    }
}

// At the next fixed step the run pauses with its pause menu open, so the player sees
// the run before it goes on.
void pause_at_next_step() {
    // The action captures nothing, so it stays valid whatever happens to the snapshot before the
    // next step. CanPause is asked when it runs, not when it is queued; if it refuses, neither the
    // pause nor the event happens.
    GameLogic::process.ScheduledOperations.push_back([] {
        if (!GameLogic::CanPause()) return;
        GameLogic::Pause();
        LevelStateManager::RestoredRunPaused();
    });
}

}  // namespace

void LevelStateRestore::RefreshSaveLists() {
    LevelSettings* level = LevelSettings::Instance.get();
    if (!level) return;
    // Enemies already in the scene go: their restored copies replace them.
    for (EnemyLogic* e : level->registry.all_enemies.live())
        NetworkLogic::MyDestroy(eng::Ref<eng::GameObject>(&e->game_object()));
    // Clearing comes after the destroy loop, because the loop needs the registry to reach the
    // enemies. The drop lists below follow the same order.
    level->registry.clear();
    auto destroy_all = [](DropRegistry::List& list) {
        for (auto& r : list)
            if (CollectibleLogic* c = r.get()) NetworkLogic::MyDestroy(eng::Ref<eng::GameObject>(&c->game_object()));
    };
    destroy_all(level->drops.drop_exp_objects);
    destroy_all(level->drops.drop_gold_objects);
    destroy_all(level->drops.drop_other_objects);
    level->drops.clear();
}

// Only starts the scene change. On success the snapshot stays pending, for LoadScene to pick up
// once the level exists.
bool LevelStateRestore::ResumePending() {
    GameLogic* game = GameLogic::Instance.get();
    if (!game || !game->state_to_load) return false;
    const LevelStateManager& s = *game->state_to_load;
    std::string scene;
    // The snapshot stores a level id, not a scene name, so the scene is looked up through the map
    // object whose LevelSettings carries that id.
    for (const auto& r : game->mapObjects)
        if (eng::GameObject* go = r.get())
            if (const LevelSettings* l = go->get_component<LevelSettings>(); l && l->unique_level_id == s.level_id) {
                scene = l->SceneName;
                break;
            }
    if (scene.empty()) {
        eng::log_warning("Saved run of an unknown level " + std::to_string(s.level_id) + "; discarded");
        // The local s refers into this optional, so the warning above must read level_id before
        // the reset.
        game->state_to_load.reset();
        return false;
    }
    Statistics::Clear();
    // A negative player_id, the default when the member was missing, keeps the current hero
    // selection.
    if (s.player_id >= 0) GameLogic::set_selected_hero_id(s.player_id);
    // Raised before either way of loading, so the new level's controller already finds the change
    // under way.
    GameLogic::process.ChangingScene = true;
    if (AsyncManager* a = AsyncManager::Instance.get()) a->LoadSceneAsyncWithLoadingScreen(scene);
    else eng::Engine::get().scenes().load_scene(scene);
    return true;
}

void LevelStateRestore::LoadScene() {
    // Works on a copy, because Restore resets GameLogic's own snapshot before it returns.
    std::optional<LevelStateManager> pending;
    if (GameLogic::Instance) pending = GameLogic::Instance->state_to_load;
    if (pending) Restore(*pending);
}

void LevelStateRestore::Restore(const LevelStateManager& s) {
    LevelStateManager::loading = true;
    // Each part stands alone: a part that fails is logged and the rest still come back,
    // and the last steps always run.
    eng::safe_call("saved run: clean-up", [] { RefreshSaveLists(); });
    LevelSettings* level = LevelSettings::Instance.get();
    PlayerLogic* hero = level ? level->hero() : nullptr;
    if (hero) eng::safe_call("saved run: hero", [&] { restore_hero(s, *hero); });
    // Comes after the hero, so anything counted while weapons and classes were handed back is
    // overwritten by the saved figures.
    eng::safe_call("saved run: statistics", [&] { Statistics::run = s.statistics; });
    // The clock must be set before RestoreWave, which rebuilds the waves from it.
    GameLogic::set_secondi_passati(s.secondi_passati);
    if (level) {
        eng::safe_call("saved run: waves", [&] { level->RestoreWave(); });
        // Built once and shared by enemies and pick-ups, since filling it walks the whole template
        // folder.
        const TemplatesById by_id;
        for (const Obj& o : s.enemies) {
            eng::GameObject* t = TemplatesById::find(by_id.enemies, o.id);
            if (!t) {
                eng::log_warning("Saved run: no enemy with id " + std::to_string(o.id) + "; skipped");
                continue;
            }
            eng::safe_call("saved enemy", [&] { level->RestoreEnemy(*t, at(o.position), o.enemyChanges, o.hp); });
        }
        eng::safe_call("saved run: pick-ups", [&] { restore_drops(s, *level, by_id); });
        for (const Obj& o : s.simpleGameObjects) {
            // These objects are not created from templates: the freshly loaded level already has
            // them, and the saved state is applied to the one with the same id. An id the level
            // does not know is ignored.
            SimpleGameObject* t = level->drops.find_transforming(o.id);
            if (!t) continue;
            // Here hp is a marker rather than health. A saved -1 removes the object, while 0 with
            // a timer of 2.5 keeps it and sets temp_value1 to 2.5.
            if (o.hp < 0.0f) {
                NetworkLogic::MyDestroy(eng::Ref<eng::GameObject>(&t->game_object()));
            } else if (TriggeredAction* trigger = t->game_object().get_component<TriggeredAction>()) {
                trigger->initialized = true;
                trigger->trigger.temp_value1 = o.timer;
            }
        }
        for (int64_t id : s.destructables)
            eng::safe_call("saved run: broken object", [&] { level->destructables.DestroyDestructableWithId(id); });
    }
    // If s is this pending snapshot itself, the reference ends here, so nothing below may read s.
    if (GameLogic::Instance) GameLogic::Instance->state_to_load.reset();
    pause_at_next_step();
    // Cleared last, so code called by the steps above can tell that a restore is running.
    LevelStateManager::loading = false;
}

}  // namespace vexlo
