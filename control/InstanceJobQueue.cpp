/*
 * Makes queued objects from their templates, one job at a time. RunAll empties the queue through
 * Run, which picks the level's enemy factory, a pool or a plain copy, then applies the job's
 * placement, weapon data and action in that order. The action runs only when an object was made.
 */
#include "control/InstanceJobQueue.h"

#include <cmath>

#include "actors/EnemyLogic.h"
#include "actors/WeaponController.h"
#include "control/LevelSettings.h"
#include "engine/core/Log.h"
#include "engine/core/Templates.h"
#include "engine/render/SpriteRenderer.h"
#include "control/GameObjectPool.h"
#include "foundations/PerformanceOptions.h"

namespace vexlo {

namespace {
// White within a squared distance of 1e-10.
bool is_white(const eng::Color& c) {
    const float d = (c.r - 1) * (c.r - 1) + (c.g - 1) * (c.g - 1) + (c.b - 1) * (c.b - 1) + (c.a - 1) * (c.a - 1);
    return d < 1e-10f;
}
}  // namespace

InstanceJobQueue::Job& InstanceJobQueue::push(Job job) {
    jobs_.push_back(std::move(job));
    return jobs_.back();
}

void InstanceJobQueue::RunAll() {
    while (!jobs_.empty()) {
        // The job leaves the queue before it runs, so whatever it queues lands behind the waiting
        // jobs and runs in this same loop. A chain of jobs that keeps queuing others would
        // therefore never let the loop end.
        Job job = std::move(jobs_.front());
        jobs_.pop_front();
        Run(job);
    }
}

void InstanceJobQueue::Run(Job& job) {
    eng::GameObject* prefab = job.prefabReference.get();
    if (!prefab) {
        eng::log_warning("Deferred creation skipped: its template is gone");
        return;
    }
    eng::GameObject* go = nullptr;
    LevelSettings* level = LevelSettings::Instance.get();
    // Without a level, an enemy template takes the other branch and is not registered. The factory
    // branch does not use the job's scale, rotation, z or pool name.
    if (prefab->compare_tag("Enemy") && level) {
        // The level's enemy factory, at position x and y only.
        go = level->generate_enemy(*prefab, eng::Vec2{job.position.x, job.position.y}, nullptr, std::nullopt);
        if (!go) {
            eng::log_warning("Deferred creation: the enemy template " + prefab->name() + " has no EnemyLogic");
            return;
        }
        level->RegisterRuntimeAddedEnemy(go->get_component<EnemyLogic>());
    } else {
        // A keyed pool serves dinamicPoolName when it exists; a copy otherwise.
        GameObjectPool* pool = GameObjectPool::SharedInstance();
        if (!job.dinamicPoolName.empty() && pool && pool->HasPool(job.dinamicPoolName))
            go = pool->GetFromDynamicPool(job.dinamicPoolName, *prefab);
        else
            go = eng::instantiate(*prefab);
        if (auto* sr = go->get_component<eng::SpriteRenderer>()) {
            if (PerformanceOptions::LightingEnabled) {
                // Sprites on the UI layer stay unlit so that the scene's lights do not darken
                // them.
                sr->material = sr->sorting_layer == "UI" ? eng::SpriteMaterial::Unlit : eng::SpriteMaterial::Lit;
            } else {
                // Only white sprites take the level's colour; one that already has a tint keeps
                // it.
                if (level && level->RecolorForLighting && is_white(sr->color)) sr->color = level->performanceModeColor;
                sr->material = eng::SpriteMaterial::Unlit;
            }
        }
        auto& t = go->transform();
        eng::Vec2 s = t.local_scale();
        // Scale, position and z build on what the object already has: a template scale of 2 and a
        // job scale of 1.5 give 3.
        t.set_local_scale({s.x * job.scale.x, s.y * job.scale.y});
        t.set_position(t.position() + eng::Vec2{job.position.x, job.position.y});
        t.set_local_z(t.local_z() + job.position.z);
        float z = std::fmod(t.rotation(), 360.0f);
        // fmod keeps the sign of its input, so a negative angle is brought into 0 to 360 first:
        // -90 becomes 270, and a job turn of 30 then gives 300. The job's x and y angles are not
        // used.
        if (z < 0) z += 360.0f;
        t.set_rotation(z + job.rotation.z);
    }
    if (job.mainWeaponData) {
        for (WeaponController* w : go->get_components<WeaponController>())
            w->setOriginalData(job.mainWeaponData, SubWeaponType::ReplacePrefabOnDestroyWeapon);
        for (WeaponController* w : go->get_components_in_children<WeaponController>(true))
            w->setOriginalData(job.mainWeaponData, SubWeaponType::ReplacePrefabOnDestroyWeapon);
    }
    // Last, so the action finds the object placed and its weapons already holding their data.
    if (job.action) job.action(go);
}

}  // namespace vexlo
