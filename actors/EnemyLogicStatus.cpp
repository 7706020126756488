#include "actors/EnemyLogic.h"

#include <algorithm>

#include "actors/WeaponController.h"
#include "control/GameLogic.h"
#include "engine/core/Engine.h"
#include "engine/render/SpriteRenderer.h"

namespace vexlo {

using eng::Color;

// ---- Halts, colours, fear ----------------------------------------------------------

void EnemyLogic::StopMovement(float duration, std::optional<Color> color, bool freeze) {
    stopMovement = true;
    stopMovement_timer = std::max(stopMovement_timer, duration);
    changeColor(color);
    if (freeze) {
        stopMovementFrozen = true;
        if (SpriteAnimator* a = animator_.get()) a->paused = true;
        for (WeaponController* w : all_weapons()) w->StopMovement(stopMovement_timer);
    }
}

std::vector<WeaponController*> EnemyLogic::all_weapons() const {
    std::vector<WeaponController*> out;
    const eng::Transform& t = transform();
    for (size_t i = 0; i < t.child_count(); ++i) {
        eng::GameObject& child = t.child_object(i);
        if (child.destroy_pending()) continue;
        if (auto* w = child.get_component<WeaponController>()) out.push_back(w);
    }
    return out;
}

void EnemyLogic::stopMovement_end() {
    stopMovement = false;
    if (stopMovementFrozen) {
        stopMovementFrozen = false;
        if (SpriteAnimator* a = animator_.get()) a->paused = false;
    }
    stopMovement_override_color.reset();
    restoreColor();
}

void EnemyLogic::changeColor(std::optional<Color> c) {
    if (!c) return;
    stopMovement_override_color = c;
    paint(*c);
}

void EnemyLogic::restoreColor() { paint(stopMovement_override_color ? *stopMovement_override_color : defaultColor); }

void EnemyLogic::deactivateFear() {
    if (!fearActive) return;
    fearActive = false;
    timerSetOriginaDir = -1.0f;
    stopMovement_override_color = Color::white();
    paint(Color::white());
    end_flock_fear();
}

eng::Routine EnemyLogic::weapon_pause_routine(std::vector<int> types, float time) {
    for (;;) {
        const float step = GameLogic::process.GamePlayFixedDeltaTime;
        if (time > 0.0f) {
            if (!pause_all_weapons) co_return;
            time -= step;
            float sum = 0.0f;
            for (auto& [type, left] : *pause_all_weapons) {
                if (std::find(types.begin(), types.end(), type) != types.end() && left > 0.0f) left -= step;
                sum += left;
            }
            if (sum >= step) {
                some_weapons_paused = true;
                co_await eng::NextFrame{};
                continue;
            }
            pause_all_weapons.reset();
            some_weapons_paused = false;
            co_return;
        }
        float sum = 0.0f;
        if (pause_all_weapons)
            for (auto& [type, left] : *pause_all_weapons) sum += left;
        if (sum >= step) co_return;
        pause_all_weapons.reset();
        some_weapons_paused = false;
        co_return;
    }
}

void EnemyLogic::PauseWeapons(int mask, float time) {
    static const int kTypes[] = {0, 1, 2, 4, 8, 16, 31};
    std::vector<int> chosen;
    for (int v : kTypes)
        if ((v & ~mask) == 0) chosen.push_back(v);
    if (!pause_all_weapons) pause_all_weapons.emplace();
    for (int v : chosen) {
        auto it = pause_all_weapons->find(v);
        if (it == pause_all_weapons->end()) (*pause_all_weapons)[v] = time;
        else it->second = std::max(it->second, time);
    }
    some_weapons_paused = true;
    start_routine(weapon_pause_routine(std::move(chosen), time));
}

}  // namespace vexlo
