#pragma once
// Walks the hero: reads the "Movement" action (or a direction set by a script) each
// fixed step, drives the hero's body at its current speed, keeps the facing code
// (2 down, 4 left, 6 right, 8 up) and publishes where the hero is heading.
#include <functional>
#include <memory>
#include <vector>

#include "engine/core/Event.h"
#include "engine/core/Registry.h"
#include "input/PlayerActions.h"

namespace eng {
class Rigidbody2D;
class SpriteRenderer;
}  // namespace eng

namespace vexlo {

class PlayerLogic;
class SpriteAnimator;

class PlayerMovement : public eng::ComponentOf<PlayerMovement> {
public:
    static constexpr const char* TypeName = "PlayerMovement";
    static void describe(eng::Fields<PlayerMovement>& f);

    PlayerMovement() = default;
    // A copy takes the settings only.
    PlayerMovement(const PlayerMovement& o);

    bool movement_controlled_by_animation = false;
    eng::Vec2 control_direction{};
    eng::Vec2 control_direction_non_empty{0.0f, -1.0f};
    int last_dir2468 = 2;
    eng::Vec2 last_position{};
    float prediction_multiplier = 0.0f;

    bool moving() const { return control_direction.x != 0.0f || control_direction.y != 0.0f; }
    eng::Vec2 movedir() const { return control_direction; }
    eng::Vec2 dir_vector() const;
    int direction2468() const { return Direction2468(control_direction, last_dir2468); }
    // The wanted direction for a movement reading: cut to length 1, zero when tiny.
    static eng::Vec2 ControlDirection(eng::Vec2 v);
    // The facing for direction d from the current code, with hysteresis near diagonals.
    static int Direction2468(eng::Vec2 d, int current);

    // The hero's menu keys, answered by the in-run interface: back (the pause key),
    // and in debug mode the cheat and performance screens and the benchmark overlay
    // (LT held while RT is let go). None in the forge.
    enum class MenuKey { Back, Cheats, Performance, Benchmark };
    static inline eng::Event<MenuKey> MenuKeyPressed;

    PlayerActions* actions() const { return actions_.get(); }
    // One movement step (the fixed step runs it while the game is not paused).
    void MovementStep();
    // End of the run: face down, stand still, stop.
    void StopGameover();

    void awake() override;
    void start() override;
    void on_enable() override;
    void on_disable() override;
    void on_destroy() override;
    void fixed_update() override;
    void update() override;

private:
    void find_parts();
    bool menu_actions_allowed() const;
    std::unique_ptr<PlayerActions> actions_;
    std::vector<std::pair<eng::InputAction*, eng::Event<>::Token>> subscriptions_;
    eng::Ref<eng::Rigidbody2D> body_;
    eng::Ref<PlayerLogic> player_;
    eng::Ref<SpriteAnimator> animator_;
    bool parts_found_ = false;
};

}  // namespace vexlo
