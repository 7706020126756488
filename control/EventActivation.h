#pragma once
// An event zone of a level: when the hero (or an enemy) touches it or stays in it, or
// once it has been on screen for a while, it spawns its event template and/or starts
// its enemy wave at its position. Counted in the frame's game time.
#include <cstdint>
#include <memory>
#include <vector>

#include "control/EnemySpawnWave.h"
#include "engine/core/GameObject.h"
#include "engine/core/Registry.h"

namespace vexlo {

class EventActivation : public eng::ComponentOf<EventActivation> {
public:
    static constexpr const char* TypeName = "EventActivation";
    static void describe(eng::Fields<EventActivation>& f);

    enum class Mode : int32_t {
        OnTouch = 0,
        OnStayXSeconds = 1,
        AfterXSecondsFromTouch = 2,
        OnEnemyTouch = 3,
        AfterXSecondsFromEnemyTouch = 4,
        OnVisibleXSeconds = 5,
    };

    bool singleActivation = true;
    Mode activationMode = Mode::OnTouch;
    float X = 0.0f;
    eng::Ref<eng::GameObject> eventPrefabToSpawn;
    // Shared with the waves it starts, which outlive a zone that removes itself.
    std::shared_ptr<const EnemySpawnWave> triggeredSpawnWave;
    float repeatCooldown = 0.0f;
    bool stay_triggered = false;

    // Run time.
    float TimeToActivation = 0.0f;
    float repeatCooldownCurrent = 0.0f;
    bool Triggering = false;
    std::vector<eng::Ref<eng::GameObject>> triggeringObjects;
    bool Triggered = false;

    bool forEnemy() const { return activationMode == Mode::OnEnemyTouch || activationMode == Mode::AfterXSecondsFromEnemyTouch; }

    // One frame of the countdown, dt in game seconds (the frame's scaled time).
    void countdown(float dt);
    void Activate();

    void update() override;
    void on_trigger_enter(eng::Collider2D& other) override;
    void on_trigger_exit(eng::Collider2D& other) override;
    void on_became_visible() override;
    void on_became_invisible() override;
    void on_destroy() override;
};

}  // namespace vexlo
