#pragma once
// The hero: design stats and their current values (suffix _c), hit points with
// armour, the last-hit survival rule, regeneration and the health bar, death, the
// forge dummy and the afterimage trail. Its pieces: PlayerStats (the stat rebuild),
// PlayerPickups, PlayerLevelup (experience, offers, weapons) and PlayerStatText.
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "actors/IDamageable.h"
#include "control/IChallengeLockableElement.h"
#include "engine/core/Event.h"
#include "engine/core/Registry.h"
#include "engine/core/Routine.h"
#include "engine/render/Sprite.h"
#include "foundations/ChallengeData.h"
#include "foundations/EquipData.h"
#include "foundations/TimeAccumulationMode.h"
#include "foundations/CharacterUpgradeData.h"
#include "presentation/HeroView.h"
#include "presentation/SoundEffect.h"

namespace eng {
class SpriteRenderer;
}

namespace vexlo {

class CollectibleLogic;
class EnemyLogic;
class Game_Equip;
class WeaponController;

class PlayerLogic : public eng::ComponentOf<PlayerLogic>,
                    public IDamageable,
                    public IChallengeLockableElement,
                    public HeroView {
public:
    static constexpr const char* TypeName = "PlayerLogic";
    static void describe(eng::Fields<PlayerLogic>& f);

    using Effects = std::vector<CharacterUpgradeData>;

    // Catalogue: names with their locale keys (empty: the plain text), the grid's
    // picture, order and flags, the unlocking challenge (type None: no lock) and the
    // gold price (0 or less: free).
    int unique_id = 0;
    int priority = 0;
    std::string gameplayName = "Rose";
    std::string gameplayNameLoc;
    std::string gameplayNameAbbrev = "Rose";
    std::string gameplayNameAbbrevLoc;
    std::string gameplayDescription = "Rose is a knight, and the knight is Rose.";
    std::string gameplayDescriptionLoc;
    eng::Sprite gameplaySprite;
    bool debug_only = false;
    bool coming_soon = false;
    ChallengeData locking_challenge;
    int locking_gold_cost = 0;

    // Design stats (hit points in tenths).
    int max_hp = 1000;
    int armor = 0;
    int weapon_slots = 6;
    int equip_slots = 6;
    int rerolls_amount = 0;
    int banish_amount = 0;
    float exp_multiplier = 1.0f;
    float gold_multiplier = 1.0f;
    float heal_multiplier = 1.0f;
    float movement_speed = 10.0f;  // units per second
    float hp_regen = 0.0f;         // tenths per game second
    float pickup_range = 1.0f;
    float luck = 100.0f;           // per cent
    int numero_oggetti_scia = 4;
    // Hurt sounds, one drawn at random per hit, at most one every 0.5 s of game clock.
    std::vector<SoundEffect> SE_onHit;
    float next_damage_se_time = 0.0f;

    // Current stats.
    float max_hp_c = 1000.0f;
    float armor_c = 0.0f;
    float weapon_slots_c = 6.0f;
    float equip_slots_c = 6.0f;
    int rerolls_amount_c = 0;
    int banish_amount_c = 0;
    float exp_multiplier_c = 1.0f;
    float gold_multiplier_c = 1.0f;
    float heal_multiplier_c = 1.0f;
    float movement_speed_c = 10.0f;
    float hp_regen_c = 0.0f;
    float pickup_range_c = 1.0f;
    float luck_c = 100.0f;
    float luckf_c = 1.0f;
    float consumable_duration_c = 1.0f;
    int numero_oggetti_scia_c = 4;
    // Remaining rerolls and banishes of the run.
    int rerolls_amount_current = 0;
    int banish_amount_current = 0;

    // Effect lists, applied in this order.
    Effects hero_traits;
    Effects powerup_data_persistency;
    Effects powerup_data_level_effects;
    Effects class_n_temp_effects;
    std::vector<std::shared_ptr<Game_Equip>> temporary_equips;

    int level = 1;
    int weaponlevel = 0;
    std::set<int> activatedGameobjectsThisRun;
    bool isBot = false;

    // Where enemies and the follower aim: the body position at the start of the last
    // step, and the distance it is heading per second.
    eng::Vec2 target_position{};
    eng::Vec2 prediction_effect{};

    // Health display.
    bool dead = false;
    eng::Color defaultColor = eng::Color::white();
    eng::Color flash_color = eng::Color::white();
    int flash_total_duration = 0;
    int flash_duration = 0;
    float healthBar_transform_fullscale = 1.0f;

    // Afterimage trail: the template of one afterimage, by name.
    std::string scia;
    // The hero's face on the HUD.
    eng::Sprite gameplayFaceUI;
    std::vector<eng::Ref<eng::SpriteRenderer>> scie;

    // Experience and level-ups (PlayerLevelup).
    float exp = 0.0f;
    int next_exp = 10;
    float levelup_experience_multiplier = 1.0f;
    int levelup_experience_add = 10;
    int target_level = 45;
    int fourth_choice_base_chance = 25;
    std::vector<eng::Ref<eng::GameObject>> unlockable_weapons_internal;
    std::vector<eng::Ref<eng::GameObject>> override_unlockable_weapons;
    eng::Ref<eng::GameObject> starting_weapon;
    // Availability, rebuilt by refresh_equipment_availability_and_levelups.
    std::vector<eng::Ref<eng::GameObject>> armi_possedute, armi_possedute_non_maxate, armi_non_possedute;
    std::vector<std::shared_ptr<Game_Equip>> class_possedute, class_possedute_non_maxate, class_non_possedute;
    // Levels reserved by weapon id during a treasure draw.
    std::map<int, int> temp_weapon_equip_level;

    // What a level-up or a weapon chest offers. The level-up screens subscribe to the
    // hero's offer events; with no subscriber the first candidate is taken at once
    // and logged, so a run without screens still levels up.
    struct ClassOffer {
        std::vector<std::shared_ptr<Game_Equip>> candidates;
        int choices = 4;
    };
    struct WeaponOffer {
        std::vector<eng::Ref<eng::GameObject>> candidates;  // owned weapons or templates
        int choices = 3;
    };
    eng::Event<const ClassOffer&> class_offer_opened;
    eng::Event<const WeaponOffer&> weapon_offer_opened;

    // Pickups (PlayerPickups). -1 while no magnet runs.
    float attracting_exp_duration = -1.0f;

    // The run's hero has died (the death transition answers); with nobody to
    // answer, death raises an error.
    static inline eng::Event<PlayerLogic&> hero_died;
    // The hero gained a level (raised after level and next_exp change, before the offer).
    eng::Event<PlayerLogic&> levelled;
    // Raised at the end of every stat rebuild; the hero's weapons rebuild theirs.
    eng::Event<PlayerLogic&> StatsRefreshed;

    bool ForgeMode() const { return forge_mode_; }

    // Stat pipeline (PlayerStats).
    void refresh_player_stats(bool warmup);
    void refresh_persistency_effects();
    void refresh_equip_effects();
    void apply_equip_effect(const CharacterUpgradeData& levelup);
    float change_weapon_stat(const CharacterUpgradeData& levelup, float actual_stat) const;
    void onEquipmentChanged();
    void onPersistancyChanged();
    // Rebuilds the classes and the stats, then every weapon in the scene.
    void onWeaponStatsChangedFromAnimation();
    void RefreshStatsEditor() { onWeaponStatsChangedFromAnimation(); }
    void SetForgeMode();
    // The forge dummy's walk back to the centre has ended.
    void returning_done() { returning_ = false; }
    void RefreshNumeroOggettiScia();

    // HeroView.
    bool view_is_bot() const override { return isBot; }
    eng::GameObject& view_object() const override { return game_object(); }
    bool view_alive() const override { return is_alive(); }
    float view_exp() const override { return exp; }
    int view_next_exp() const override { return next_exp; }
    void view_refresh_trail() override { RefreshNumeroOggettiScia(); }

    // IDamageable.
    float hp() const override { return hp_; }
    void set_hp(float value) override;
    bool is_alive() const override { return !dead; }
    eng::Transform& transform() const override { return Component::transform(); }
    int PenetrationCost() const override { return 1; }
    void setDefaultColor(eng::Color color) override;
    float applyDamage(float damage, bool critical, eng::Vec2 direction, bool suppress_animation,
                      int weapon_id) override;

    // Contact damage: each enemy hurts at most once per fixed step.
    void applyDamageFromSource(EnemyLogic& enemy);
    void applyDamageFromAction(eng::GameObject* owner, int damage);
    float applyDamage_internal(float damage);
    void die();
    void show_hp_change(int delta, bool critical);
    void flash(eng::Color color, int duration);

    // Pickups.
    bool Collect(CollectibleLogic& coll);
    bool can_collect(const CollectibleLogic& coll) const;
    bool collectWeapon(eng::GameObject& weapon, float temp_seconds, TimeAccumulationMode mode);
    bool collectEquipment(const EquipData& equip, float temp_seconds, TimeAccumulationMode mode);
    // Counts timed equipment down by one step; expired entries are removed.
    void update_temporary_equips(float dt);
    // The magnet's countdown, once per rendered frame.
    void update_attraction(float dt);
    // Applies the pickup range to every lying collectable.
    void refresh_collectables_range();

    // IChallengeLockableElement. Purchases are
    // stored under "PurchasedHeroes" by the template's object name.
    int ElementID() const override { return unique_id; }
    std::string ElementName() const override;
    std::string ElementNameShort() const;
    std::string ElementDescription() const override;
    eng::Sprite ElementIcon() const override { return gameplaySprite; }
    bool DebugOnly() const override { return debug_only; }
    bool ComingSoon() const override { return coming_soon; }
    std::string GetUnlockMessage() const override;
    const ChallengeData* GetLockingChallenge() const override { return &locking_challenge; }
    int GetPurchaseCost() const override { return locking_gold_cost; }
    bool is_purchased() const override;
    bool is_locked() const override;
    bool is_purchasable() const override { return locking_gold_cost > 0 && !is_purchased(); }
    bool process_purchase() override;
    bool CanLevelup() const { return !dead; }

    // Stat texts (PlayerStatText). The pause menu's summary: the head
    // of five totals, then the effects grouped by feature type.
    std::string GetStatTextPause() const;
    // Hero selection's summary: rebuilds this hero's upgrades, classes and stats, then
    // the head and the upgrade and class effects (the hero's own traits left out).
    std::string GetStatTextTitle();
    // One line per hero trait.
    std::string GetTraitsTextTitle() const;
    // One trait at face value, with its "every N levels" step.
    static std::string getSummaryTraitStringWithIcon(const CharacterUpgradeData& trait);
    // Debug table of the run's weapons: time in use, damage, damage per second.
    static std::string GetWeaponEndingStats();
    // "<icon> Label: value unit" for a head total; throws std::out_of_range without its term.
    static std::string getSummaryStringWithIcon(const std::string& key, float value, const std::string& unit);
    // One feature type's effects: their additive and percent sums at the hero's level.
    std::string getSummaryStringWithIcon(const std::vector<const CharacterUpgradeData*>& group) const;

    // Experience and offers.
    void check_xp();
    void level_up_classi();
    void level_up_weapon();
    void show_classi_levelup_screen();
    void show_weapon_levelup_screen();
    ClassOffer class_offer() const;
    WeaponOffer weapon_offer(int draw) const;
    void refresh_equipment_availability_and_levelups();
    eng::GameObject* gain_or_levelup_weapon(eng::GameObject* arma_da_ottenere);
    void levelup_class(Game_Equip& g);
    void setWeaponLevel(WeaponController& weapon, int new_level);
    void removeWeapon(WeaponController& weapon);
    std::vector<WeaponController*> all_weapons() const;
    std::vector<eng::GameObject*> weapons_selected_for_treasure(int value);
    // The hero's weapon list and starting weapon, at the end of the start-up.
    void setup_weapons();

    eng::SpriteRenderer* healthBar_sprite() const;
    eng::Color healthBar_color() const;

    void awake() override;
    void start() override;
    void fixed_update() override;
    void update() override;

private:
    float hp_ = 1000.0f;
    bool forge_mode_ = false;
    std::vector<eng::ObjectId> enemies_that_damaged_me_this_frame_;
    eng::Ref<eng::SpriteRenderer> spriteRenderer_;
    eng::Ref<eng::GameObject> healthBar_;
    void update_afterimages();
    void return_to_centre();
    bool returning_ = false;

    friend class PlayerLevelup;
    friend class PlayerPickups;
    friend class PlayerStatText;
    friend class PlayerStats;
};

// Half to even on the value widened to double.
float round_half_even(float v);

}  // namespace vexlo
