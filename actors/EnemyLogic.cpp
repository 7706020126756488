/*
 * Holds an enemy's state and drives it through set-up, fixed steps, damage and removal. awake()
 * finds its components, then Initialize() derives the working values from the authored ones,
 * applies the features and fills the hit points. Each fixed step runs the features, the flash, the
 * contact damage and the movement, or the dissolve once it is dead. A hit goes through
 * applyDamage() to set_hp() and, at 0 or below, to die(). Steering, status, contacts, features and
 * death are worked out in helper classes that receive this object and change its fields.
 */
#include "actors/EnemyLogic.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "actors/EnemyContacts.h"
#include "actors/EnemyDeath.h"
#include "actors/EnemyFeatures.h"
#include "actors/EnemyLogicBoids.h"
#include "actors/EnemyStatus.h"
#include "actors/EnemySteering.h"
#include "actors/PlayerLogic.h"
#include "control/GameLogic.h"
#include "control/LevelSettings.h"
#include "engine/core/Engine.h"
#include "engine/core/GlobalRandom.h"
#include "engine/core/Log.h"
#include "engine/core/Prefetch.h"
#include "engine/core/Templates.h"
#include "engine/physics/Collision2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/render/Light2D.h"
#include "engine/render/SpriteRenderer.h"
#include "foundations/Extensions.h"
#include "foundations/NetworkLogic.h"
#include "presentation/Camera_Effects.h"
#include "presentation/DamageBehaviour.h"
#include "presentation/ParticleEffects.h"
#include "foundations/PerformanceOptions.h"
#include "presentation/SoundManager.h"
#include "presentation/SpriteAnimator.h"

