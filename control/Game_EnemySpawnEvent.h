#pragma once
// The running form of one spawn event: its design record, the live enemies it
// placed, and where its last shape was centred.
#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "control/EnemySpawnEvent.h"
#include "control/ObjectSet.h"
#include "engine/core/Event.h"
#include "engine/core/GameObject.h"
#include "engine/core/Math.h"

namespace vexlo {

class Game_EnemySpawnEvent {
public:
    Game_EnemySpawnEvent(const EnemySpawnEvent* data, std::array<int32_t, 2> address);

    std::array<int32_t, 2> address{};  // (wave index, position in the wave)
    bool ignore_enemy_cap = false;     // the template's enemy is a boss
    bool started = false;
    const EnemySpawnEvent* data = nullptr;
    // Keeps `data` alive when its wave record is not the level's (an event zone's).
    std::shared_ptr<const void> owned_record;
    ObjectSet<eng::GameObject> Enemies;
    eng::Vec2 centerSpawnPosition{};
    bool elapsed = false;
    bool block_placed = false;  // a SpawnBlock event places its batch once

    // Start raises Running(true), Finish Running(false): the object pool keeps the
    // queues of the event's enemy's death particles while it runs.
    void Start();
    void Finish();
    static inline eng::Event<const Game_EnemySpawnEvent&, bool> Running;
    // The templates of the particle bursts its enemy leaves at death.
    std::vector<const eng::GameObject*> death_bursts() const;
    // A FlockFollow flock turns toward the hero (members leave on the level's
    // enemy events).
    void Update();
};

}  // namespace vexlo
