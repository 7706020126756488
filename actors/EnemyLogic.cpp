#include "actors/EnemyLogic.h"

#include <algorithm>
#include <cmath>

#include "actors/Gravity.h"
#include "actors/PlayerLogic.h"
#include "control/GameLogic.h"
#include "control/LevelSettings.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Templates.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/Collision2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/render/Light2D.h"
#include "engine/render/SpriteRenderer.h"
#include "foundations/Extensions.h"
#include "foundations/NetworkLogic.h"
#include "presentation/Camera_Effects.h"
#include "presentation/SpriteAnimator.h"

namespace vexlo {

using eng::Color;
using eng::GameObject;
using eng::Vec2;
using Feature = EnemyLogic::EnemyFeature;
using FT = EnemyLogic::EnemyFeature::FeatureType;

VEXLO_REGISTER_COMPONENT(EnemyLogic);

void EnemyLogic::describe(eng::Fields<EnemyLogic>& f) {
    f.add("unique_id", &EnemyLogic::unique_id)
        .add("baseSpeed", &EnemyLogic::baseSpeed)
        .add("speedVariance", &EnemyLogic::speedVariance)
        .add("damage", &EnemyLogic::damage)
        .add("phisical_armor", &EnemyLogic::phisical_armor)
        .add("max_hp", &EnemyLogic::max_hp)
        .add("drop", &EnemyLogic::drop)
        .add("drop_chance", &EnemyLogic::drop_chance)
        .add("resistanceToKickback", &EnemyLogic::resistanceToKickback)
        .add("isBoss", &EnemyLogic::isBoss)
        .add("suppressBulletTime", &EnemyLogic::suppressBulletTime)
        .add("ignoreDespawn", &EnemyLogic::ignoreDespawn)
        .add("destroyOnDespawn", &EnemyLogic::destroyOnDespawn)
        .add("backOnTargetPositionOnDespawn", &EnemyLogic::backOnTargetPositionOnDespawn)
        .add("PREDICTION_TIME_SECONDS", &EnemyLogic::PREDICTION_TIME_SECONDS)
        .add("_penetrationCost", &EnemyLogic::_penetrationCost)
        .add("resistanceToFreeze", &EnemyLogic::resistanceToFreeze)
        .add("features", &EnemyLogic::features)
        .custom(
            "targetType",
            [](EnemyLogic& e, const nlohmann::json& j) {
                static const char* names[] = {"None", "Player", "GameObject", "RandomDirection"};
                if (j.is_number_integer()) {
                    int v = j.get<int>();
                    if (v < 0 || v > 3) throw eng::DataError("targetType: out of range");
                    e.targetType = static_cast<TargetType>(v);
                    return;
                }
                std::string s = j.get<std::string>();
                for (int i = 0; i < 4; ++i)
                    if (s == names[i]) {
                        e.targetType = static_cast<TargetType>(i);
                        return;
                    }
                throw eng::DataError("targetType: unknown value '" + s + "'");
            },
            [](const EnemyLogic& e) { return nlohmann::json(static_cast<int>(e.targetType)); })
        .add("target_object", &EnemyLogic::target_object)
        .add("target_offset", &EnemyLogic::target_offset)
        .add("damageToDestructable", &EnemyLogic::damageToDestructable);
}

// ---- Random source -------------------------------------------------------------

std::mt19937& EnemyLogic::general_random() {
    static std::mt19937 g{std::random_device{}()};
    return g;
}

float EnemyLogic::random_value() {
    return static_cast<float>(general_random()() >> 8) * (1.0f / 16777215.0f);  // [0, 1]
}

float EnemyLogic::random_range(float lo, float hi) { return lo + (hi - lo) * random_value(); }

// ---- Helpers -------------------------------------------------------------------

namespace {

PlayerLogic* hero() {
    if (GameObject* p = GameLogic::Player.get()) return p->get_component<PlayerLogic>();
    if (LevelSettings* l = LevelSettings::Instance) return l->player.get();
    return nullptr;
}

int hero_level() {
    PlayerLogic* h = hero();
    return h ? h->level : 1;
}

bool only_lights(const GameObject& go) {
    for (auto& c : go.components())
        if (!dynamic_cast<const eng::Light2D*>(c.get())) return false;
    return true;
}

IDamageable* damageable_of(GameObject& go) {
    for (auto& c : go.components())
        if (auto* d = dynamic_cast<IDamageable*>(c.get())) return d;
    return nullptr;
}

}  // namespace

void EnemyLogic::paint(Color c) {
    if (eng::SpriteRenderer* s = sprite_.get()) s->color = c;
}

// ---- Set-up ----------------------------------------------------------------------

void EnemyLogic::awake() {
    body_ = game_object().get_component<eng::Rigidbody2D>();
    sprite_ = game_object().get_component<eng::SpriteRenderer>();
    animator_ = game_object().get_component<SpriteAnimator>();
    for (auto& f : features) {
        if (f.type != FT::DeactivateChildOnStart) continue;
        int r = NetworkLogic::client_random.Next(100);
        if (!(f.value1 > static_cast<float>(r))) continue;
        GameObject* child = f.value3.get();
        if (!child) continue;
        if (child != &game_object() && only_lights(*child)) eng::destroy(child);
        else child->set_active(false);
    }
}

void EnemyLogic::start() { Initialize(); }

void EnemyLogic::Initialize() {
    if (initialized_) return;
    if (LevelSettings* l = LevelSettings::Instance) {
        x_camera_allowance = static_cast<float>(l->x_camera_allowance);
        y_camera_allowance = static_cast<float>(l->y_camera_allowance);
    }
    ApplyEnemyChangesFromLevel();
    start_features();
    _hp = static_cast<float>(max_hp_c);
    UPDATE_INDEX_ENEMY_COUNTER = (UPDATE_INDEX_ENEMY_COUNTER + 1) % 12;
    slow_update_index = UPDATE_INDEX_ENEMY_COUNTER;
    if (isBoss) {
        if (GameObject* bar = game_object().find("HealthBar_Fill"); bar && bar != &game_object()) {
            healthBar_sprite_ = bar->get_component<eng::SpriteRenderer>();
            healthBar_transform_fullscale_ = bar->transform().local_scale().x;
            if (auto* s = healthBar_sprite_.get()) s->color = Color{0, 1, 0, 1};
        }
    }
    if (auto* s = sprite_.get()) defaultColor = s->color;
    if (SpriteAnimator* a = animator_.get()) {
        if (auto* s = sprite_.get()) a->Setup(s);
        a->set_enabled(false);  // runs only while the enemy is in view
    }
    Start_Shadow();
    initialized_ = true;
}

void EnemyLogic::ApplyEnemyChangesFromLevel() {
    max_hp_c = max_hp;
    damage_c = damage;
    movementSpeed_c = baseSpeed + speedVariance * (random_value() - 0.5f) * 2.0f;
    if (enemyChanges) {
        const EnemyChanges& c = *enemyChanges;
        max_hp_c = static_cast<int>(std::trunc(static_cast<float>(max_hp * c.hp_percent) / 100.0f +
                                               static_cast<float>(c.hp_plus)));
        movementSpeed_c = movementSpeed_c * static_cast<float>(c.speed_percent) / 100.0f + static_cast<float>(c.speed_plus);
        damage_c = static_cast<int>(std::trunc(static_cast<float>(damage * c.damage_percent) / 100.0f +
                                               static_cast<float>(c.damage_plus)));
    }
}

void EnemyLogic::start_features() {
    LevelSettings* level = LevelSettings::Instance;
    for (size_t i = 0; i < features.size(); ++i) {
        Feature& f = features[i];
        switch (f.type) {
            case FT::HpXLevel: {
                if (f.value2 == 0.0f) f.value2 = 9999.0f;
                float lv = static_cast<float>(hero_level());
                float m = f.value1 > lv ? f.value1 : (f.value2 < lv ? f.value2 : lv);
                max_hp_c = static_cast<int>(std::nearbyint(static_cast<float>(max_hp_c) * m));
                break;
            }
            case FT::LeaveTrail:
            case FT::Rotation:
                updatable_features.push_back(i);
                break;
            case FT::RotateAsDir: {
                updatable_features.push_back(i);
                GameObject* o = f.value3.get() ? f.value3.get() : &game_object();
                f.temp_value1 = o->transform().rotation();
                break;
            }
            case FT::ExpandedCameraAllowance: {
                float bx = level ? static_cast<float>(level->x_camera_allowance) : x_camera_allowance;
                float by = level ? static_cast<float>(level->y_camera_allowance) : y_camera_allowance;
                x_camera_allowance = f.value1 * bx;
                y_camera_allowance = f.value2 * by;
                break;
            }
            case FT::SharedHp: {
                if (f.temp_value3.get() || !level) break;
                for (EnemyLogic* other : level->registry.all_enemies.live()) {
                    if (other == this) continue;
                    auto it = std::find_if(other->features.begin(), other->features.end(),
                                           [](const Feature& g) { return g.type == FT::SharedHp; });
                    if (it == other->features.end()) continue;
                    f.temp_value3 = &other->game_object();
                    it->temp_value3 = &game_object();
                    break;
                }
                break;
            }
            default:
                break;
        }
    }
}

void EnemyLogic::Start_Shadow() {
    eng::Transform* t = game_object().transform().find("xShadow");
    shadow_ = t ? &t->game_object() : nullptr;
    if (LevelSettings* level = LevelSettings::Instance; level && shadow_.get()) {
        if (level->dropShadowOpacity < 0.2f) {
            eng::destroy(shadow_.get());
            shadow_.reset();
        } else if (auto* s = shadow_->get_component<eng::SpriteRenderer>()) {
            s->color.a = level->dropShadowOpacity;
            s->order_in_layer = 3;
        }
    }
    if (GameObject* s = shadow_.get()) s->set_active(false);
}

void EnemyLogic::Setup(EnemyLogic&) {}

// ---- Per step ----------------------------------------------------------------------

void EnemyLogic::FixedUpdateGamelogic() {
    if (GameLogic::Paused) return;
    if (!alive_) {
        run_dead_features();
        return;
    }
    if (!updatable_features.empty()) update_features();
    if (slow_update_index == GameLogic::slow12_update_index) SlowUpdate();
    if (flash_duration < flash_total_duration) {
        paint(flash_color);
        if (++flash_duration >= flash_total_duration) {
            flash_total_duration = 0;
            restoreColor();
        }
    }
    damage_destructables_tick();
    if (alive_) move_step(GameLogic::GamePlayFixedDeltaTime);
    else run_dead_features();
}

void EnemyLogic::update_features() {
    const float dt = GameLogic::GamePlayFixedDeltaTime;
    for (size_t idx : updatable_features) {
        if (idx >= features.size()) continue;
        Feature& f = features[idx];
        GameObject* o = f.value3.get() ? f.value3.get() : &game_object();
        switch (f.type) {
            case FT::LeaveTrail: {
                f.temp_value1 -= dt;
                if (f.temp_value1 < 0.0f) {
                    f.temp_value1 = f.value1;
                    if (GameObject* t = f.value3.get())
                        LevelSettings::instantiate_with_scatter(*t, transform().position(), f.value2);
                }
                break;
            }
            case FT::RotateAsDir: {
                float z = o->transform().rotation();
                float a = f.temp_value1 + std::atan2(control_direction.y, control_direction.x) * eng::kRad2Deg - z;
                a = std::clamp(a - std::floor(a / 360.0f) * 360.0f, 0.0f, 360.0f);
                if (a > 180.0f) a -= 360.0f;
                if (std::fabs(a) > 1.0f) {
                    float lim = f.value1 * dt;
                    a = std::clamp(a, -lim, lim);
                    o->transform().set_local_rotation(o->transform().local_rotation() + a);
                }
                break;
            }
            case FT::Rotation:
                o->transform().set_local_rotation(o->transform().local_rotation() + f.value1 * dt);
                break;
            default:
                break;
        }
    }
}

void EnemyLogic::SlowUpdate() {
    update_control_to_target();
    frame_displacement = calculateFrameDisplacement();
    update_animation_direction();
    if (!ignoreDespawn && !stopMovement) CheckIfLeftCamera();
}

Vec2 EnemyLogic::calculateFrameDisplacement() {
    return control_direction * movementSpeed_c * GameLogic::GamePlayFixedDeltaTime;
}

void EnemyLogic::move_step(float dt) {
    if (stopMovement) {
        if (stopMovement_timer > 0.0f) stopMovement_timer -= dt;
        else stopMovement_end();
        control_direction = {};
        frame_displacement = {};
    }
    for (size_t i = 0; i < effects.size(); ++i) {
        effects[i].Duration -= dt;
        if (effects[i].Duration <= 0.0f) {
            effects.erase(effects.begin() + static_cast<std::ptrdiff_t>(i));
            --i;
            continue;
        }
        if (effects[i].EffectType == TempEffect::Type::ImposedVelocity) imposed_velocity += {effects[i].X, effects[i].Y};
    }
    eng::Rigidbody2D* body = body_.get();
    if (!body || body->body_type() != eng::BodyType::Dynamic) {
        const Vec2 target = transform().position() + frame_displacement + imposed_velocity * dt;
        if (body) body->move_position(target);
        else transform().set_position(target);
    } else {
        body->add_impulse((control_direction * movementSpeed_c + imposed_velocity - body->velocity()) * body->mass());
        const Vec2 pos = transform().position();
        for (auto& g : gravityObject)
            if (Gravity* zone = g.get()) {
                const Vec2 pull = (zone->transform().position() - pos).normalized();
                body->add_force(pull * zone->strenght * (1.0f - resistanceToFreeze));
            }
    }
    imposed_velocity = {};
}

void EnemyLogic::run_dead_features() {
    // Death features (spawns, dissolve, drops) belong to the enemy's death handling.
    time_since_death += GameLogic::GamePlayFixedDeltaTime;
}

// ---- Damage (until death handling with drops and statistics arrives) ---------

void EnemyLogic::set_hp(float value) { _hp = value; }

float EnemyLogic::applyDamage(float dmg, bool, Vec2, bool, int) {
    float dealt = dmg - static_cast<float>(phisical_armor);
    if (dealt <= 0.0f) return 0.0f;
    set_hp(_hp - dealt);
    flash_total_duration = 10;
    flash_duration = 0;
    if (_hp <= 0.0f && alive_) die();
    return dealt;
}

void EnemyLogic::die() {
    alive_ = false;
    if (stopMovement) stopMovement_end();
    NetworkLogic::MyDestroy(eng::Ref<GameObject>(&game_object()));
}

// ---- Steering -----------------------------------------------------------------------

int EnemyLogic::facing_code(Vec2 v) {
    if (std::fabs(v.x) > std::fabs(v.y)) return v.x > 0 ? 6 : 4;
    return v.y > 0 ? 8 : 2;
}

void EnemyLogic::SetControlDirection(Vec2 v, bool also_set_last) {
    Vec2 n = v.magnitude() < 0.00001f ? Vec2{} : v.normalized();
    last_control_direction = also_set_last ? n : control_direction;
    control_direction = n;
}

void EnemyLogic::turnTowardDirection(Vec2 d) {
    control_direction = last_control_direction = facing_direction = d;
    update_animation_direction();
}

void EnemyLogic::SetupCommonDirection(EnemySpawnEvent::CommonDirection c) {
    using CD = EnemySpawnEvent::CommonDirection;
    if (c == CD::None) return;
    targetType = TargetType::None;
    switch (c) {
        case CD::PlayerThenStraightCharge:
            if (PlayerLogic* h = hero()) SetControlDirection(h->Component::transform().position() - transform().position(), true);
            break;
        case CD::Left: SetControlDirection({-1, 0}, true); break;
        case CD::Right: SetControlDirection({1, 0}, true); break;
        case CD::Up: SetControlDirection({0, 1}, true); break;
        case CD::Down: SetControlDirection({0, -1}, true); break;
        case CD::Random: {
            float th = 360.0f * random_value() * eng::kDeg2Rad;
            SetControlDirection({std::cos(th), std::sin(th)}, true);
            break;
        }
        default: break;  // flocks and radial groups are aimed by their spawn event
    }
}

void EnemyLogic::update_control_to_target() {
    if (!alive_) return;
    const float dt = GameLogic::GamePlayFixedDeltaTime;
    const Vec2 pos = transform().position();
    Vec2 a = pos;
    switch (targetType) {
        case TargetType::None:
            control_direction = {};
            return;
        case TargetType::GameObject:
            if (GameObject* t = target_object.get()) {
                a = t->transform().position() + target_offset;
            } else {
                target_object.reset();
                targetType = TargetType::RandomDirection;
            }
            break;
        case TargetType::Player:
            if (PlayerLogic* h = hero()) a = h->target_position + h->prediction_effect * PREDICTION_TIME_SECONDS + target_offset;
            break;
        default:
            break;
    }
    last_control_direction = control_direction;
    if (timerSetOriginaDir >= 0.0f) {
        timerSetOriginaDir -= std::max(12.0f * dt, 0.0f);
        if (timerSetOriginaDir <= 0.0f) deactivateFear();
    }
    if (targetType == TargetType::RandomDirection) {
        timerChangeDir -= 12.0f * dt;
        if (timerChangeDir <= 0.0f) {
            timerChangeDir = 5.0f;
            if (picks_random_headings()) {
                static const Vec2 headings[4] = {{0, -1}, {-1, 0}, {1, 0}, {0, 1}};
                int k = std::clamp(static_cast<int>(random_value() * 4.0f), 0, 3);
                targetDestination = pos + headings[k] * 5.0f * movementSpeed_c;
            }
        }
        a = targetDestination;
    }
    Vec2 d = a - pos;
    control_direction = d.magnitude() < 0.00001f ? Vec2{} : d.normalized();
    if (control_direction.magnitude() > 0.5f) facing_direction = control_direction;
}

void EnemyLogic::update_animation_direction() {
    SpriteAnimator* a = animator_.get();
    if (!a) return;
    a->set_direction(facing_code(control_direction));
    if (!override_movement && a->current_animation_key != "Move" && a->has_animation("Move")) a->try_play("Move", true, nullptr);
    a->refresh();
}

void EnemyLogic::PlayAnimation(const std::string& name) {
    SpriteAnimator* a = animator_.get();
    if (!a) return;
    override_movement = name != "Move";
    a->try_play(name, true, nullptr);
}

void EnemyLogic::KickBack(Vec2 delta) {
    if (resistanceToKickback >= 1.0f) return;
    Vec2 d = delta * (1.0f - resistanceToKickback);
    float t = d.magnitude() * time_kb_per_kb_unit;
    StopMovement(t, std::nullopt, false);
    if (t > 0.0f) effects.emplace_back(TempEffect::Type::ImposedVelocity, t, d.x / t, d.y / t);
}

void EnemyLogic::CheckIfLeftCamera() {
    const eng::Rect& R = rect;
    const Vec2 p = transform().position();
    const Vec2 d = control_direction;
    if (p.x > R.x + R.w + x_camera_allowance)
        ProcessLeaveCameraRect({R.x - 0.5f * x_camera_allowance * random_value(), random_range(R.y, R.y + R.h)}, {-d.x, d.y});
    else if (p.x < R.x - x_camera_allowance)
        ProcessLeaveCameraRect({R.x + R.w + 0.5f * x_camera_allowance * random_value(), random_range(R.y, R.y + R.h)},
                               {-d.x, d.y});
    else if (p.y > R.y + R.h + y_camera_allowance)
        ProcessLeaveCameraRect({random_range(R.x, R.x + R.w), R.y - 0.5f * y_camera_allowance * random_value()}, {d.x, -d.y});
    else if (p.y < R.y - y_camera_allowance)
        ProcessLeaveCameraRect({random_range(R.x, R.x + R.w), R.y + R.h + 0.5f * y_camera_allowance * random_value()},
                               {d.x, -d.y});
}

void EnemyLogic::ProcessLeaveCameraRect(Vec2 newpos, Vec2 newdir) {
    deactivateFear();
    if (LevelSettings* l = LevelSettings::Instance; l && l->IsForge) destroyOnDespawn = true;
    if (destroyOnDespawn) {
        NetworkLogic::MyDestroy(eng::Ref<GameObject>(&game_object()));
        return;
    }
    leave_flock();
    if (backOnTargetPositionOnDespawn && target_object.get()) {
        transform().set_position(target_object->transform().position() + target_offset);
        control_direction = last_control_direction;
    } else {
        transform().set_position(newpos);
        transform().set_local_z(0.0f);
        control_direction = last_control_direction = newdir;
    }
    update_animation_direction();
}

// ---- Halts, colours, fear ----------------------------------------------------------

void EnemyLogic::StopMovement(float duration, std::optional<Color> color, bool freeze) {
    stopMovement = true;
    stopMovement_timer = std::max(stopMovement_timer, duration);
    changeColor(color);
    if (freeze) {
        stopMovementFrozen = true;
        if (SpriteAnimator* a = animator_.get()) a->paused = true;
        // Weapons carried by enemies hold fire through their own halt once they exist.
    }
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
        const float step = GameLogic::GamePlayFixedDeltaTime;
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

// ---- Visibility ------------------------------------------------------------------

void EnemyLogic::on_became_visible() {
    if (!alive_) return;
    visible = true;
    if (GameObject* s = shadow_.get()) s->set_active(true);
    if (SpriteAnimator* a = animator_.get()) a->set_enabled(true);
    if (isBoss && !suppressBulletTime) {
        LevelSettings* l = LevelSettings::Instance;
        if (l && l->camera.get())
            if (Camera_Effects* fx = l->camera->game_object().get_component<Camera_Effects>()) fx->ShowBossBulletTime(&game_object());
        suppressBulletTime = true;
    }
    EnableAllColliders(true);
}

void EnemyLogic::on_became_invisible() {
    if (GameObject* s = shadow_.get()) s->set_active(false);
    if (SpriteAnimator* a = animator_.get()) a->set_enabled(false);
    EnableAllColliders(false);
    visible = false;
}

// ---- Contacts ----------------------------------------------------------------------

void EnemyLogic::hurt_hero(GameObject& other) {
    PlayerLogic* h = other.get_component_in_parent<PlayerLogic>();  // the hero or its contact area
    if (!h) return;
    // At most once per step, however many of our colliders report the contact.
    int64_t step = eng::Engine::current() ? static_cast<int64_t>(eng::Engine::current()->fixed_step_count()) : 0;
    if (hero_contact_step_ == step) return;
    hero_contact_step_ = step;
    h->applyDamageFromSource(*this);
}

void EnemyLogic::hero_contact_begin(GameObject& other) {
    if (GameLogic::Paused || !alive_ || stopMovementFrozen) return;
    hurt_hero(other);
}

void EnemyLogic::hero_contact_stay(GameObject& other, bool touching) {
    if (GameLogic::Paused || !alive_) return;
    if (other.compare_tag("Player") && !stopMovementFrozen && touching) hurt_hero(other);
}

void EnemyLogic::on_trigger_enter(eng::Collider2D& other) {
    if (other.game_object().compare_tag("Player")) hero_contact_begin(other.game_object());
}

void EnemyLogic::on_trigger_stay(eng::Collider2D& other) {
    if (!other.game_object().compare_tag("Player")) return;
    // A stay report counts when the enemy's own trigger area (its trigger colliders, or
    // any of its colliders when it has none) really touches the hero.
    bool touching = false, any_trigger = false;
    auto colliders = game_object().get_components_in_children<eng::Collider2D>();
    for (eng::Collider2D* c : colliders) any_trigger = any_trigger || c->is_trigger();
    for (eng::Collider2D* c : colliders)
        if ((!any_trigger || c->is_trigger()) && c->is_touching(other)) touching = true;
    hero_contact_stay(other.game_object(), touching);
}

void EnemyLogic::on_collision_enter(const eng::Collision2D& c) {
    if (GameObject* go = c.game_object()) destructable_contact(*go);
}

void EnemyLogic::on_collision_stay(const eng::Collision2D& c) {
    if (GameObject* go = c.game_object()) destructable_contact(*go);
}

void EnemyLogic::destructable_contact(GameObject& other) {
    if (GameLogic::Paused || !alive_ || damageToDestructable <= 0.0f) return;
    if (!other.compare_tag("Destructable") || !damageable_of(other)) return;
    for (auto& r : collided_destructables)
        if (r.get() == &other) return;
    collided_destructables.push_back(&other);
}

void EnemyLogic::damage_destructables_tick() {
    if (collided_destructables.empty()) return;
    int before = collision_counter++;
    if (before < 15) return;
    collision_counter = 0;
    auto hit = collided_destructables;
    collided_destructables.clear();
    const float dmg = std::trunc(damageToDestructable);
    for (auto& r : hit)
        if (GameObject* go = r.get())
            if (IDamageable* d = damageable_of(*go)) d->applyDamage(dmg, false, {}, true, 0);
}

// ---- Removal -----------------------------------------------------------------------

void EnemyLogic::on_destroy() {
    if (LevelSettings* l = LevelSettings::Instance) l->registry.destroyedEnemies.push_back({&game_object(), this});
    body_.reset();
    sprite_.reset();
    animator_.reset();
}

}  // namespace vexlo

// ---- Feature lists in templates ------------------------------------------------

namespace eng {

using vexlo::EnemyLogic;

void FieldCodec<std::vector<EnemyLogic::EnemyFeature>>::read(V& v, const nlohmann::json& j, LoadContext& ctx) {
    static const char* names[] = {"HpXLevel",         "LeaveTrail",         "DeathSpawn",
                                  "DeathShader",      "RotateAsDir",        "Rotation",
                                  "ChangeMovement",   "ActivateChildHp",    "DeactivateChildHp",
                                  "ExpandedCameraAllowance", "TriggerGameoverOnDeath", "SharedHp",
                                  "DeactivateChildOnStart"};
    if (!j.is_array()) throw DataError("expected an array of features");
    v.assign(j.size(), EnemyLogic::EnemyFeature{});
    for (size_t i = 0; i < j.size(); ++i) {
        const auto& fj = j[i];
        auto& f = v[i];
        std::string where = "[" + std::to_string(i) + "]";
        if (!fj.is_object()) throw DataError(where + ": expected an object");
        for (auto it = fj.begin(); it != fj.end(); ++it) {
            const std::string& k = it.key();
            if (k == "type") {
                if (it->is_number_integer()) {
                    int t = it->get<int>();
                    if (t < 0 || t > 12) throw DataError(where + ".type: out of range");
                    f.type = static_cast<EnemyLogic::EnemyFeature::FeatureType>(t);
                } else {
                    std::string s = it->get<std::string>();
                    int t = 0;
                    while (t < 13 && s != names[t]) ++t;
                    if (t == 13) throw DataError(where + ".type: unknown feature '" + s + "'");
                    f.type = static_cast<EnemyLogic::EnemyFeature::FeatureType>(t);
                }
            } else if (k == "value1") {
                f.value1 = it->get<float>();
            } else if (k == "value2") {
                f.value2 = it->get<float>();
            } else if (k == "value3") {
                FieldCodec<Ref<GameObject>>::read(f.value3, *it, ctx);
            } else if (k == "material_param") {
                f.material_param = it->get<std::string>();
            } else {
                throw DataError(where + ": unknown field '" + k + "'");
            }
        }
    }
}

nlohmann::json FieldCodec<std::vector<EnemyLogic::EnemyFeature>>::write(const V& v, const SaveContext& ctx) {
    auto a = nlohmann::json::array();
    for (auto& f : v) {
        nlohmann::json o;
        o["type"] = static_cast<int>(f.type);
        o["value1"] = f.value1;
        o["value2"] = f.value2;
        o["value3"] = FieldCodec<Ref<GameObject>>::write(f.value3, ctx);
        if (!f.material_param.empty()) o["material_param"] = f.material_param;
        a.push_back(o);
    }
    return a;
}

void FieldCodec<std::vector<EnemyLogic::EnemyFeature>>::remap(V& v, const CloneMap& map) {
    for (auto& f : v) {
        FieldCodec<Ref<GameObject>>::remap(f.value3, map);
        FieldCodec<Ref<GameObject>>::remap(f.temp_value3, map);
    }
}

}  // namespace eng
