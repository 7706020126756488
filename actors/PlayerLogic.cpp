#include "actors/PlayerLogic.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <limits>
#include <stdexcept>

#include "actors/EnemyLogic.h"
#include "actors/PlayerMovement.h"
#include "actors/WeaponController.h"
#include "control/GameLogic.h"
#include "control/Game_Equip.h"
#include "control/LevelSettings.h"
#include "control/Statistics.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Templates.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/render/SpriteRenderer.h"
#include "foundations/GM.h"
#include "presentation/DamageBehaviour.h"
#include "presentation/PerformanceOptions.h"
#include "presentation/SoundManager.h"
#include "presentation/ParticleEffects.h"

namespace vexlo {

VEXLO_REGISTER_COMPONENT(PlayerLogic);

using Type = CharacterUpgradeData::CharacterFeatureType;

namespace {
void refresh_every_weapon();
}  // namespace

float round_half_even(float v) { return static_cast<float>(std::nearbyint(static_cast<double>(v))); }

void PlayerLogic::describe(eng::Fields<PlayerLogic>& f) {
    f.add("unique_id", &PlayerLogic::unique_id)
        .add("gameplayName", &PlayerLogic::gameplayName)
        .add("gameplaySprite", &PlayerLogic::gameplaySprite)
        .add("priority", &PlayerLogic::priority)
        .add("max_hp", &PlayerLogic::max_hp, eng::Range<int>{1, std::numeric_limits<int>::max()})
        .add("armor", &PlayerLogic::armor)
        .add("SE_onHit", &PlayerLogic::SE_onHit)
        .add("weapon_slots", &PlayerLogic::weapon_slots)
        .add("equip_slots", &PlayerLogic::equip_slots)
        .add("rerolls_amount", &PlayerLogic::rerolls_amount)
        .add("banish_amount", &PlayerLogic::banish_amount)
        .add("exp_multiplier", &PlayerLogic::exp_multiplier)
        .add("gold_multiplier", &PlayerLogic::gold_multiplier)
        .add("heal_multiplier", &PlayerLogic::heal_multiplier)
        .add("movement_speed", &PlayerLogic::movement_speed, eng::Range<float>{0.0f, 1000.0f})
        .add("hp_regen", &PlayerLogic::hp_regen)
        .add("pickup_range", &PlayerLogic::pickup_range)
        .add("luck", &PlayerLogic::luck)
        .add("numero_oggetti_scia", &PlayerLogic::numero_oggetti_scia)
        .add("hero_traits", &PlayerLogic::hero_traits)
        .add("level", &PlayerLogic::level)
        .add("isBot", &PlayerLogic::isBot)
        .add("levelup_experience_multiplier", &PlayerLogic::levelup_experience_multiplier, eng::Range<float>{0.0f, 100.0f})
        .add("levelup_experience_add", &PlayerLogic::levelup_experience_add, eng::Range<int>{0, 1000000})
        .add("next_exp", &PlayerLogic::next_exp, eng::Range<int>{1, 1000000})
        .add("target_level", &PlayerLogic::target_level)
        .add("fourth_choice_base_chance", &PlayerLogic::fourth_choice_base_chance)
        .add("override_unlockable_weapons", &PlayerLogic::override_unlockable_weapons)
        .add("starting_weapon", &PlayerLogic::starting_weapon)
        .add("scia", &PlayerLogic::scia)
        .add("gameplayFaceUI", &PlayerLogic::gameplayFaceUI);
}

// ---- Set-up ------------------------------------------------------------------

void PlayerLogic::awake() {
    spriteRenderer_ = game_object().get_component<eng::SpriteRenderer>();
    if (eng::GameObject* bar = game_object().find("HealthBar_Fill"); bar && bar != &game_object()) healthBar_ = bar;
    hp_ = static_cast<float>(max_hp);
    target_position = Component::transform().position();
}

void PlayerLogic::start() {
    if (LevelSettings* l = LevelSettings::Instance.get()) l->SetupInteractableLights(game_object());
    // The hit particles' pool is prepared once the hero has its particle template.
    RefreshNumeroOggettiScia();
    max_hp_c = static_cast<float>(max_hp);
    for (size_t i = 0; i < Component::transform().child_count(); ++i) {
        eng::GameObject& child = Component::transform().child_object(i);
        if (auto* w = child.get_component<WeaponController>(); w && w->name.empty()) {
            w->name = child.name();
            eng::log_warning("child_weapon missing name: " + child.name());
        }
    }
    if (eng::GameObject* bar = healthBar_.get()) healthBar_transform_fullscale = bar->transform().local_scale().x;
    rerolls_amount_current = rerolls_amount_c = rerolls_amount;
    banish_amount_current = banish_amount_c = banish_amount;
    // The level's modifiers on the hero come with the level controller's list of them.
    powerup_data_level_effects.clear();
    refresh_persistency_effects();
    refresh_equip_effects();
    refresh_player_stats(true);
    refresh_every_weapon();
    set_hp(max_hp_c);
    setup_weapons();
}

void PlayerLogic::RefreshNumeroOggettiScia() {
    numero_oggetti_scia_c = PerformanceOptions::PlayerTrail ? numero_oggetti_scia : 0;
}

// ---- Stat pipeline -------------------------------------------------------------

float PlayerLogic::change_weapon_stat(const CharacterUpgradeData& levelup, float actual_stat) const {
    return levelup.Apply(actual_stat, level);
}

void PlayerLogic::apply_equip_effect(const CharacterUpgradeData& e) {
    auto formula = [&](float a) {
        float v = change_weapon_stat(e, a);
        if (!std::isfinite(v))
            throw std::domain_error("effect " + e.name + " on " + CharacterUpgradeData::NameOf(e.type) +
                                    " gives no finite value");
        return v;
    };
    auto whole = [&](float a) { return round_half_even(formula(a)); };
    switch (e.type) {
        case Type::BulletLife:
        case Type::DurationOfEffect: consumable_duration_c = formula(consumable_duration_c); break;
        case Type::WeaponSlots: weapon_slots_c = whole(weapon_slots_c); break;
        case Type::EquipmentSlots: equip_slots_c = whole(equip_slots_c); break;
        case Type::HpMax: max_hp_c = formula(max_hp_c); break;
        case Type::HpRegen: hp_regen_c = formula(hp_regen_c); break;
        case Type::Armor: armor_c = formula(armor_c); break;
        case Type::ExpMultiplier: exp_multiplier_c = formula(exp_multiplier_c); break;
        case Type::GoldMultiplier: gold_multiplier_c = formula(gold_multiplier_c); break;
        case Type::HealMultiplier: heal_multiplier_c = formula(heal_multiplier_c); break;
        case Type::MovementSpeed: movement_speed_c = formula(movement_speed_c); break;
        case Type::PickupRange: pickup_range_c = formula(pickup_range_c); break;
        case Type::Luck: luck_c = formula(luck_c); break;
        case Type::Reroll: {
            float v = whole(static_cast<float>(rerolls_amount_c));
            if (std::fabs(v) > 1e9f) throw std::domain_error("effect " + e.name + " gives too many rerolls");
            rerolls_amount_c = static_cast<int>(v);
            break;
        }
        case Type::Banish: {
            float v = whole(static_cast<float>(banish_amount_c));
            if (std::fabs(v) > 1e9f) throw std::domain_error("effect " + e.name + " gives too many banishes");
            banish_amount_c = static_cast<int>(v);
            break;
        }
        case Type::ActivateGameObjectWithIdX: {
            if (!std::isfinite(e.X) || std::fabs(e.X) > 2e9f) throw std::domain_error("object id out of range");
            const int id = static_cast<int>(e.X);
            if (activatedGameobjectsThisRun.count(id) || !LevelSettings::Instance) break;
            // Special scene objects of the level are activated once they are listed there.
            activatedGameobjectsThisRun.insert(id);
            break;
        }
        default: break;  // weapon features
    }
}

void PlayerLogic::apply_list(const Effects& list, const char* what) {
    for (const CharacterUpgradeData& e : list) {
        try {
            apply_equip_effect(e);
        } catch (const std::exception& ex) {
            eng::log_error(std::string("Skipped a broken effect of the ") + what + ": " + ex.what());
        }
    }
}

void PlayerLogic::refresh_player_stats(bool warmup) {
    const float old_pickup = pickup_range_c;
    const float old_max = max_hp_c;
    const int old_rerolls = rerolls_amount_c;
    const int old_banish = banish_amount_c;

    consumable_duration_c = 1.0f;
    max_hp_c = static_cast<float>(max_hp);
    armor_c = static_cast<float>(armor);
    weapon_slots_c = static_cast<float>(weapon_slots);
    equip_slots_c = static_cast<float>(equip_slots);
    rerolls_amount_c = rerolls_amount;
    banish_amount_c = banish_amount;
    exp_multiplier_c = exp_multiplier;
    gold_multiplier_c = gold_multiplier;
    heal_multiplier_c = heal_multiplier;
    movement_speed_c = movement_speed;
    hp_regen_c = hp_regen;
    pickup_range_c = pickup_range;
    luck_c = luck;

    if (!forge_mode_) apply_list(hero_traits, "hero traits");
    apply_list(powerup_data_persistency, "permanent upgrades");
    apply_list(powerup_data_level_effects, "level modifiers");
    apply_list(class_n_temp_effects, "classes and equipment");

    luckf_c = luck_c / 100.0f;
    if (pickup_range_c != old_pickup) refresh_collectables_range();

    armor_c = round_half_even(armor_c);
    movement_speed_c = round_half_even(movement_speed_c);
    max_hp_c = round_half_even(max_hp_c);

    if (max_hp_c > old_max) {
        const float before = hp_;
        set_hp(std::min(max_hp_c, hp_ + (max_hp_c - old_max)));
        if (!warmup) show_hp_change(static_cast<int>(round_half_even(hp_ - before)), false);
    } else if (max_hp_c < old_max) {
        set_hp(std::min(max_hp_c, hp_));
    }

    rerolls_amount_current += rerolls_amount_c - old_rerolls;
    banish_amount_current += banish_amount_c - old_banish;

    // The forge dummy gains nothing, whatever rebuilds it.
    if (forge_mode_) exp_multiplier_c = gold_multiplier_c = heal_multiplier_c = 0.0f;

    StatsRefreshed(*this);
}

namespace {

// Every weapon in the scene, the hero's or not.
void refresh_every_weapon() {
    auto* engine = eng::Engine::current();
    if (!engine) return;
    for (WeaponController* w : engine->scenes().find_objects_of_type<WeaponController>())
        if (w->is_active_and_enabled() && w->started()) w->refresh_weapon_stats();
}

// Merges one element's effects; an effect that cannot merge is logged and left out.
std::vector<CharacterUpgradeData> combine_safely(const std::vector<const CharacterUpgradeData*>& in,
                                                 const std::string& what) {
    std::vector<CharacterUpgradeData> list;
    list.reserve(in.size());
    for (const CharacterUpgradeData* e : in)
        if (e) list.push_back(*e);
    try {
        return CharacterUpgradeData::CombineSimilarEffects(list);
    } catch (const std::exception& ex) {
        eng::log_error("Skipped effects of " + what + " that cannot merge: " + ex.what());
        std::erase_if(list, [](const CharacterUpgradeData& e) {
            const int op = static_cast<int>(e.operation);
            return op < 0 || op > 10;
        });
        try {
            return CharacterUpgradeData::CombineSimilarEffects(list);
        } catch (const std::exception&) {
            return {};
        }
    }
}

std::vector<const CharacterUpgradeData*> effects_of(const Game_Equip& g, const std::string& what) {
    try {
        return g.effects();
    } catch (const std::exception& ex) {
        eng::log_error("Skipped the effects of " + what + ": " + ex.what());
        return {};
    }
}

std::string label(const Game_Equip& g) {
    return g.data ? g.data->name + " (" + std::to_string(g.data->ID) + ")" : std::string("a trait without data");
}

}  // namespace

void PlayerLogic::refresh_persistency_effects() {
    powerup_data_persistency.clear();
    if (forge_mode_) return;
    if (!GameLogic::profile.game_unlocks || GameLogic::profile.game_unlocks->empty()) return;
    for (const auto& g : *GameLogic::profile.game_unlocks) {
        if (!g || !g->data) {
            eng::log_error("A null persistency is assigned to the player, following errors could arise.");
            continue;
        }
        for (CharacterUpgradeData& e : combine_safely(effects_of(*g, label(*g)), label(*g))) {
            e.ShowInSummary = e.ShowInSummary && g->data->ShowInSummary;
            e.ShowInGameOver = e.ShowInGameOver && g->data->ShowInGameover;
            powerup_data_persistency.push_back(std::move(e));
        }
    }
}

void PlayerLogic::refresh_equip_effects() {
    class_n_temp_effects.clear();
    std::vector<const CharacterUpgradeData*> collected;
    std::vector<CharacterUpgradeData> held;
    for (const auto& g : GameLogic::profile.game_classes) {
        if (!g || !g->data || g->level <= 0) continue;
        for (CharacterUpgradeData& e : combine_safely(effects_of(*g, label(*g)), label(*g))) {
            e.ShowInSummary = e.ShowInSummary && g->data->ShowInSummary;
            e.ShowInGameOver = e.ShowInGameOver && g->data->ShowInGameover;
            held.push_back(std::move(e));
        }
    }
    for (const auto& e : held) collected.push_back(&e);
    for (CharacterUpgradeData& e : combine_safely(collected, "the classes"))
        class_n_temp_effects.insert(class_n_temp_effects.begin(), std::move(e));
    for (const auto& g : temporary_equips) {
        if (!g || !g->data) continue;
        for (const CharacterUpgradeData* e : effects_of(*g, label(*g)))
            if (e) class_n_temp_effects.push_back(*e);
    }
}

void PlayerLogic::onEquipmentChanged() {
    refresh_equip_effects();
    refresh_player_stats(false);
    GameLogic::run.ui_equip_dirty = true;
    GameLogic::run.ui_any_dirty = true;
}

void PlayerLogic::onPersistancyChanged() {
    PlayerLogic* run_hero = GameLogic::run.Player ? GameLogic::run.Player->get_component<PlayerLogic>() : nullptr;
    (run_hero ? run_hero : this)->refresh_persistency_effects();
    onEquipmentChanged();
}

void PlayerLogic::onWeaponStatsChangedFromAnimation() {
    refresh_equip_effects();
    refresh_player_stats(false);
    refresh_every_weapon();
}

void PlayerLogic::SetForgeMode() {
    // The on-screen stick and run saving are switched off by their owners in the forge.
    forge_mode_ = true;
    refresh_persistency_effects();
    refresh_equip_effects();
    refresh_player_stats(true);
    if (auto* m = game_object().get_component<PlayerMovement>()) {
        m->movement_controlled_by_animation = true;
        m->control_direction = {1.0f, 0.0f};
    }
}

// ---- Health ----------------------------------------------------------------------

eng::SpriteRenderer* PlayerLogic::healthBar_sprite() const {
    eng::GameObject* bar = healthBar_.get();
    return bar ? bar->get_component<eng::SpriteRenderer>() : nullptr;
}

eng::Color PlayerLogic::healthBar_color() const {
    eng::SpriteRenderer* s = healthBar_sprite();
    return s ? s->color : eng::Color::white();
}

void PlayerLogic::set_hp(float v) {
    hp_ = std::max(v, 0.0f);
    eng::GameObject* bar = healthBar_.get();
    if (!bar) return;
    const float r = max_hp_c > 0.0f ? hp_ / max_hp_c : 0.0f;
    eng::Vec2 s = bar->transform().local_scale();
    bar->transform().set_local_scale({r * healthBar_transform_fullscale, s.y});
    if (eng::SpriteRenderer* sr = bar->get_component<eng::SpriteRenderer>()) {
        if (r < 0.25f) sr->color = {1, 0, 0, 1};
        else if (r < 0.5f) sr->color = {1, 0.92156863f, 0.015686275f, 1};
        else sr->color = {0, 1, 0, 1};
    }
}

void PlayerLogic::setDefaultColor(eng::Color color) {
    defaultColor = color;
    if (eng::SpriteRenderer* s = spriteRenderer_.get()) s->color = color;
}

void PlayerLogic::flash(eng::Color color, int duration) {
    flash_color = color;
    flash_total_duration = duration;
    flash_duration = 0;
}

float PlayerLogic::applyDamage_internal(float d) {
    // A hero who has won takes no more damage.
    if (forge_mode_ || GameLogic::run.victory_begun) return 0.0f;
    if (d - armor_c <= 0.0f) return 0.0f;
    const float damage = (d - armor_c) * GameLogic::damageFixMultiplier;
    Statistics::run.damage += damage;
    flash({1, 0, 0, 1}, 10);
    if (hp_ > 100.0f && damage >= hp_) {
        set_hp(1.0f);
    } else {
        set_hp(hp_ - damage);
        if (hp_ <= 0.0f) die();
    }
    const float clock = static_cast<float>(eng::Engine::get().time());
    if (clock > next_damage_se_time && !SE_onHit.empty()) {
        SoundEffect& se = SE_onHit[static_cast<size_t>(GM::rand(0, static_cast<int32_t>(SE_onHit.size())))];
        if (SoundManager* sound = SoundManager::Instance.get()) sound->playSEClip(se, Component::transform().position());
        next_damage_se_time = clock + 0.5f;
    }
    return damage;
}

float PlayerLogic::applyDamage(float damage, bool, eng::Vec2 direction, bool, int) {
    ParticleEffects::AtHit(Component::transform().position(), direction.angle_deg());
    return applyDamage_internal(damage);
}

void PlayerLogic::applyDamageFromSource(EnemyLogic& enemy) {
    auto& seen = enemies_that_damaged_me_this_frame_;
    if (std::find(seen.begin(), seen.end(), enemy.id()) != seen.end()) return;
    seen.push_back(enemy.id());
    applyDamage(static_cast<float>(enemy.damage_c) * enemy.bullet_time_damage_multiplier, false,
                Component::transform().position() - enemy.Component::transform().position(), false, 0);
}

void PlayerLogic::applyDamageFromAction(eng::GameObject*, int damage) {
    applyDamage(static_cast<float>(damage), false, {}, false, 0);
}

void PlayerLogic::die() {
    if (dead) return;
    dead = true;
    // A follower bot falls alone; the run goes on.
    if (isBot) return;
    if (LevelSettings::Instance) LevelSettings::Instance->gameover = true;
    if (hero_died.empty()) throw std::runtime_error("Could no fild gameoverScreen");
    hero_died(*this);
}

void PlayerLogic::show_hp_change(int delta, bool critical) {
    if (!PerformanceOptions::ShowDamage || !LevelSettings::Instance) return;
    if (std::abs(delta) < 10) return;
    const eng::Vec2 at = transform().position();
    if (delta <= 0) DamageBehaviour::Show(at, -delta / 10, critical ? eng::Color{1, 0, 0, 1} : eng::Color::white());
    else DamageBehaviour::Show(at, delta / 10, {0, 1, 0, 1});
}

void PlayerLogic::fixed_update() {
    if (GameLogic::run.Paused) return;
    enemies_that_damaged_me_this_frame_.clear();
    if (flash_duration < flash_total_duration) {
        if (eng::SpriteRenderer* s = spriteRenderer_.get()) s->color = flash_color;
        if (++flash_duration >= flash_total_duration) {
            flash_total_duration = 0;
            if (eng::SpriteRenderer* s = spriteRenderer_.get()) s->color = defaultColor;
        }
    }
    update_temporary_equips(GameLogic::process.GamePlayFixedDeltaTime);
    if (GameLogic::run.slow_second_update_round == FixedUpdateRounds::PlayerHpUpdate) {
        if (hp_ < max_hp_c && hp_regen_c != 0.0f && !dead) {
            const int before = static_cast<int>(hp_);
            set_hp(std::min(max_hp_c, hp_ + hp_regen_c));
            const int after = static_cast<int>(hp_);
            if (after != before) show_hp_change(after - before, false);
        }
        if (forge_mode_ && LevelSettings::Instance && !returning_) {
            const eng::Vec2 at = Component::transform().position();
            if (std::fabs(at.x) > static_cast<float>(LevelSettings::Instance->PlayerOutOfBoundsX) ||
                std::fabs(at.y) > static_cast<float>(LevelSettings::Instance->PlayerOutOfBoundsY))
                return_to_centre();
        }
    }
}

namespace {
// Brings the forge dummy back to the origin, once per rendered frame.
eng::Routine back_to_centre(eng::Ref<PlayerLogic> hero) {
    for (;;) {
        PlayerLogic* p = hero.get();
        if (!p) co_return;
        auto* body = p->game_object().get_component<eng::Rigidbody2D>();
        const eng::Vec2 at = body ? body->position() : p->Component::transform().position();
        if (at.magnitude() <= 5.0f) break;
        if (body) body->move_position({0, 0});
        else p->Component::transform().set_position({0, 0});
        co_await eng::NextFrame{};
    }
    if (PlayerLogic* p = hero.get()) p->returning_done();
}
}  // namespace

void PlayerLogic::return_to_centre() {
    returning_ = true;
    start_routine(back_to_centre(eng::Ref<PlayerLogic>(this)));
}

// ---- Afterimage trail ---------------------------------------------------------------

void PlayerLogic::update() {
    update_attraction(GameLogic::process.GamePlayFixedDeltaTime);
    update_afterimages();
}

void PlayerLogic::update_afterimages() {
    const int n = numero_oggetti_scia_c;
    if (n <= 0) return;
    std::erase_if(scie, [](const eng::Ref<eng::SpriteRenderer>& r) { return !r.get(); });
    if (scie.empty()) {
        eng::Engine* engine = eng::Engine::current();
        if (scia.empty() || !engine) return;
        eng::GameObject* t = nullptr;
        try {
            t = &engine->templates().get(scia);
        } catch (const std::exception& ex) {
            eng::log_error("Afterimage template " + scia + ": " + ex.what());
            scia.clear();
            return;
        }
        for (int i = 0; i < n; ++i) {
            eng::GameObject* go = eng::instantiate(*t);
            eng::SpriteRenderer* sr = go ? go->get_component<eng::SpriteRenderer>() : nullptr;
            if (!sr && go) sr = go->add_component<eng::SpriteRenderer>();
            if (sr) scie.emplace_back(sr);
        }
        if (scie.empty()) return;
    }
    eng::Ref<eng::SpriteRenderer> oldest = scie.front();
    scie.erase(scie.begin());
    if (eng::SpriteRenderer* sr = oldest.get()) {
        sr->transform().set_position(Component::transform().position());
        if (eng::SpriteRenderer* mine = spriteRenderer_.get()) sr->sprite = mine->sprite;
        sr->color.a = 64.0f / 255.0f;
        sr->order_in_layer = -1;
    }
    scie.push_back(oldest);
    const int count = static_cast<int>(scie.size());
    for (int i = 0; i + 1 < count; ++i) {
        if (eng::SpriteRenderer* sr = scie[i].get()) {
            sr->color.a = static_cast<float>((32 / n) * i + 32) / 255.0f;
            sr->order_in_layer = i - n - 1;
        }
    }
}

}  // namespace vexlo
