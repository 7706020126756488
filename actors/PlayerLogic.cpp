/*
 * Runs the hero: health and its bar, damage, death, regeneration, the hit flash and the afterimage
 * trail. Stats, pickups, level-ups and texts are forwarded to classes of static functions that
 * work on this object, so the state stays here. start builds the stats in a fixed order before it
 * fills the health and sets up the weapons. After that fixed_update drives the flash, temporary
 * equipment and regeneration, while update drives attraction and the trail. Fields ending in _c
 * hold the values in force during play, as opposed to the design values they start from.
 */
#include "actors/PlayerLogic.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <limits>
#include <stdexcept>

#include "actors/EnemyLogic.h"
#include "actors/PlayerLevelup.h"
#include "actors/PlayerPickups.h"
#include "actors/PlayerStatText.h"
#include "actors/PlayerStats.h"
#include "actors/PlayerMovement.h"
#include "actors/WeaponController.h"
#include "control/ChallengeManager.h"
#include "control/DesignJson.h"
#include "control/GameLogic.h"
#include "control/Game_Equip.h"
#include "control/LevelSettings.h"
#include "control/PurchaseList.h"
#include "control/Statistics.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Templates.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/render/SpriteRenderer.h"
#include "foundations/GM.h"
#include "foundations/LocalizationHelper.h"
#include "presentation/DamageBehaviour.h"
#include "foundations/PerformanceOptions.h"
#include "presentation/SoundManager.h"
#include "presentation/ParticleEffects.h"

