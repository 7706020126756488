/*
 * Turns a spawn event into placed and registered enemies. place_batch settles the number, obtains
 * points from SpawnShapes or from spawnOutsideOfCamera, has generate_enemy build a copy at each
 * point, and then registers the copies and steers them as a group. The registrations feed back
 * into the next batch, whose size depends on the level's enemy count and on the event's own list.
 * Random fractions come from the shared server_random stream, so adding, removing or reordering
 * draws changes the placements that follow.
 */
#include "control/SpawnPlacement.h"

#include <algorithm>
#include <cmath>

#include "actors/EnemyLogic.h"
#include "control/LevelSettings.h"
#include "control/SpawnShapes.h"
#include "engine/core/Templates.h"
#include "engine/render/SpriteRenderer.h"
#include "foundations/Extensions.h"
#include "foundations/NetworkLogic.h"
#include "foundations/PerformanceOptions.h"

namespace vexlo {

using eng::GameObject;
using eng::Vec2;
using CD = EnemySpawnEvent::CommonDirection;

namespace {
// An absent side leaves the other unchanged, and the result is absent only when both are.
std::optional<EnemyChanges> combine(const std::optional<EnemyChanges>& a, const std::optional<EnemyChanges>& b) {
    if (!a) return b;
    if (!b) return a;
    return *a + *b;
}

// A vector of almost no length has no usable direction; zero is returned instead of dividing by
// that length.
Vec2 normalized_or_zero(Vec2 v) { return v.magnitude() > 1e-5f ? v.normalized() : Vec2{}; }

float server_fraction() { return Extensions::Value(NetworkLogic::server_random); }
}  // namespace

std::vector<GameObject*> SpawnPlacement::place_batch(bool ignore_enemy_cap, Vec2 pos, Game_Wave& wave,
                                                     Game_EnemySpawnEvent& event, float respawn_factor,
                                                     float minimum_factor) {
    std::vector<GameObject*> made;
    const EnemySpawnEvent* d = event.data;
    if (!d || !wave.data || !d->enemyPrefab.get()) return made;
    const GameObject& prefab = *d->enemyPrefab;
    const bool is_enemy = prefab.get_component<EnemyLogic>() != nullptr;
    const std::optional<EnemyChanges> changes =
        combine(combine(wave.data->enemy_params_wave_changes, d->enemy_params_event_changes), level_.enemy_params_level_changes);

    int n = static_cast<int>(std::ceil(static_cast<float>(d->spawnCount) * respawn_factor));
    // Example: a spawnCount of 5 with a factor of 1.5 is rounded up to 8; with a cap of 100 and 97
    // enemies registered, 3 remain. Prefabs that are no enemies ignore the cap.
    if (is_enemy && !ignore_enemy_cap) n = std::min(n, level_._enemy_cap - static_cast<int>(level_.registry.enemies_toward_enemy_cap.size()));
    if (n < 1) return made;
    if (d->mode == EnemySpawnEvent::SpawnMode::KeepMinimumAmount) {
        // The batch only fills the gap to the minimum: with a minimum of 10, a factor of 1 and 7
        // enemies in the list, at most 3 are placed. When there is no gap, m is raised to 1, so
        // one is still placed.
        int m = static_cast<int>(std::ceil(static_cast<float>(d->minimumCount) * minimum_factor)) -
                static_cast<int>(event.Enemies.size());
        n = std::min(n, std::max(m, 1));
    }

    using ST = EnemySpawnEvent::ShapeType;
    // These points are world positions, and generate_enemy adds the event's centre to them, so
    // they hold only while that centre is zero.
    if (d->ShapeDistribution == ST::RandomOutsideCamera) {
        for (Vec2 p : spawnOutsideOfCamera(n, event))
            if (GameObject* go = generate_enemy(prefab, p, &event, changes)) made.push_back(go);
    } else {
        // All three fractions are drawn even where a minimum equals its maximum, which keeps the
        // number of draws independent of the event's values.
        const float r1 = server_fraction(), r2 = server_fraction(), r3 = server_fraction();
        const float dist = d->spawnDistanceMinValue + (d->spawnDistanceMaxValue - d->spawnDistanceMinValue) * r1;
        const float a = (d->spawnAngleMinValue + (d->spawnAngleMaxValue - d->spawnAngleMinValue) * r2) * 0.017453292f;
        // Has to be set before any copy is made, because generate_enemy adds it to each point.
        // With a distance range of 4 to 8, r1 = 0.25 and an angle of 90 degrees, the centre lies 5
        // above pos.
        event.centerSpawnPosition = {pos.x + dist * std::cos(a), pos.y + dist * std::sin(a)};
        const float R = d->spawnRadius + (d->spawnRadiusMax - d->spawnRadius) * r3;
        std::vector<Vec2> pts;
        switch (d->ShapeDistribution) {
            case ST::InsideEllipse: pts = SpawnShapes::GeneratePointInsideCircle(n, R, server_fraction); break;
            case ST::OnEllipseBorder: pts = SpawnShapes::GeneratePointOnCircle(n, R); break;
            case ST::InsideRectangle: pts = SpawnShapes::GeneratePointInsideRectangle(n, R, d->ShapeRatio); break;
            case ST::OnRectangleBorder: pts = SpawnShapes::GeneratePointOnRectangle(n, R, d->ShapeRatio); break;
            case ST::Line: pts = SpawnShapes::GeneratePointOnLine(n, R); break;
            case ST::Arrow: pts = SpawnShapes::GeneratePointArrow(n, R); break;
            default: break;
        }
        int count = 0;
        for (Vec2 p : pts) {
            if (count >= std::max(n, 0)) break;
            // The rotation comes before the centre is added, so the shape turns about its own
            // centre and not about the world origin.
            if (d->ShapeRotationDeg != 0.0f) p = p.rotated(d->ShapeRotationDeg);
            ++count;
            if (GameObject* go = generate_enemy(prefab, p, &event, changes)) made.push_back(go);
        }
    }
    // For such prefabs generate_enemy has returned null each time, so the list is empty although
    // the copies are in the scene.
    if (!is_enemy) return made;
    for (GameObject* go : made) {
        event.Enemies.add(go);
        // The cap calculation of later batches reads this registry, and the KeepMinimumAmount
        // calculation reads event.Enemies.
        level_.registry.enemies_toward_enemy_cap.add(go);
        level_.RegisterRuntimeAddedEnemy(go->get_component<EnemyLogic>());
        wave.AllEnemies.add(go);
    }
    if (made.empty()) return made;
    Vec2 c{};
    const float size = static_cast<float>(made.size());
    // The average of the real positions, which can differ from centerSpawnPosition when the points
    // are uneven.
    for (GameObject* go : made) c += go->transform().position() / size;
    switch (d->commonDirection) {
        case CD::FlockCharge:
        case CD::FlockFollow: {
            // Preset to the batch's own centre, so the direction is zero if the call leaves it
            // unchanged.
            Vec2 hero_pos = c;
            LevelSettings::hero_position(hero_pos);
            const Vec2 dir = normalized_or_zero(hero_pos - c);
            for (GameObject* go : made) go->get_component<EnemyLogic>()->SetControlDirection(dir, true);
            break;
        }
        case CD::RadialIn:
            // An enemy exactly on the average position, such as the only one of a batch, gets a
            // zero direction.
            for (GameObject* go : made)
                go->get_component<EnemyLogic>()->SetControlDirection(normalized_or_zero(c - go->transform().position()), true);
            break;
        case CD::RadialOut:
            for (GameObject* go : made)
                go->get_component<EnemyLogic>()->SetControlDirection(normalized_or_zero(go->transform().position() - c), true);
            break;
        default:
            break;
    }
    return made;
}

GameObject* SpawnPlacement::generate_enemy(const GameObject& template_object, Vec2 pos, Game_EnemySpawnEvent* event,
                                           const std::optional<EnemyChanges>& changes) {
    if (event) pos += event->centerSpawnPosition;
    GameObject* go = eng::instantiate(template_object, pos, 0.0f);
    go->transform().set_local_z(0.0f);
    level_.SetupLightInternal(*go, level_.interactablesLightMultiplier);
    EnemyLogic* enemy = go->get_component<EnemyLogic>();
    if (!enemy) return nullptr;  // drops register themselves with the drop registry once it exists
    if (level_.RecolorForLighting) enemy->setDefaultColor(level_.performanceModeColor);
    for (eng::SpriteRenderer* s : go->get_components_in_children<eng::SpriteRenderer>(true)) {
        // With lighting on, sprites on the UI layer stay unlit, so the level's light does not
        // darken them.
        if (PerformanceOptions::LightingEnabled)
            s->material = s->sorting_layer == "UI" ? eng::SpriteMaterial::Unlit : eng::SpriteMaterial::Lit;
        else
            s->material = eng::SpriteMaterial::Unlit;
    }
    // Keep this order: the modifiers are in place when Initialize() runs, and the common direction
    // is set on an initialised enemy.
    enemy->enemyChanges = changes;
    enemy->Initialize();
    if (event && event->data) enemy->SetupCommonDirection(event->data->commonDirection);
    return go;
}

// Picks one of four strips around the camera view for each point, with a chance proportional to
// the strip's weight, and then a random spot in it.
std::vector<Vec2> SpawnPlacement::spawnOutsideOfCamera(int count, const Game_EnemySpawnEvent& event) {
    std::vector<Vec2> out;
    if (count <= 0) return out;
    const eng::Rect view = level_.camera_view();
    const float xmin = view.x, ymin = view.y, xmax = view.x + view.w, ymax = view.y + view.h;
    const float width = view.w, height = view.h;
    float ax = static_cast<float>(level_.x_camera_allowance), ay = static_cast<float>(level_.y_camera_allowance);
    float hc = 1.0f;
    const EnemySpawnEvent* d = event.data;
    const GameObject* prefab = d ? d->enemyPrefab.get() : nullptr;
    if (const EnemyLogic* e = prefab ? prefab->get_component<EnemyLogic>() : nullptr) {
        // Only the first matching feature counts; its two values scale the horizontal and vertical
        // allowance separately.
        for (auto& f : e->features)
            if (f.type == EnemyLogic::EnemyFeature::FeatureType::ExpandedCameraAllowance) {
                ax *= f.value1;
                ay *= f.value2;
                break;
            }
        // For enemies hc becomes the scaled sprite height, or 0 without a renderer; other prefabs
        // keep 1. Only the bottom strip uses it.
        hc = 0.0f;
        if (auto* s = prefab->get_component<eng::SpriteRenderer>()) hc = s->sprite.size().y * prefab->transform().local_scale().y;
    }
    const float depth = (d ? d->SpawnSideDepth : 90.0f) / 100.0f;
    // Example: a 20 by 10 view, allowances of 2 and a depth of 0.9 give 36 for top and bottom and
    // 18 for the sides, 108 in all. A t of 40 is past 36 but below 54, so the right strip is
    // chosen.
    const float top = width * ay * depth, right = height * ax * depth, bottom = top, left = right;
    const float total = top + right + bottom + left;
    for (int i = 0; i < count; ++i) {
        const float t = server_fraction() * total;
        int strip = -1;
        float acc = 0.0f;
        const float weights[4] = {top, right, bottom, left};
        for (int s = 0; s < 4; ++s) {
            acc += weights[s];
            if (t - acc < 0.0f) {
                strip = s;
                break;
            }
        }
        // Happens when all weights are 0, since t is then not below any sum. The placeholder keeps
        // the list at count entries, and no u or v is drawn.
        if (strip < 0) {
            out.push_back({0.0f, 0.0f});
            continue;
        }
        const float u = server_fraction(), v = server_fraction();
        switch (strip) {
            // With ay = 2 and a depth of 0.9, y runs from 1 to 1.8 above the view.
            case 0: out.push_back({xmin + (width + ax) * v, ymax + 1.0f + (depth * ay - 1.0f) * u}); break;
            case 1: out.push_back({xmax + 1.0f + (depth * ax - 1.0f) * u, ymin - ay + (height + ay) * v}); break;
            case 2: {
                // Below the view the gap is at least the sprite's height, so tall sprites start
                // further down.
                const float m = std::max(1.0f, hc);
                out.push_back({xmin - ax + (width + ax) * v, ymin - (m + (depth * ay - m) * u)});
                break;
            }
            default: out.push_back({xmin - (1.0f + (depth * ax - 1.0f) * u), ymin + (height + ay) * v}); break;
        }
    }
    return out;
}

}  // namespace vexlo