namespace vexlo {

using eng::Color;
using eng::GameObject;
using eng::Vec2;
using Feature = EnemyLogic::EnemyFeature;
using FT = EnemyLogic::EnemyFeature::FeatureType;

VEXLO_REGISTER_COMPONENT(EnemyLogic);

// A template on the described class, so that a derived enemy can list the same fields under its
// own type.
template <class C>
void EnemyLogic::describe_fields(eng::Fields<C>& f) {
    f.add("unique_id", &EnemyLogic::unique_id)
        .add("baseSpeed", &EnemyLogic::baseSpeed, eng::Range<float>{0.0f, 1000.0f})  // tiles per second
        .add("speedVariance", &EnemyLogic::speedVariance, eng::Range<float>{0.0f, 1000.0f})
        .add("damage", &EnemyLogic::damage)
        .add("phisical_armor", &EnemyLogic::phisical_armor)
        .add("SE_onHit", &EnemyLogic::SE_onHit)
        .add("SE_onDeath", &EnemyLogic::SE_onDeath)
        .add("max_hp", &EnemyLogic::max_hp, eng::Range<int>{1, std::numeric_limits<int>::max()})
        .add("drop", &EnemyLogic::drop)
        .add("dropset", &EnemyLogic::dropset)
        .add("drop_chance", &EnemyLogic::drop_chance, eng::Range<float>{0.0f, 100.0f})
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
                // The order matches the numeric values of TargetType, as the index is cast
                // straight to it. Data may give either the name or the number; saving writes the
                // number.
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

// The template's body is in this source file, so each class that uses it needs an explicit
// instantiation here, or linking fails.
template void EnemyLogic::describe_fields<EnemyLogic>(eng::Fields<EnemyLogic>&);
template void EnemyLogic::describe_fields<EnemyLogicBoids>(eng::Fields<EnemyLogicBoids>&);

// ---- Random source -------------------------------------------------------------

std::mt19937& EnemyLogic::general_random() { return eng::GlobalRandom::generator(); }

float EnemyLogic::random_value() {
    // Dropping 8 of the 32 bits leaves 24, from 0 to 16777215, which a float holds exactly.
    // Dividing by that largest value lets both 0 and 1 occur.
    return static_cast<float>(general_random()() >> 8) * (1.0f / 16777215.0f);  // [0, 1]
}

// Because random_value() can return 1, hi itself is a possible result.
float EnemyLogic::random_range(float lo, float hi) { return lo + (hi - lo) * random_value(); }

PlayerLogic* EnemyLogic::current_hero() {
    // Every enemy asks every step: the hero's logic is found once and held by handle
    // while it stays the first live one on the run's hero object.
    static eng::Ref<PlayerLogic> held;
    if (GameObject* p = GameLogic::run.Player.get()) {
        // The handle is checked against the run's current player object, so a replaced hero is
        // looked up again and not served from the old handle.
        if (PlayerLogic* h = held.get(); h && &h->game_object() == p && !h->destroyed_pending()) return h;
        PlayerLogic* h = p->get_component<PlayerLogic>();
        held = h;
        // May be null when the player object has no PlayerLogic; the level's player below is asked
        // only when the run has no player object.
        return h;
    }
    if (LevelSettings* l = LevelSettings::Instance.get()) return l->player.get();
    return nullptr;
}

namespace {

// Looks at the object's own components and not at its children. An object without components
// counts as lights only.
bool only_lights(const GameObject& go) {
    for (auto& c : go.components())
        if (!dynamic_cast<const eng::Light2D*>(c.get())) return false;
    return true;
}

}  // namespace

void EnemyLogic::paint(Color c) {
    if (eng::SpriteRenderer* s = sprite_.get()) s->color = c;
}

// ---- Set-up ----------------------------------------------------------------------

void EnemyLogic::awake() {
    // These handles may stay empty, which is why later code tests them before use.
    body_ = game_object().get_component<eng::Rigidbody2D>();
    sprite_ = game_object().get_component<eng::SpriteRenderer>();
    animator_ = game_object().get_component<SpriteAnimator>();
    for (auto& f : features) {
        if (f.type != FT::DeactivateChildOnStart) continue;
        // A number is drawn for each such feature, before the child is looked at. A value1 of 30
        // beats a roll of 29 but not one of 30.
        int r = NetworkLogic::client_random.Next(100);
        if (!(f.value1 > static_cast<float>(r))) continue;
        GameObject* child = f.value3.get();
        if (!child) continue;
        // A pure light is destroyed outright; anything else is only switched off. The enemy's own
        // object is excluded from destruction even if it would pass the test.
        if (child != &game_object() && only_lights(*child)) eng::destroy(child);
        else child->set_active(false);
    }
}

void EnemyLogic::start() { Initialize(); }

void EnemyLogic::Initialize() {
    // A second call does nothing. Without this, the random speed would be drawn again and the hit
    // points refilled.
    if (initialized_) return;
    if (LevelSettings* l = LevelSettings::Instance.get()) {
        x_camera_allowance = static_cast<float>(l->x_camera_allowance);
        y_camera_allowance = static_cast<float>(l->y_camera_allowance);
    }
    // The order matters: this call sets max_hp_c from the authored value, start_features() may
    // multiply it, and only then is _hp filled. The camera allowances above come first because a
    // feature may scale them.
    ApplyEnemyChangesFromLevel();
    EnemyFeatures::start_features(*this);
    _hp = static_cast<float>(max_hp_c);
    // Hands out slots 0 to 11 in turn, with 11 followed by 0, so that the slow updates of many
    // enemies are spread over different steps.
    UPDATE_INDEX_ENEMY_COUNTER = (UPDATE_INDEX_ENEMY_COUNTER + 1) % 12;
    slow_update_index = UPDATE_INDEX_ENEMY_COUNTER;
    if (isBoss) {
        if (GameObject* bar = game_object().find("HealthBar_Fill"); bar && bar != &game_object()) {
            healthBar_sprite_ = bar->get_component<eng::SpriteRenderer>();
            // The authored width stands for full health; set_hp() scales the bar relative to it.
            healthBar_transform_fullscale_ = bar->transform().local_scale().x;
            if (auto* s = healthBar_sprite_.get()) s->color = Color{0, 1, 0, 1};
        }
    }
    // Taken before any flash can change the sprite, as the hit flash is later built from this
    // colour.
    if (auto* s = sprite_.get()) defaultColor = s->color;
    if (SpriteAnimator* a = animator_.get()) {
        if (auto* s = sprite_.get()) a->Setup(s);
        a->set_enabled(false);  // runs only while the enemy is in view
        // Its death clips, named by facing ("..6_death", "..0_death" the fallback).
        animations.clear();
        for (const AnimationData& clip : a->animations)
            if (clip.key.ends_with("_death")) animations.push_back(clip.key);
    }
    Start_Shadow();
    initialized_ = true;
}

// Works from the authored values each time, so the level's changes do not pile up.
void EnemyLogic::ApplyEnemyChangesFromLevel() {
    max_hp_c = max_hp;
    damage_c = damage;
    // Spreads the speed evenly around the base: 5 with a variance of 1 lies between 4 and 6.
    movementSpeed_c = baseSpeed + speedVariance * (random_value() - 0.5f) * 2.0f;
    if (enemyChanges) {
        const EnemyChanges& c = *enemyChanges;
        // The percentage applies first and the fixed amount is added after: 50 hit points at 150
        // percent plus 10 give 85. The fraction is cut off.
        max_hp_c = static_cast<int>(std::trunc(static_cast<float>(max_hp * c.hp_percent) / 100.0f +
                                               static_cast<float>(c.hp_plus)));
        movementSpeed_c = movementSpeed_c * static_cast<float>(c.speed_percent) / 100.0f + static_cast<float>(c.speed_plus);
        damage_c = static_cast<int>(std::trunc(static_cast<float>(damage * c.damage_percent) / 100.0f +
                                               static_cast<float>(c.damage_plus)));
    }
}


void EnemyLogic::Start_Shadow() {
    eng::Transform* t = game_object().transform().find("xShadow");
    shadow_ = t ? &t->game_object() : nullptr;
    if (LevelSettings* level = LevelSettings::Instance.get(); level && shadow_.get()) {
        // A level with a very faint shadow setting removes the object altogether, and the handle
        // is cleared so that the visibility code finds nothing to show.
        if (level->dropShadowOpacity < 0.2f) {
            eng::destroy(shadow_.get());
            shadow_.reset();
        } else if (auto* s = shadow_->get_component<eng::SpriteRenderer>()) {
            s->color.a = level->dropShadowOpacity;
            s->order_in_layer = 3;
        }
    }
    // Starts hidden; on_became_visible() switches it on.
    if (GameObject* s = shadow_.get()) s->set_active(false);
}

void EnemyLogic::Setup(EnemyLogic&) {}

// ---- Per step ----------------------------------------------------------------------

void EnemyLogic::FixedUpdateGamelogic() {
    // A pause also holds the flash and the dissolve, since their counters advance only below this
    // line.
    if (GameLogic::run.Paused) return;
    if (!alive_) {
        EnemyDeath::run_dead_features(*this);
        return;
    }
    if (!updatable_features.empty()) EnemyFeatures::update_features(*this);
    // The slow part runs on steps where the run's index equals the slot this enemy got in
    // Initialize().
    if (slow_update_index == GameLogic::run.slow12_update_index) SlowUpdate();
    if (flash_duration < flash_total_duration) {
        paint(flash_color);
        // The count is in fixed steps. A flash of 10 is painted on ten steps, and the tenth
        // restores the colour right away. Setting the total to 0 keeps this block idle until the
        // next flash().
        if (++flash_duration >= flash_total_duration) {
            flash_total_duration = 0;
            restoreColor();
        }
    }
    EnemyContacts::damage_destructables_tick(*this);
    // alive_ is asked again because the calls above may have changed it since the first test; a
    // dead enemy must not move.
    if (alive_) EnemySteering::move_step(*this, GameLogic::process.GamePlayFixedDeltaTime);
    else EnemyDeath::run_dead_features(*this);
}


// Only hints to the processor and changes no state. The addresses belong to fields that the fixed
// step reads, so a change there may call for a change here.
void EnemyLogic::prefetch_step() const {
    eng::prefetch(this);
    eng::prefetch(&slow_update_index);
    eng::prefetch(&stopMovement);
    eng::prefetch(&effects);
    eng::prefetch(&flash_total_duration);
    eng::prefetch(&collided_destructables);
    eng::prefetch(&updatable_features);
    eng::prefetch(&alive_);
}

// Reads body_ from this object to find the next address, so it helps most when prefetch_step() has
// already brought this object in.
void EnemyLogic::prefetch_step_objects() const {
    eng::prefetch(&game_object(), sizeof(eng::GameObject));
    if (const eng::Rigidbody2D* b = body_.get()) eng::prefetch(b, sizeof(eng::Rigidbody2D));
}

void EnemyLogic::SlowUpdate() {
    // The heading is renewed first, because the displacement and the animation after it are meant
    // to follow the new one.
    EnemySteering::update_control_to_target(*this);
    frame_displacement = calculateFrameDisplacement();
    EnemySteering::update_animation_direction(*this);
    // A halted enemy is not checked for having left the camera.
    if (!ignoreDespawn && !stopMovement) CheckIfLeftCamera();
}

// The distance for one fixed step: a unit heading at speed 5 with a step of 0.02 gives 0.1. A new
// speed reaches frame_displacement when this is calculated again.
Vec2 EnemyLogic::calculateFrameDisplacement() {
    return control_direction * movementSpeed_c * GameLogic::process.GamePlayFixedDeltaTime;
}


// ---- Visibility ------------------------------------------------------------------

void EnemyLogic::on_became_visible() {
    // A body waiting for removal must not get its shadow, animation or colliders back.
    if (!alive_) return;
    visible = true;
    if (GameObject* s = shadow_.get()) s->set_active(true);
    if (SpriteAnimator* a = animator_.get()) a->set_enabled(true);
    if (isBoss && !suppressBulletTime) {
        LevelSettings* l = LevelSettings::Instance.get();
        if (l && l->camera.get())
            if (Camera_Effects* fx = l->camera->game_object().get_component<Camera_Effects>()) fx->ShowBossBulletTime(&game_object());
        // The authored switch doubles as a mark that the effect has had its turn, so coming into
        // view again does not repeat it.
        suppressBulletTime = true;
    }
    EnableAllColliders(true);
}

// Undoes what on_became_visible() switched on, and does so for dead enemies too.
void EnemyLogic::on_became_invisible() {
    if (GameObject* s = shadow_.get()) s->set_active(false);
    if (SpriteAnimator* a = animator_.get()) a->set_enabled(false);
    EnableAllColliders(false);
    visible = false;
}


// ---- Removal -----------------------------------------------------------------------

void EnemyLogic::on_destroy() {
    // Reported from here so that removals without a death, such as a despawn, reach the registry
    // as well; die() reports deaths separately.
    if (LevelSettings* l = LevelSettings::Instance.get()) l->registry.report_removed(*this);
    body_.reset();
    sprite_.reset();
    animator_.reset();
    animations.clear();
}

// ---- Damage ------------------------------------------------------------------------

void EnemyLogic::set_hp(float v) {
    // Stores the value as given, without a cap at the maximum. It updates the bar, the children
    // and alive_, but does not call die(); that is left to the caller.
    _hp = v;
    if (eng::SpriteRenderer* bar = healthBar_sprite_.get()) {
        const float r = max_hp_c > 0 ? v / static_cast<float>(max_hp_c) : 0.0f;
        eng::Transform& t = bar->transform();
        const Vec2 s = t.local_scale();
        // Only the width follows the hit points. With 30 of 120 the ratio is 0.25, which is not
        // below the first limit, so the bar is yellow; 29 turns it red.
        t.set_local_scale({r * healthBar_transform_fullscale_, s.y});
        if (r < 0.25f) bar->color = Color{1, 0, 0, 1};
        else if (r < 0.5f) bar->color = Color{1, 0.92156863f, 0.015686275f, 1};
        else bar->color = Color{0, 1, 0, 1};
    }
    const float ratio = max_hp_c > 0 ? v / static_cast<float>(max_hp_c) : 0.0f;
    for (auto& f : features) {
        GameObject* child = f.value3.get();
        // A feature acts while the ratio is below its value1: with 0.5 and a maximum of 100, it
        // starts at 49. Rising above the limit again does not reverse the change.
        if (!child || !(f.value1 > ratio)) continue;
        if (f.type == FT::ActivateChildHp && !child->active_self()) child->set_active(true);
        else if (f.type == FT::DeactivateChildHp && child->active_self()) child->set_active(false);
    }
    // Any positive value makes the enemy count as alive again, so callers have to avoid setting
    // one on an enemy that has died.
    alive_ = v > 0.0f;
}

// A new flash replaces the running one and starts the count over. FixedUpdateGamelogic() does the
// painting.
void EnemyLogic::flash(Color color, int duration) {
    flash_color = color;
    flash_total_duration = duration;
    flash_duration = 0;
}

void EnemyLogic::show_hp_change(int delta, bool critical) {
    if (!PerformanceOptions::ShowDamage) return;
    // Gains are green whatever the critical flag says; losses are red when critical and white
    // otherwise. The number is shown without its sign.
    Color c = delta > 0 ? Color{0, 1, 0, 1} : critical ? Color{1, 0, 0, 1} : Color::white();
    DamageBehaviour::Show(Component::transform().position(), delta > 0 ? delta : -delta, c, 0.4f);
}

// Returns the damage left after armour, not capped by the remaining hit points: 30 against armour
// 4 returns 26 even if 5 were left. The unnamed flag has no effect here.
float EnemyLogic::applyDamage(float dmg, bool critical, Vec2 hit_direction, bool, int weapon_id) {
    // Scripted damage may reach an enemy that is already dying.
    if (!alive_) return 0.0f;
    const float dealt = dmg - static_cast<float>(phisical_armor);
    // A hit that does not exceed the armour leaves no trace: no flash, number, sound or change of
    // hit points.
    if (dealt <= 0.0f) return 0.0f;
    flash({defaultColor.r, 0, 0, defaultColor.a}, 10);
    // The fraction is cut only for display: a hit of 2.7 shows 2 but takes 2.7.
    show_hp_change(-static_cast<int>(std::trunc(dealt)), critical);
    // Has to come before the partner loop and the death test, which both read the new _hp.
    set_hp(_hp - dealt);
    ParticleEffects::AtHit(Component::transform().position(), hit_direction.angle_deg());
    for (auto& f : features) {
        if (f.type != FT::SharedHp) continue;
        GameObject* partner_go = f.temp_value3.get();
        EnemyLogic* partner = partner_go ? partner_go->get_component<EnemyLogic>() : nullptr;
        // A partner that already died is not revived.
        if (!partner || partner == this || !partner->alive_) continue;
        // The partner receives the resulting hit points directly. Going through applyDamage()
        // would subtract its armour and pass the hit back to this enemy.
        partner->set_hp(_hp);
        if (partner->_hp <= 0.0f) partner->die(hit_direction, weapon_id);
    }
    // The hit sound belongs to survivors; a killing hit plays the death sound in
    // EnemyDeath::die().
    if (_hp <= 0.0f) die(hit_direction, weapon_id);
    else if (SoundManager* sound = SoundManager::Instance.get()) sound->playSEClip(SE_onHit, Component::transform().position());
    return dealt;
}

void EnemyLogic::die(Vec2 direction_hit, int weapon_id) { EnemyDeath::die(*this, direction_hit, weapon_id); }

std::vector<const GameObject*> EnemyLogic::death_particle_templates() const {
    return EnemyDeath::death_particle_templates(*this);
}

void EnemyLogic::update_dead_features() { EnemyDeath::run_dead_features(*this); }

// ---- Steering, halts and contacts (their pieces) ------------------------------------

void EnemyLogic::SetControlDirection(Vec2 v, bool also_set_last) { EnemySteering::SetControlDirection(*this, v, also_set_last); }
int EnemyLogic::direction() const { return EnemySteering::facing_code(control_direction); }
void EnemyLogic::turnTowardDirection(Vec2 d) { EnemySteering::turnTowardDirection(*this, d); }
void EnemyLogic::SetupCommonDirection(EnemySpawnEvent::CommonDirection c) { EnemySteering::SetupCommonDirection(*this, c); }
void EnemyLogic::PlayAnimation(const std::string& name) { EnemySteering::PlayAnimation(*this, name); }
void EnemyLogic::KickBack(Vec2 delta) { EnemySteering::KickBack(*this, delta); }
void EnemyLogic::CheckIfLeftCamera() { EnemySteering::CheckIfLeftCamera(*this); }

void EnemyLogic::StopMovement(float duration, std::optional<Color> color, bool freeze) {
    EnemyStatus::StopMovement(*this, duration, color, freeze);
}
void EnemyLogic::stopMovement_end() { EnemyStatus::stopMovement_end(*this); }
void EnemyLogic::changeColor(std::optional<Color> c) { EnemyStatus::changeColor(*this, c); }
void EnemyLogic::restoreColor() { EnemyStatus::restoreColor(*this); }
void EnemyLogic::deactivateFear() { EnemyStatus::deactivateFear(*this); }
void EnemyLogic::PauseWeapons(int mask, float time) { EnemyStatus::PauseWeapons(*this, mask, time); }
std::vector<WeaponController*> EnemyLogic::all_weapons() const { return EnemyStatus::all_weapons(*this); }

void EnemyLogic::hero_contact_begin(GameObject& other) { EnemyContacts::hero_contact_begin(*this, other); }
void EnemyLogic::hero_contact_stay(GameObject& other, bool touching) {
    EnemyContacts::hero_contact_stay(*this, other, touching);
}
void EnemyLogic::destructable_contact(GameObject& other) { EnemyContacts::destructable_contact(*this, other); }

void EnemyLogic::on_trigger_enter(eng::Collider2D& other) {
    if (other.game_object().compare_tag("Player")) hero_contact_begin(other.game_object());
}
void EnemyLogic::on_trigger_stay(eng::Collider2D& other) { EnemyContacts::trigger_stay(*this, other); }
eng::TagMask EnemyLogic::report_tags(eng::Hook h) const {
    // A stay from another object only clears a skip that object's stays alone could use.
    static const eng::TagMask hero = eng::tag_mask({"Player"});
    // Enter and stay reports are narrowed to the hero, as their handlers act on nothing else; the
    // other hooks stay open to all tags.
    return h == eng::Hook::TriggerEnter || h == eng::Hook::TriggerStay ? hero : eng::kAllTags;
}
void EnemyLogic::on_collision_enter(const eng::Collision2D& c) {
    if (GameObject* go = c.game_object()) destructable_contact(*go);
}
// Stays count as well as enters because the list of touched objects is emptied after each round of
// damage. An object still being pushed is listed again by its next stay, and duplicates are
// dropped in destructable_contact().
void EnemyLogic::on_collision_stay(const eng::Collision2D& c) {
    if (GameObject* go = c.game_object()) destructable_contact(*go);
}

}  // namespace vexlo