namespace vexlo {

VEXLO_REGISTER_COMPONENT(PlayerLogic);

using Type = CharacterUpgradeData::CharacterFeatureType;

// nearbyint follows the current rounding mode; in the default one ties go to the even number, so
// 2.5 gives 2 and 3.5 gives 4.
float round_half_even(float v) { return static_cast<float>(std::nearbyint(static_cast<double>(v))); }

// Binds the design fields to their data names, so renaming a string cuts off data stored under it.
// Running values such as hp_ and max_hp_c are not listed. next_exp has a lower bound of 1 because
// at 0 a hero without experience would already pass the level test in check_xp.
void PlayerLogic::describe(eng::Fields<PlayerLogic>& f) {
    f.add("unique_id", &PlayerLogic::unique_id)
        .add("gameplayName", &PlayerLogic::gameplayName)
        .add("gameplayNameLoc", &PlayerLogic::gameplayNameLoc)
        .add("gameplayNameAbbrev", &PlayerLogic::gameplayNameAbbrev)
        .add("gameplayNameAbbrevLoc", &PlayerLogic::gameplayNameAbbrevLoc)
        .add("gameplayDescription", &PlayerLogic::gameplayDescription)
        .add("gameplayDescriptionLoc", &PlayerLogic::gameplayDescriptionLoc)
        .add("gameplaySprite", &PlayerLogic::gameplaySprite)
        .add("priority", &PlayerLogic::priority)
        .add("debug_only", &PlayerLogic::debug_only)
        .add("coming_soon", &PlayerLogic::coming_soon)
        .add("locking_challenge", &PlayerLogic::locking_challenge)
        .add("locking_gold_cost", &PlayerLogic::locking_gold_cost)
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
    // The search may answer with the hero itself; taking that as the bar would make set_hp scale
    // the whole hero.
    if (eng::GameObject* bar = game_object().find("HealthBar_Fill"); bar && bar != &game_object()) healthBar_ = bar;
    // Written directly, since set_hp would resize the bar before start has read its full width.
    hp_ = static_cast<float>(max_hp);
    target_position = Component::transform().position();
}

void PlayerLogic::start() {
    if (LevelSettings* l = LevelSettings::Instance.get()) l->SetupInteractableLights(game_object());
    // The hit particles' pool is prepared once the hero has its particle template.
    RefreshNumeroOggettiScia();
    // A first value for the maximum; set_hp further down uses whatever the stat refresh has made
    // of it.
    max_hp_c = static_cast<float>(max_hp);
    for (size_t i = 0; i < Component::transform().child_count(); ++i) {
        eng::GameObject& child = Component::transform().child_object(i);
        // A weapon without a name takes its object's name, with a warning so that the data can be
        // completed.
        if (auto* w = child.get_component<WeaponController>(); w && w->name.empty()) {
            w->name = child.name();
            eng::log_warning("child_weapon missing name: " + child.name());
        }
    }
    // The full width has to be read before set_hp below, which multiplies this value by the health
    // ratio.
    if (eng::GameObject* bar = healthBar_.get()) healthBar_transform_fullscale = bar->transform().local_scale().x;
    rerolls_amount_current = rerolls_amount_c = rerolls_amount;
    banish_amount_current = banish_amount_c = banish_amount;
    // The level's modifiers on the hero come with the level controller's list of them.
    powerup_data_level_effects.clear();
    // Effects are collected first and the stats worked out from them next; the weapons follow, and
    // health is filled last, when max_hp_c is settled.
    refresh_persistency_effects();
    refresh_equip_effects();
    refresh_player_stats(true);
    PlayerStats::refresh_every_weapon();
    set_hp(max_hp_c);
    // Comes after the stats, and may give the hero the starting weapon.
    setup_weapons();
}

void PlayerLogic::RefreshNumeroOggettiScia() {
    // A count of 0 switches the trail off, because update_afterimages returns at once on it.
    numero_oggetti_scia_c = PerformanceOptions::PlayerTrail ? numero_oggetti_scia : 0;
}











// Turns the hero into the forge's test dummy: applyDamage_internal then deals nothing, and
// fixed_update brings the hero back when it strays out of bounds. The stats are rebuilt with the
// flag already set.
void PlayerLogic::SetForgeMode() {
    // The on-screen stick and run saving are switched off by their owners in the forge.
    forge_mode_ = true;
    refresh_persistency_effects();
    refresh_equip_effects();
    refresh_player_stats(true);
    // Hands movement over to the animation and leaves the control direction pointing along
    // positive x. A hero without the component is left as it is.
    if (auto* m = game_object().get_component<PlayerMovement>()) {
        m->movement_controlled_by_animation = true;
        m->control_direction = {1.0f, 0.0f};
    }
}

// ---- Stat pipeline, pickups, level-ups and texts (their pieces) ---------------------

void PlayerLogic::refresh_player_stats(bool warmup) { PlayerStats::refresh_player_stats(*this, warmup); }
// These forwards keep PlayerLogic the single entry point for callers; changes of behaviour belong
// in the class each one names.
void PlayerLogic::refresh_persistency_effects() { PlayerStats::refresh_persistency_effects(*this); }
void PlayerLogic::refresh_equip_effects() { PlayerStats::refresh_equip_effects(*this); }
void PlayerLogic::apply_equip_effect(const CharacterUpgradeData& e) { PlayerStats::apply_equip_effect(*this, e); }
float PlayerLogic::change_weapon_stat(const CharacterUpgradeData& e, float a) const {
    return PlayerStats::change_weapon_stat(*this, e, a);
}
void PlayerLogic::onEquipmentChanged() { PlayerStats::onEquipmentChanged(*this); }
void PlayerLogic::onPersistancyChanged() { PlayerStats::onPersistancyChanged(*this); }
void PlayerLogic::onWeaponStatsChangedFromAnimation() { PlayerStats::onWeaponStatsChangedFromAnimation(*this); }

bool PlayerLogic::Collect(CollectibleLogic& c) { return PlayerPickups::Collect(*this, c); }
bool PlayerLogic::can_collect(const CollectibleLogic& c) const { return PlayerPickups::can_collect(*this, c); }
bool PlayerLogic::collectWeapon(eng::GameObject& w, float t, TimeAccumulationMode m) {
    return PlayerPickups::collectWeapon(*this, w, t, m);
}
bool PlayerLogic::collectEquipment(const EquipData& e, float t, TimeAccumulationMode m) {
    return PlayerPickups::collectEquipment(*this, e, t, m);
}
void PlayerLogic::update_temporary_equips(float dt) { PlayerPickups::update_temporary_equips(*this, dt); }
void PlayerLogic::update_attraction(float dt) { PlayerPickups::update_attraction(*this, dt); }
// Takes no hero: the refresh is not tied to this object.
void PlayerLogic::refresh_collectables_range() { PlayerPickups::refresh_collectables_range(); }

void PlayerLogic::check_xp() { PlayerLevelup::check_xp(*this); }
void PlayerLogic::level_up_classi() { PlayerLevelup::level_up_classi(*this); }
void PlayerLogic::level_up_weapon() { PlayerLevelup::level_up_weapon(*this); }
void PlayerLogic::show_classi_levelup_screen() { PlayerLevelup::show_classi_levelup_screen(*this); }
void PlayerLogic::show_weapon_levelup_screen() { PlayerLevelup::show_weapon_levelup_screen(*this); }
PlayerLogic::ClassOffer PlayerLogic::class_offer() const { return PlayerLevelup::class_offer(*this); }
PlayerLogic::WeaponOffer PlayerLogic::weapon_offer(int draw) const { return PlayerLevelup::weapon_offer(*this, draw); }
void PlayerLogic::refresh_equipment_availability_and_levelups() {
    PlayerLevelup::refresh_equipment_availability_and_levelups(*this);
}
eng::GameObject* PlayerLogic::gain_or_levelup_weapon(eng::GameObject* w) {
    return PlayerLevelup::gain_or_levelup_weapon(*this, w);
}
void PlayerLogic::levelup_class(Game_Equip& g) { PlayerLevelup::levelup_class(*this, g); }
void PlayerLogic::setWeaponLevel(WeaponController& w, int level) { PlayerLevelup::setWeaponLevel(*this, w, level); }
void PlayerLogic::removeWeapon(WeaponController& w) { PlayerLevelup::removeWeapon(*this, w); }
std::vector<WeaponController*> PlayerLogic::all_weapons() const { return PlayerLevelup::all_weapons(*this); }
std::vector<eng::GameObject*> PlayerLogic::weapons_selected_for_treasure(int value) {
    return PlayerLevelup::weapons_selected_for_treasure(*this, value);
}
void PlayerLogic::setup_weapons() { PlayerLevelup::setup_weapons(*this); }

std::string PlayerLogic::GetStatTextPause() const { return PlayerStatText::GetStatTextPause(*this); }
std::string PlayerLogic::GetStatTextTitle() { return PlayerStatText::GetStatTextTitle(*this); }
std::string PlayerLogic::GetTraitsTextTitle() const { return PlayerStatText::GetTraitsTextTitle(*this); }
std::string PlayerLogic::getSummaryTraitStringWithIcon(const CharacterUpgradeData& trait) {
    return PlayerStatText::getSummaryTraitStringWithIcon(trait);
}
std::string PlayerLogic::GetWeaponEndingStats() { return PlayerStatText::GetWeaponEndingStats(); }
std::string PlayerLogic::getSummaryStringWithIcon(const std::string& key, float value, const std::string& unit) {
    return PlayerStatText::getSummaryStringWithIcon(key, value, unit);
}
// Unlike the overload above, this one passes the hero along with a group of effects.
std::string PlayerLogic::getSummaryStringWithIcon(const std::vector<const CharacterUpgradeData*>& group) const {
    return PlayerStatText::getSummaryStringWithIcon(*this, group);
}

// ---- Catalogue entry -------------------------------------------------------------

std::string PlayerLogic::ElementName() const { return DesignJson::localized(gameplayNameLoc, gameplayName); }

std::string PlayerLogic::ElementNameShort() const {
    return DesignJson::localized(gameplayNameAbbrevLoc, gameplayNameAbbrev);
}

std::string PlayerLogic::ElementDescription() const {
    return DesignJson::localized(gameplayDescriptionLoc, gameplayDescription);
}

std::string PlayerLogic::GetUnlockMessage() const {
    return LocalizationHelper::GetLocalization("player_unlock_message", "You have unlocked a new character") + ": " +
           ElementName();
}

// Separate from the gold price: the challenge decides this, and is_purchased decides the other.
bool PlayerLogic::is_locked() const { return !ChallengeManager::IsUnlocked(&locking_challenge); }

bool PlayerLogic::is_purchased() const {
    // A hero without a price counts as bought and needs no entry in the profile.
    if (locking_gold_cost <= 0) return true;
    // The entry is the object's name, not the shown one. process_purchase must use the same list
    // and name, and renaming the object would lose earlier purchases.
    return GameLogic::profile.is_purchased("PurchasedHeroes", game_object().name());
}

bool PlayerLogic::process_purchase() {
    // Any answer other than Failed counts as success.
    return GameLogic::profile.buy("PurchasedHeroes", game_object().name(), locking_gold_cost) !=
           PurchaseList::Result::Failed;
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

// Stops at 0 but has no upper limit, so callers that add health cap it themselves, as the
// regeneration does. It also never starts the death; applyDamage_internal checks for that.
void PlayerLogic::set_hp(float v) {
    hp_ = std::max(v, 0.0f);
    eng::GameObject* bar = healthBar_.get();
    if (!bar) return;
    // Without a positive maximum the bar is empty, which avoids a division by zero.
    const float r = max_hp_c > 0.0f ? hp_ / max_hp_c : 0.0f;
    eng::Vec2 s = bar->transform().local_scale();
    bar->transform().set_local_scale({r * healthBar_transform_fullscale, s.y});
    if (eng::SpriteRenderer* sr = bar->get_component<eng::SpriteRenderer>()) {
        // Red below a quarter, yellow below half, green from there on. With a maximum of 120, 29
        // is red, 30 is exactly 0.25 and so yellow, and 60 is green.
        if (r < 0.25f) sr->color = {1, 0, 0, 1};
        else if (r < 0.5f) sr->color = {1, 0.92156863f, 0.015686275f, 1};
        else sr->color = {0, 1, 0, 1};
    }
}

void PlayerLogic::setDefaultColor(eng::Color color) {
    // Kept as well as painted, because the end of a flash restores this colour. Called during a
    // flash, the new colour gives way again at the next fixed step.
    defaultColor = color;
    if (eng::SpriteRenderer* s = spriteRenderer_.get()) s->color = color;
}

// Records the request; fixed_update does the painting. The duration counts fixed steps, and a new
// call restarts the count.
void PlayerLogic::flash(eng::Color color, int duration) {
    flash_color = color;
    flash_total_duration = duration;
    flash_duration = 0;
}

// Returns the damage after armour and multiplier, or 0 when nothing is dealt.
float PlayerLogic::applyDamage_internal(float d) {
    // A hero who has won takes no more damage.
    if (forge_mode_ || GameLogic::run.victory_begun) return 0.0f;
    // Armour is a plain subtraction: armour 5 absorbs a hit of 5 completely and leaves 15 of a hit
    // of 20, before the multiplier.
    if (d - armor_c <= 0.0f) return 0.0f;
    const float damage = (d - armor_c) * GameLogic::damageFixMultiplier;
    // The full amount is counted, even the part beyond the health that was left.
    Statistics::run.damage += damage;
    flash({1, 0, 0, 1}, 10);
    // A single hit cannot kill from above 100 health: at 150, a hit of 200 leaves 1. From exactly
    // 100 or less the hit takes its full effect.
    if (hp_ > 100.0f && damage >= hp_) {
        set_hp(1.0f);
    } else {
        set_hp(hp_ - damage);
        if (hp_ <= 0.0f) die();
    }
    const float clock = static_cast<float>(eng::Engine::get().time());
    // At least half a second of engine time lies between two hit sounds. The test for an empty
    // list also protects the random index below.
    if (clock > next_damage_se_time && !SE_onHit.empty()) {
        SoundEffect& se = SE_onHit[static_cast<size_t>(GM::rand(0, static_cast<int32_t>(SE_onHit.size())))];
        if (SoundManager* sound = SoundManager::Instance.get()) sound->playSEClip(se, Component::transform().position());
        next_damage_se_time = clock + 0.5f;
    }
    return damage;
}

float PlayerLogic::applyDamage(float damage, bool, eng::Vec2 direction, bool, int) {
    // The particles appear on every call, even when armour or forge mode then reduces the damage
    // to 0. The critical flag, the animation flag and the weapon id play no part for the hero.
    ParticleEffects::AtHit(Component::transform().position(), direction.angle_deg());
    return applyDamage_internal(damage);
}

// An enemy counts once per fixed step, however often its contact is reported; fixed_update empties
// the list of ids. The id is noted before the damage, so an absorbed hit uses up the turn too.
void PlayerLogic::applyDamageFromSource(EnemyLogic& enemy) {
    auto& seen = enemies_that_damaged_me_this_frame_;
    if (std::find(seen.begin(), seen.end(), enemy.id()) != seen.end()) return;
    seen.push_back(enemy.id());
    // The direction runs from the enemy to the hero and turns the hit particles.
    applyDamage(static_cast<float>(enemy.damage_c) * enemy.bullet_time_damage_multiplier, false,
                Component::transform().position() - enemy.Component::transform().position(), false, 0);
}

// Has no limit per step, unlike the enemy contact above, and no direction: the particles get the
// angle of a zero vector.
void PlayerLogic::applyDamageFromAction(eng::GameObject*, int damage) {
    applyDamage(static_cast<float>(damage), false, {}, false, 0);
}

void PlayerLogic::die() {
    // Further hits at 0 health come here again; the flag lets the death run once.
    if (dead) return;
    dead = true;
    // A follower bot falls alone; the run goes on.
    if (isBot) return;
    // Set before the signal, so that its listeners already find the run over.
    if (LevelSettings::Instance) LevelSettings::Instance->gameover = true;
    // Outside bots, something must listen to hero_died by now, or the run would have no way to
    // end.
    if (hero_died.empty()) throw std::runtime_error("Could no fild gameoverScreen");
    hero_died(*this);
}

void PlayerLogic::show_hp_change(int delta, bool critical) {
    if (!PerformanceOptions::ShowDamage || !LevelSettings::Instance) return;
    // The number shown is a tenth of the change, so less than 10 would read 0. A loss of 25 shows
    // 2 and a gain of 37 shows 3 in green.
    if (std::abs(delta) < 10) return;
    const eng::Vec2 at = transform().position();
    if (delta <= 0) DamageBehaviour::Show(at, -delta / 10, critical ? eng::Color{1, 0, 0, 1} : eng::Color::white());
    else DamageBehaviour::Show(at, delta / 10, {0, 1, 0, 1});
}

void PlayerLogic::fixed_update() {
    // A pause holds the flash, temporary equipment and regeneration, and keeps the list of enemies
    // that have already hit.
    if (GameLogic::run.Paused) return;
    enemies_that_damaged_me_this_frame_.clear();
    if (flash_duration < flash_total_duration) {
        if (eng::SpriteRenderer* s = spriteRenderer_.get()) s->color = flash_color;
        // With a duration of 10, the flash colour stands after steps 1 to 9 and the tenth restores
        // the default. Setting the total to 0 then keeps this block closed until the next flash.
        if (++flash_duration >= flash_total_duration) {
            flash_total_duration = 0;
            if (eng::SpriteRenderer* s = spriteRenderer_.get()) s->color = defaultColor;
        }
    }
    update_temporary_equips(GameLogic::process.GamePlayFixedDeltaTime);
    // Slow work is spread over rounds; the hero's regeneration and the bounds check take their
    // turn in this one.
    if (GameLogic::run.slow_second_update_round == FixedUpdateRounds::PlayerHpUpdate) {
        if (hp_ < max_hp_c && hp_regen_c != 0.0f && !dead) {
            const int before = static_cast<int>(hp_);
            // The cap is needed here because set_hp has none: 98 of 100 with a regeneration of 5
            // ends at 100.
            set_hp(std::min(max_hp_c, hp_ + hp_regen_c));
            // Whole points are compared, so a step from 10.2 to 10.5 asks for no number.
            const int after = static_cast<int>(hp_);
            if (after != before) show_hp_change(after - before, false);
        }
        // returning_ keeps later rounds from starting a second routine while the first is still at
        // work.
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
        // Looked up again after each wait, since the hero may have been destroyed between frames;
        // the routine then just ends.
        PlayerLogic* p = hero.get();
        if (!p) co_return;
        auto* body = p->game_object().get_component<eng::Rigidbody2D>();
        const eng::Vec2 at = body ? body->position() : p->Component::transform().position();
        // Within 5 units of the origin is close enough. The position is read again each frame, so
        // the move is repeated until it has taken effect.
        if (at.magnitude() <= 5.0f) break;
        // A hero with a rigidbody is moved through it, and its position is read from it too, so
        // that test and move agree.
        if (body) body->move_position({0, 0});
        else p->Component::transform().set_position({0, 0});
        co_await eng::NextFrame{};
    }
    if (PlayerLogic* p = hero.get()) p->returning_done();
}
}  // namespace

void PlayerLogic::return_to_centre() {
    // Set before the routine starts, so that an end reached at once would not be overwritten.
    returning_ = true;
    start_routine(back_to_centre(eng::Ref<PlayerLogic>(this)));
}

// ---- Afterimage trail ---------------------------------------------------------------

void PlayerLogic::update() {
    update_attraction(GameLogic::process.GamePlayFixedDeltaTime);
    update_afterimages();
}

// Recycles a small ring of sprites, oldest first in scie: each frame the oldest moves to the hero
// and becomes the newest. At rest the copies gather on the hero, as no distance is checked.
void PlayerLogic::update_afterimages() {
    const int n = numero_oggetti_scia_c;
    if (n <= 0) return;
    std::erase_if(scie, [](const eng::Ref<eng::SpriteRenderer>& r) { return !r.get(); });
    // The ring is filled when it is empty, on the first frame that needs it, not topped up when
    // single sprites are lost.
    if (scie.empty()) {
        eng::Engine* engine = eng::Engine::current();
        if (scia.empty() || !engine) return;
        eng::GameObject* t = nullptr;
        try {
            t = &engine->templates().get(scia);
        } catch (const std::exception& ex) {
            eng::log_error("Afterimage template " + scia + ": " + ex.what());
            // Clearing the name stops further tries, so the error is logged once and not on each
            // frame.
            scia.clear();
            return;
        }
        for (int i = 0; i < n; ++i) {
            eng::GameObject* go = eng::instantiate(*t);
            eng::SpriteRenderer* sr = go ? go->get_component<eng::SpriteRenderer>() : nullptr;
            // A template without a renderer still works: the copy gets one, and its picture comes
            // from the hero below.
            if (!sr && go) sr = go->add_component<eng::SpriteRenderer>();
            if (sr) scie.emplace_back(sr);
        }
        if (scie.empty()) return;
    }
    eng::Ref<eng::SpriteRenderer> oldest = scie.front();
    scie.erase(scie.begin());
    if (eng::SpriteRenderer* sr = oldest.get()) {
        sr->transform().set_position(Component::transform().position());
        // Copies the hero's picture of this moment, so the trail shows past animation frames.
        if (eng::SpriteRenderer* mine = spriteRenderer_.get()) sr->sprite = mine->sprite;
        sr->color.a = 64.0f / 255.0f;
        sr->order_in_layer = -1;
    }
    scie.push_back(oldest);
    const int count = static_cast<int>(scie.size());
    // The last entry is skipped, as it was just set to alpha 64 and layer -1 above.
    for (int i = 0; i + 1 < count; ++i) {
        if (eng::SpriteRenderer* sr = scie[i].get()) {
            // Older copies are fainter and lie further back. With n = 4 the step is 8: alphas 32,
            // 40 and 48 on layers -5, -4 and -3. The division is whole, so above 32 copies the
            // step is 0 and these all have alpha 32.
            sr->color.a = static_cast<float>((32 / n) * i + 32) / 255.0f;
            sr->order_in_layer = i - n - 1;
        }
    }
}

}  // namespace vexlo
