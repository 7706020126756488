/*
 * Drives the hero from the player's input: each unpaused fixed step turns the stick vector into a
 * facing, an animation and a move of the body. The step also writes the hero's aim point and
 * predicted heading into PlayerLogic, which supplies the speed. Input actions are created in
 * awake, follow the component's enabled state and also raise the menu keys. Scripts can take over
 * by setting movement_controlled_by_animation and supplying control_direction themselves.
 */
#include "actors/PlayerMovement.h"

#include <algorithm>
#include <cmath>

#include "actors/PlayerLogic.h"
#include "control/GameLogic.h"
#include "engine/core/GameObject.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/render/SpriteRenderer.h"
#include "foundations/GameOptions.h"
#include "presentation/SpriteAnimator.h"

namespace vexlo {

VEXLO_REGISTER_COMPONENT(PlayerMovement);

using eng::Vec2;

void PlayerMovement::describe(eng::Fields<PlayerMovement>& f) {
    f.add("movement_controlled_by_animation", &PlayerMovement::movement_controlled_by_animation)
        .add("control_direction", &PlayerMovement::control_direction)
        .add("control_direction_non_empty", &PlayerMovement::control_direction_non_empty)
        .add("last_dir2468", &PlayerMovement::last_dir2468);
}

// Copies only the four described fields. Actions, subscriptions and found parts are left out,
// since the callbacks capture the source's this and the parts belong to its object.
PlayerMovement::PlayerMovement(const PlayerMovement& o)
    : ComponentOf(o),
      movement_controlled_by_animation(o.movement_controlled_by_animation),
      control_direction(o.control_direction),
      control_direction_non_empty(o.control_direction_non_empty),
      last_dir2468(o.last_dir2468) {}

Vec2 PlayerMovement::dir_vector() const {
    const float m = control_direction_non_empty.magnitude();
    return m < 0.00001f ? Vec2{} : control_direction_non_empty * (1.0f / m);
}

// Caps the length at 1 but keeps a partial tilt: (3, 4) becomes (0.6, 0.8), while (0.3, 0.4) stays
// as it is and walks at half speed.
Vec2 PlayerMovement::ControlDirection(Vec2 v) {
    const float m = v.magnitude();
    return m <= 0.00001f ? Vec2{} : v * (std::min(m, 1.0f) / m);
}

int PlayerMovement::Direction2468(Vec2 d, int current) {
    if (d.x == 0.0f && d.y == 0.0f) return current;
    const float delta = std::fabs(d.x) - std::fabs(d.y);
    // Near a diagonal the current facing is kept while it still fits, so small stick noise doesn't
    // flip the sprite. (0.70, 0.72) keeps 6 if already facing 6; coming from 4 it falls through to
    // 8.
    if (std::fabs(delta) < 0.05f) {
        if ((current == 2 && d.y <= 0.0f) || (current == 4 && d.x <= 0.0f) || (current == 6 && d.x >= 0.0f) ||
            (current == 8 && d.y >= 0.0f))
            return current;
    } else if (delta > 0.0f) {
        return d.x > 0.0f ? 6 : 4;
    }
    return d.y > 0.0f ? 8 : 2;
}

bool PlayerMovement::menu_actions_allowed() const {
    const PlayerLogic* p = player_.get();
    return GameLogic::process.DebugMode && !(p && p->ForgeMode());
}

void PlayerMovement::awake() {
    actions_ = std::make_unique<PlayerActions>();
    if (!GameOptions::json_string.empty()) actions_->asset().load_binding_overrides_from_json(GameOptions::json_string);
    auto on = [this](eng::InputAction& a, std::function<void()> fn) {
        subscriptions_.emplace_back(&a, a.performed().subscribe([fn](const eng::InputAction::CallbackContext&) { fn(); }));
    };
    on(actions_->Gameplay().Pause(), [this] {
        const PlayerLogic* p = player_.get();
        if (!(p && p->ForgeMode())) MenuKeyPressed(MenuKey::Back);
    });
    on(actions_->Gameplay().Cheats(), [this] {
        if (menu_actions_allowed()) MenuKeyPressed(MenuKey::Cheats);
    });
    on(actions_->Gameplay().Performance(), [this] {
        if (menu_actions_allowed()) MenuKeyPressed(MenuKey::Performance);
    });
}

void PlayerMovement::find_parts() {
    // Looked up once, from start or from the first step, whichever comes first; parts added later
    // are not noticed.
    if (parts_found_) return;
    parts_found_ = true;
    body_ = game_object().get_component<eng::Rigidbody2D>();
    player_ = game_object().get_component<PlayerLogic>();
    if (auto* a = game_object().get_component<SpriteAnimator>()) {
        auto* sr = game_object().get_component<eng::SpriteRenderer>();
        if (!a->initialized() && sr) a->Setup(sr);
        if (a->initialized()) animator_ = a;
    }
    last_position = body_.get() ? body_->position() : transform().position();
}

void PlayerMovement::start() { find_parts(); }

void PlayerMovement::on_enable() {
    if (actions_) actions_->Gameplay().Enable();
}

void PlayerMovement::on_disable() {
    if (actions_) actions_->Gameplay().Disable();
}

void PlayerMovement::on_destroy() {
    // Must run before the actions are reset, because the stored pointers lead into them.
    for (auto& [a, t] : subscriptions_) a->performed().unsubscribe(t);
    subscriptions_.clear();
    actions_.reset();
}

void PlayerMovement::fixed_update() {
    if (GameLogic::run.Paused) return;
    MovementStep();
}

void PlayerMovement::update() {
    if (!actions_ || !menu_actions_allowed()) return;
    if (actions_->Gameplay().LT().is_pressed() && actions_->Gameplay().RT().was_released_this_frame())
        MenuKeyPressed(MenuKey::Benchmark);
}

void PlayerMovement::MovementStep() {
    find_parts();
    if (!movement_controlled_by_animation && actions_) {
        control_direction = ControlDirection(actions_->Gameplay().Movement().read_value<Vec2>());
    }
    eng::Rigidbody2D* body = body_.get();
    // The object's position: the body follows it after each step, and a teleport of
    // the object between steps (a scripted action, a resumed run) holds.
    const Vec2 pos = transform().position();
    PlayerLogic* p = player_.get();
    // A speed of 0 or below (or not a number) walks and predicts nothing.
    float speed = p ? p->movement_speed_c : 0.0f;
    // The negated comparison also catches NaN, which fails every ordering test.
    if (!(speed > 0.0f) || !std::isfinite(speed)) speed = 0.0f;
    if (p) p->target_position = pos;
    // Share of a full step really covered since the last one, assuming 60 steps a second. At speed
    // 10 a full step is about 0.167 units, so 0.083 gives 0.5 and a blocked hero gives 0. The
    // clamp absorbs teleports.
    prediction_multiplier =
        speed > 0.0f ? std::clamp(Vec2::distance(last_position, pos) / (speed / 60.0f), 0.0f, 1.0f) : 0.0f;
    // Tilts of 0.1 or less leave the facing alone and predict nothing, yet still move the body
    // below.
    if (control_direction.magnitude() > 0.1f) {
        control_direction_non_empty = control_direction;
        if (p) p->prediction_effect = control_direction * (speed * prediction_multiplier);
    } else if (p) {
        p->prediction_effect = {};
    }
    last_dir2468 = direction2468();
    if (SpriteAnimator* a = animator_.get()) {
        a->set_direction(last_dir2468);
        const char* want = moving() ? "Move" : "Idle";
        // Played only on a change, so a running clip isn't restarted every step.
        if (a->current_animation_key != want && a->has_animation(want)) a->play(want, true, nullptr);
    }
    last_position = pos;
    if (!body) {
        transform().set_position(pos + control_direction * (speed * GameLogic::process.GamePlayFixedDeltaTime));
    } else if (body->body_type() == eng::BodyType::Dynamic) {
        const Vec2 wanted = control_direction * (speed * GameLogic::dynamicSpeedModifier);
        // Mass times the velocity difference replaces the current velocity, pushes included,
        // instead of adding to it.
        body->add_impulse((wanted - body->velocity()) * body->mass());
    } else {
        body->move_position(pos + control_direction * (speed * GameLogic::process.GamePlayFixedDeltaTime));
    }
}

void PlayerMovement::StopGameover() {
    if (eng::Rigidbody2D* b = body_.get()) b->set_velocity({});
    // Set before the steps, which would otherwise overwrite the direction with input. The first
    // step turns the hero downwards, the second brings him to rest with that facing kept.
    movement_controlled_by_animation = true;
    control_direction = {0.0f, -1.0f};
    MovementStep();
    control_direction = {};
    MovementStep();
    set_enabled(false);
}

}  // namespace vexlo
