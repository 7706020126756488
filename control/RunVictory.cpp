/*
 * Carries out a won run's ending: the bookkeeping happens at once, the rest is spread over
 * rendered frames. begin() latches the victory and starts WaitCoins on the game controller. That
 * coroutine lists what is on the field, removes it, and only afterwards gathers the gold, so that
 * coins dropped by the last enemies are collected too. The latch, the hero and the game clock live
 * in GameLogic::run, and the coins in flight in gameover_gold_list. Objects waited on across
 * frames are held as Refs and looked up again in each pass.
 */
#include "control/RunVictory.h"

#include <cmath>
#include <exception>
#include <stdexcept>

#include "actors/CollectibleLogic.h"
#include "actors/EnemyLogic.h"
#include "actors/PlayerLogic.h"
#include "actors/PlayerMovement.h"
#include "actors/ProjectileBehaviour.h"
#include "actors/WeaponController.h"
#include "control/GameLogic.h"
#include "control/LevelSettings.h"
#include "control/Statistics.h"
#include "control/VictoryEvents.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "foundations/NumberFormat.h"
#include "foundations/SaveSystem.h"
#include "foundations/NotificationManager.h"

namespace vexlo {

namespace {

eng::GameObject* hero_object() { return GameLogic::run.Player.get(); }

// A coin no longer on its way: gone, used up and resting, or switched off.
bool coin_gone(const eng::Ref<eng::GameObject>& ref) {
    eng::GameObject* go = ref.get();
    if (!go || go->destroy_pending() || !go->active_in_hierarchy()) return true;
    CollectibleLogic* c = go->get_component<CollectibleLogic>();
    // A used-up coin that is still moving does not count as gone, so the wait lasts until it has
    // come to rest. An object without the component can never finish its flight and is dropped.
    return !c || (c->isUsedUp() && !c->moving);
}

void drop_gone_coins(std::vector<eng::Ref<eng::GameObject>>& coins) {
    std::erase_if(coins, coin_gone);
}

}  // namespace

void RunVictory::begin() {
    GameLogic* self = GameLogic::Instance.get();
    // The latch is set before any of the calls below, so a nested or repeated call returns here.
    // Without a controller nothing is latched, and a later call can still begin.
    if (!self || GameLogic::run.victory_begun) return;
    GameLogic::run.victory_begun = true;
    LevelSettings* level = LevelSettings::Instance.get();
    Statistics::Victory(level ? level->unique_level_id : 0);
    VictoryEvents::Reached(VictoryEvents::Moment::Won);
    GameLogic::DeleteSavedRun();
    if (level) level->processVictory();
    VictoryEvents::Reached(VictoryEvents::Moment::Begun);
    // The coroutine keeps this reference through all its waits, so the controller must outlive the
    // routine.
    self->start_routine(WaitCoins(*self));
}

void RunVictory::gather_gold_for_gameover(GameLogic& g, eng::GameObject& hero) {
    g.gameover_gold_list.clear();
    const eng::Vec2 home = hero.transform().position();
    const float home_z = hero.transform().local_z();
    for (CollectibleLogic* c : eng::Engine::get().scenes().find_objects_of_type<CollectibleLogic>(false)) {
        if (c->immediateEffect.type != PowerUpData::Type::Gold || c->immediateEffect.operation != PowerUpData::Operation::Add)
            continue;
        eng::Transform& t = c->game_object().transform();
        const eng::Vec2 d = t.position() - home;
        const float dz = t.local_z() - home_z;
        const float distance = std::sqrt(d.x * d.x + d.y * d.y + dz * dz);
        // Far coins are moved closer along their own line to the hero, which bounds the length of
        // the flight. With a limit of 5, a coin at offset (6, 8, 0) is 10 away, k is 0.5 and it
        // starts from (3, 4, 0).
        if (distance > GameLogic::GameoverCoinPullDistance) {
            const float k = GameLogic::GameoverCoinPullDistance / distance;
            t.set_position(home + d * k);
            t.set_local_z(home_z + dz * k);
        }
        c->set_follow_gameobject(&hero);
        g.gameover_gold_list.emplace_back(&c->game_object());
    }
    // Coins that are already gone are removed here, so a list without live coins skips the
    // caller's counting loop altogether.
    drop_gone_coins(g.gameover_gold_list);
}

eng::Routine RunVictory::WaitCoins(GameLogic& g) {
    eng::Engine& engine = eng::Engine::get();
    // 1. What is on the field now.
    std::vector<eng::Ref<eng::GameObject>> projectiles;
    // Both lists are complete before anything is destroyed, so objects spawned by the deaths below
    // are not in them.
    for (ProjectileBehaviour* p : engine.scenes().find_objects_of_type<ProjectileBehaviour>(false))
        projectiles.emplace_back(&p->game_object());
    std::vector<eng::Ref<eng::GameObject>> enemies_list;
    for (eng::Scene* s : engine.scenes().loaded_scenes())
        for (eng::GameObject* go : s->find_all_with_tag("Enemy"))
            if (go->active_in_hierarchy()) enemies_list.emplace_back(go);
    // Taken before the clearing, so the time spent on dying enemies and flying gold counts towards
    // the first wait.
    int start_seconds = GameLogic::run.secondi_passati;

    // 2-3. The HUD goes, the hero stops and lays down its weapons.
    VictoryEvents::Reached(VictoryEvents::Moment::FieldClearing);
    PlayerLogic* hero = hero_object() ? hero_object()->get_component<PlayerLogic>() : nullptr;
    if (eng::GameObject* h = hero_object())
        if (PlayerMovement* m = h->get_component<PlayerMovement>()) m->StopGameover();
    if (hero)
        for (WeaponController* w : hero->all_weapons()) w->set_enabled(false);

    // 4. Projectiles go, those that are enemies themselves excepted.
    for (auto& ref : projectiles) {
        eng::GameObject* go = ref.get();
        if (!go || go->get_component<EnemyLogic>()) continue;
        if (ProjectileBehaviour* p = go->get_component<ProjectileBehaviour>()) p->DestroyFromGameover(true);
    }

    // 5. Every live enemy dies, with its drops.
    for (auto& ref : enemies_list) {
        eng::GameObject* go = ref.get();
        EnemyLogic* e = go ? go->get_component<EnemyLogic>() : nullptr;
        if (!e || !e->is_alive()) continue;
        // One enemy that throws must not end the coroutine, or the summary would never open. It
        // stays in the list, where the frame limit covers it.
        try {
            e->die({0.0f, 0.0f}, 0);
        } catch (const std::exception& ex) {
            eng::log_error(std::string("An enemy failed to die at the victory: ") + ex.what());
        }
    }

    // 6. Wait for them to go, at most GameoverEnemyWaitFrames frames.
    int counter = 0;
    while (!enemies_list.empty() && counter < GameLogic::GameoverEnemyWaitFrames) {
        std::erase_if(enemies_list, [](const eng::Ref<eng::GameObject>& r) {
            eng::GameObject* go = r.get();
            return !go || go->destroy_pending() || !go->active_in_hierarchy();
        });
        // The frame is awaited even when the pruning has just emptied the list, so the gold is
        // gathered a frame later at the earliest.
        ++counter;
        co_await eng::NextFrame{};
    }
    enemies_list.clear();

    // 7. The announcement.
    auto shout = NotificationManager::ShowNotification(NotificationManager::Notification::Type::ShoutFinal, "SURVIVED!",
                                                       9999.0f);

    // 8-9. The gold on the ground flies home; the counter shows the run's gold.
    if (eng::GameObject* h = hero_object()) gather_gold_for_gameover(g, *h);
    while (!g.gameover_gold_list.empty()) {
        drop_gone_coins(g.gameover_gold_list);
        // Raised after the pruning and also in the pass that empties the list, so listeners get a
        // final update.
        VictoryEvents::Reached(VictoryEvents::Moment::GoldCounting);
        co_await eng::NextFrame{};
    }

    // 10-11. Five game seconds from the start, then three more.
    while (GameLogic::run.secondi_passati - start_seconds < GameLogic::GameoverFirstWaitSeconds) co_await eng::NextFrame{};
    // The second wait starts when the first has ended. With waits of 5 and 3 and a start at 100,
    // gold home by 102 gives 105 and 108, while gold home at 109 passes the first wait at once and
    // ends at 112.
    start_seconds = GameLogic::run.secondi_passati;
    while (GameLogic::run.secondi_passati - start_seconds < GameLogic::GameoverSecondWaitSeconds) co_await eng::NextFrame{};

    // 12-13. The announcement closes; one more second of unscaled steps.
    if (shout) shout->Close();
    float waitseconds = 1.0f;
    while (waitseconds > 0.0f) {
        // One fixed step length is taken off per rendered frame, independent of the game clock: a
        // step of 0.02 makes this about 50 frames.
        waitseconds -= GameLogic::process.GamePlayFixedDeltaTimeUnscaled;
        co_await eng::NextFrame{};
    }

    // 14. The summary, as a win.
    VictoryEvents::Reached(VictoryEvents::Moment::Summary);
}

}  // namespace vexlo
