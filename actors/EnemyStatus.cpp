#include "actors/EnemyStatus.h"

#include <algorithm>

#include "actors/EnemyLogic.h"
#include "actors/WeaponController.h"
#include "control/GameLogic.h"
#include "engine/core/Engine.h"
#include "engine/render/SpriteRenderer.h"

namespace vexlo {

using eng::Color;

void EnemyStatus::StopMovement(EnemyLogic& e, float duration, std::optional<Color> color, bool freeze) {
    e.stopMovement = true;
    e.stopMovement_timer = std::max(e.stopMovement_timer, duration);
    changeColor(e, color);
    if (freeze) {
        e.stopMovementFrozen = true;
        if (SpriteAnimator* a = e.animator_.get()) a->paused = true;
        for (WeaponController* w : all_weapons(e)) w->StopMovement(e.stopMovement_timer);
    }
}

std::vector<WeaponController*> EnemyStatus::all_weapons(const EnemyLogic& e) {
    std::vector<WeaponController*> out;
    const eng::Transform& t = e.transform();
    for (size_t i = 0; i < t.child_count(); ++i) {
        eng::GameObject& child = t.child_object(i);
        if (child.destroy_pending()) continue;
        if (auto* w = child.get_component<WeaponController>()) out.push_back(w);
    }
    return out;
}

void EnemyStatus::stopMovement_end(EnemyLogic& e) {
    e.stopMovement = false;
    if (e.stopMovementFrozen) {
        e.stopMovementFrozen = false;
        if (SpriteAnimator* a = e.animator_.get()) a->paused = false;
    }
    e.stopMovement_override_color.reset();
    restoreColor(e);
}

void EnemyStatus::changeColor(EnemyLogic& e, std::optional<Color> c) {
    if (!c) return;
    e.stopMovement_override_color = c;
    e.paint(*c);
}

void EnemyStatus::restoreColor(EnemyLogic& e) { e.paint(e.stopMovement_override_color ? *e.stopMovement_override_color : e.defaultColor); }

void EnemyStatus::deactivateFear(EnemyLogic& e) {
    if (!e.fearActive) return;
    e.fearActive = false;
    e.timerSetOriginaDir = -1.0f;
    e.stopMovement_override_color = Color::white();
    e.paint(Color::white());
    e.end_flock_fear();
}

eng::Routine EnemyStatus::weapon_pause_routine(EnemyLogic& e, std::vector<int> types, float time) {
    for (;;) {
        const float step = GameLogic::process.GamePlayFixedDeltaTime;
        if (time > 0.0f) {
            if (!e.pause_all_weapons) co_return;
            time -= step;
            float sum = 0.0f;
            for (auto& [type, left] : *e.pause_all_weapons) {
                if (std::find(types.begin(), types.end(), type) != types.end() && left > 0.0f) left -= step;
                sum += left;
            }
            if (sum >= step) {
                e.some_weapons_paused = true;
                co_await eng::NextFrame{};
                continue;
            }
            e.pause_all_weapons.reset();
            e.some_weapons_paused = false;
            co_return;
        }
        float sum = 0.0f;
        if (e.pause_all_weapons)
            for (auto& [type, left] : *e.pause_all_weapons) sum += left;
        if (sum >= step) co_return;
        e.pause_all_weapons.reset();
        e.some_weapons_paused = false;
        co_return;
    }
}

void EnemyStatus::PauseWeapons(EnemyLogic& e, int mask, float time) {
    static const int kTypes[] = {0, 1, 2, 4, 8, 16, 31};
    std::vector<int> chosen;
    for (int v : kTypes)
        if ((v & ~mask) == 0) chosen.push_back(v);
    if (!e.pause_all_weapons) e.pause_all_weapons.emplace();
    for (int v : chosen) {
        auto it = e.pause_all_weapons->find(v);
        if (it == e.pause_all_weapons->end()) (*e.pause_all_weapons)[v] = time;
        else it->second = std::max(it->second, time);
    }
    e.some_weapons_paused = true;
    e.start_routine(weapon_pause_routine(e, std::move(chosen), time));
}

}  // namespace vexlo
