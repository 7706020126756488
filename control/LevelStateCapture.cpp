// Taking a snapshot of the running level.
#include "actors/CollectibleLogic.h"
#include "actors/EnemyLogic.h"
#include "actors/PlayerLogic.h"
#include "actors/SimpleGameObject.h"
#include "actors/WeaponController.h"
#include "control/Game_Equip.h"
#include "control/GameLogic.h"
#include "control/LevelSettings.h"
#include "control/LevelStateCapture.h"
#include "control/Statistics.h"
#include "control/TriggeredAction.h"
#include "engine/core/Log.h"

namespace vexlo {

using Obj = LevelStateManager::SavedObject;

namespace {

// Takes x and y from position() but z from local_z(), so the stored z is the object's own local
// value.
LevelStateManager::Vec3 where(const eng::GameObject& go) {
    const eng::Vec2 p = go.transform().position();
    return {p.x, p.y, go.transform().local_z()};
}

// Tells whether an object is marked for destruction or outside the world. A registry can still
// hold a reference to one, so the drop and enemy loops both ask this before storing anything.
bool gone(const eng::GameObject& go) { return go.destroy_pending() || !go.in_world(); }

// Appends to out without clearing it, which lets Take gather three drop lists into one vector,
// told apart by type.
void add_drops(const DropRegistry::List& list, Obj::ObjectType type, std::vector<Obj>& out) {
    for (const auto& r : list) {
        const CollectibleLogic* c = r.get();
        // The null test must come first, as the others dereference c. An id below 1 is skipped
        // too: beside the type, the id is all the record keeps to say which drop it was.
        if (!c || gone(c->game_object()) || !DropRegistry::live(c) || c->unique_id < 1) continue;
        Obj o;
        o.type = type;
        o.id = c->unique_id;
        o.quantity = c->immediateEffect.value;
        o.position = where(c->game_object());
        out.push_back(o);
    }
}

}  // namespace

// Builds the record by value and changes neither argument. Besides level and hero it reads
// GameLogic::profile, GameLogic::run and Statistics::run, so all of them must still belong to the
// same run when it is called.
LevelStateManager LevelStateCapture::Take(const LevelSettings& level, const PlayerLogic& hero) {
    LevelStateManager s;
    s.time_saved_ticks = LevelStateManager::NowTicks();
    s.level_id = level.unique_level_id;
    s.player_id = GameLogic::profile.selected_hero_id;
    s.player_exp = hero.exp;
    s.player_nextexp = hero.next_exp;
    s.player_hp = hero.hp();
    s.player_position = where(hero.Component::game_object());
    for (const WeaponController* w : hero.all_weapons()) {
        // Only the id and level of a weapon are kept; temporary ones and those without a valid
        // icon are left out.
        if (w->is_temporary || !w->icon.valid()) continue;
        s.weapons_owned.emplace_back(w->unique_id, w->level);
    }
    s.weapons_banished = GameLogic::run.banished_weapon_ids;
    // Derived from the list just copied, so count and list agree within a snapshot.
    s.num_banish_weapon = static_cast<int32_t>(s.weapons_banished.size());
    for (const auto& c : GameLogic::profile.game_classes)
        if (c && c->level > 0 && c->data) s.classes_owned.emplace_back(c->data->ID, c->level);
    s.classes_banished = GameLogic::run.banished_class_ids;
    s.num_banish_class = static_cast<int32_t>(s.classes_banished.size());
    s.banish_amount = hero.banish_amount_current;
    s.reroll_amount = hero.rerolls_amount_current;

    s.statistics = Statistics::run;

    const auto& set = level.registry.all_enemies;
    s.enemies.reserve(set.size());
    // Walks slots() rather than size(), since a slot may be empty; the null test below passes over
    // those.
    for (size_t i = 0; i < set.slots(); ++i) {
        const EnemyLogic* e = set.slot(i).get();
        // An enemy that has died but is still registered is dropped here, so it cannot come back
        // with the run.
        if (!e || gone(e->game_object()) || !e->is_alive() || e->unique_id < 1) continue;
        Obj o;
        o.type = Obj::ObjectType::Enemy;
        o.id = e->unique_id;
        o.hp = e->hp();
        o.position = where(e->game_object());
        o.direction = e->direction();
        // Kept with the hit points because LevelSettings::RestoreEnemy takes both to bring the
        // enemy back.
        o.enemyChanges = e->enemyChanges;
        s.enemies.push_back(std::move(o));
    }
    s.secondi_passati = GameLogic::run.secondi_passati;
    s.collectables.reserve(level.drops.count(DropRegistry::Kind::Exp) + level.drops.count(DropRegistry::Kind::Gold) +
                           level.drops.count(DropRegistry::Kind::Other));
    add_drops(level.drops.drop_exp_objects, Obj::ObjectType::Exp, s.collectables);
    add_drops(level.drops.drop_gold_objects, Obj::ObjectType::Gold, s.collectables);
    add_drops(level.drops.drop_other_objects, Obj::ObjectType::OtherCollectable, s.collectables);
    // Every id gets a record, even when its object is no longer found. With ids 3 and 4 and only 3
    // still present, 3 is stored as a Chest with its position and 4 with hp -1.
    for (int64_t id : level.drops.drop_transforming_collectable_ids) {
        Obj o;
        o.id = id;
        const SimpleGameObject* t = level.drops.find_transforming(id);
        if (!t) {
            o.hp = -1.0f;  // opened or gone
        } else {
            o.type = Obj::ObjectType::Chest;
            const TriggeredAction* trigger = t->game_object().get_component<TriggeredAction>();
            // A timer of -1 marks an object that has no TriggeredAction.
            o.timer = trigger ? trigger->trigger.temp_value1 : -1.0f;
            o.position = where(t->game_object());
        }
        s.simpleGameObjects.push_back(o);
    }
    // Breakables are stored the other way round from enemies: the broken ones are listed, not
    // those still standing.
    s.destructables = level.destructables.broken_ids();
    return s;
}

}  // namespace vexlo
