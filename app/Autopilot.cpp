#include "app/Autopilot.h"

#include <algorithm>

#include "actors/CollectibleLogic.h"
#include "actors/EnemyLogic.h"
#include "actors/PlayerLogic.h"
#include "control/DropRegistry.h"
#include "control/GameLogic.h"
#include "control/LevelSettings.h"
#include "engine/core/Engine.h"
#include "engine/core/Scene.h"
#include "engine/ui/Button.h"
#include "foundations/DropSet.h"
#include "interface/LevelupScreen.h"
#include "interface/PreGameOverScreen.h"

namespace vexlo {

namespace {

// Enemies nearer than this push the hero away (squared distance).
constexpr float kFleeRange2 = 64.0f;
// How hard a chest, or an enemy carrying one, pulls beside the push of the crowd.
constexpr float kChestPull = 0.6f;
// An enemy carrying a chest is hunted from this far, inside its weapons' reach but off
// its bite: nearer, it pushes as hard as the pull; farther, it pulls.
constexpr float kHuntNear = 3.0f, kHuntFar = 5.0f;

}  // namespace

const eng::GameObject* Autopilot::nearest_chest(const LevelSettings& level, eng::Vec2 at) {
    const eng::GameObject* best = nullptr;
    float best2 = 0.0f;
    for (const auto& ref : level.drops.drop_other_objects) {
        const CollectibleLogic* c = ref.get();
        if (!DropRegistry::live(c) || !c->arrow.get() || c->moving) continue;
        const float d2 = (c->Component::transform().position() - at).sqr_magnitude();
        if (!best || d2 < best2) best = &c->game_object(), best2 = d2;
    }
    return best;
}

bool Autopilot::only_chests(const DropSet& set) {
    if (set.drops.empty()) return false;
    return std::all_of(set.drops.begin(), set.drops.end(), [](const DropData& d) {
        eng::GameObject* tpl = d.Prefab();
        const CollectibleLogic* c = tpl ? tpl->get_component<CollectibleLogic>() : nullptr;
        return c && c->immediateEffect.type == PowerUpData::Type::WeaponChest;
    });
}

bool Autopilot::carries_chest(const EnemyLogic& enemy) const {
    if (!enemy.dropset || enemy.drop_chance < 100.0f) return false;
    const DropSet* set = enemy.dropset.get();
    auto it = chest_sets_.find(set);
    if (it == chest_sets_.end() || it->second.set.expired())
        it = chest_sets_.insert_or_assign(set, ChestSet{enemy.dropset, only_chests(*set)}).first;
    return it->second.only_chests;
}

// Away from the enemies near the hero, each weighed by how close it is; toward the
// nearest chest as a player follows its arrow, and toward the nearest enemy carrying one
// (a player hunts it: its wave says so), kept in reach but off its bite; with a pull
// back toward the middle of the level.
eng::Vec2 Autopilot::stick() const {
    LevelSettings* level = LevelSettings::Instance.get();
    eng::GameObject* hero = GameLogic::run.Player.get();
    if (!level || !hero) return {};
    const eng::Vec2 at = hero->transform().position();
    eng::Vec2 away{};
    const EnemyLogic* prey = nullptr;
    float prey2 = 0.0f;
    for (EnemyLogic* e : level->registry.all_enemies.live()) {
        if (!e->is_alive()) continue;
        const eng::Vec2 d = at - e->Component::transform().position();
        const float dist2 = d.x * d.x + d.y * d.y;
        if (carries_chest(*e)) {
            if (!prey || dist2 < prey2) prey = e, prey2 = dist2;
            continue;
        }
        if (dist2 > kFleeRange2 || dist2 < 1e-6f) continue;
        away += d * (1.0f / dist2);
    }
    const float bx = static_cast<float>(level->PlayerOutOfBoundsX) * 0.6f;
    const float by = static_cast<float>(level->PlayerOutOfBoundsY) * 0.6f;
    if (bx > 0 && by > 0) away += eng::Vec2{-at.x / bx, -at.y / by} * 0.15f;
    auto pull_to = [&](eng::Vec2 target) {
        const eng::Vec2 to = target - at;
        const float d = to.magnitude();
        if (d > 1e-3f) away += to * (kChestPull / d);
    };
    if (const eng::GameObject* chest = nearest_chest(*level, at)) {
        pull_to(chest->transform().position());
    } else if (prey) {
        const eng::Vec2 to = prey->Component::transform().position() - at;
        const float d = to.magnitude();
        if (d > kHuntFar) away += to * (kChestPull / d);
        else if (d < kHuntNear && d > 1e-3f) away -= to * (kChestPull / d);
    }
    const float m = away.magnitude();
    return m > 1e-4f ? away * (1.0f / m) : eng::Vec2{};
}

int Autopilot::card(const LevelupScreen& s) const {
    LevelSettings* level = LevelSettings::Instance.get();
    PlayerLogic* hero = level ? level->hero() : nullptr;
    if (!s.is_weapon_levelup || !hero || hero->all_weapons().size() >= 3) return 0;
    for (size_t i = 0; i < s.premi_visualizzati.size() && i < s.choice_buttons.size(); ++i)
        if (s.premi_visualizzati[i].is_weapon() && s.premi_visualizzati[i].is_new()) return static_cast<int>(i);
    return 0;
}

void Autopilot::continue_after_death(eng::Engine& engine) const {
    auto* panel = engine.scenes().find_object_of_type<PreGameOverScreen>(false);
    if (panel && !panel->Transitioning()) panel->ContinueClicked();
}

LevelupScreen* Autopilot::open_offer(eng::Engine& engine) {
    LevelSettings* level = LevelSettings::Instance.get();
    const bool stale = screens_of_.get() != level ||
                       std::any_of(screens_.begin(), screens_.end(), [](const auto& r) { return !r.get(); });
    // A level whose screens are not made yet is searched again a second later.
    if (stale || (screens_.empty() && engine.frame_count() >= searched_at_ + 60)) {
        screens_of_ = eng::Ref<LevelSettings>(level);
        searched_at_ = engine.frame_count();
        screens_.clear();
        for (LevelupScreen* s : engine.scenes().find_objects_of_type<LevelupScreen>(true)) screens_.emplace_back(s);
    }
    for (const auto& r : screens_) {
        LevelupScreen* s = r.get();
        if (!s || !s->offer_open() || s->choice_buttons.empty() || !s->choice_buttons[0]) continue;
        auto* b = s->choice_buttons[0]->get_component<eng::ui::Button>();
        if (b && b->enabled()) return s;
    }
    return nullptr;
}

}  // namespace vexlo
