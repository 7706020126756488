#pragma once
// Deferred creations: objects made from a template at the end of the fixed step that
// asked for them (an enemy through the level's factory, anything else from its pool
// or as a copy), placed, scaled and turned by the job, its weapons handed the data
// of the weapon that made them, and then the job's own action.
#include <cstddef>
#include <deque>
#include <functional>
#include <memory>
#include <string>

#include "engine/core/GameObject.h"

namespace vexlo {

class WeaponStats;

struct Vec3 {
    float x = 0, y = 0, z = 0;
};

class InstanceJobQueue {
public:
    struct Job {
        eng::Ref<eng::GameObject> prefabReference;
        Vec3 position;
        Vec3 rotation;  // Euler angles in degrees
        std::function<void(eng::GameObject*)> action;
        // Handed down to the new object's weapons.
        std::shared_ptr<WeaponStats> mainWeaponData;
        std::string dinamicPoolName;
        Vec3 scale{1, 1, 1};
    };

    // Queues a job; the reference lasts until the queue runs.
    Job& push(Job job);
    // Runs the queued jobs in order, also those they queue.
    void RunAll();
    // Makes one job's object; a job whose template is gone is skipped with a warning.
    static void Run(Job& job);

    size_t size() const { return jobs_.size(); }
    bool empty() const { return jobs_.empty(); }
    void clear() { jobs_.clear(); }
    Job& front() { return jobs_.front(); }

private:
    std::deque<Job> jobs_;
};

}  // namespace vexlo
