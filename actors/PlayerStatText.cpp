/*
 * Builds rich text from the hero's computed stats and effect lists. stat_head prints the totals;
 * summary_groups then collects the remaining visible effects by type, and each group becomes one
 * line through value_text and labelled. Names, icons and priorities come from GameLogic's terms.
 * GetStatTextTitle rebuilds the hero's stats before reading them, while GetStatTextPause prints
 * them as they stand. GetWeaponEndingStats is separate and reads the run's Statistics.
 */
#include "actors/PlayerStatText.h"

#include <algorithm>
#include <map>
#include <stdexcept>

#include "actors/PlayerLogic.h"
#include "control/GameLogic.h"
#include "control/Statistics.h"
#include "foundations/LocalizationHelper.h"
#include "foundations/NumberFormat.h"

namespace vexlo {

namespace {

using Type = CharacterUpgradeData::CharacterFeatureType;
using Op = CharacterUpgradeData::Operator;

// Gives null both without a GameLogic and for an unknown code, so callers must check. The pointer
// leads into GameLogic's own table and is not owned here.
const DataBase::CodeIconName* term(const std::string& code) {
    GameLogic* gl = GameLogic::Instance.get();
    if (!gl) return nullptr;
    auto it = gl->terms.find(code);
    return it == gl->terms.end() ? nullptr : &it->second;
}

// The name of an icon inside its atlas ("icons/heart" -> "heart").
std::string icon_tag(const std::string& icon) {
    const size_t slash = icon.rfind('/');
    return "<sprite=\"IconSetSquared\" name=\"" + (slash == std::string::npos ? icon : icon.substr(slash + 1)) + "\">";
}

// Together with is_percent this decides which sum an effect joins. An operator in neither group
// adds nothing to the text, so a new one has to be entered in one of them, and in level_step if it
// grows with the level.
bool is_additive(Op o) {
    return o == Op::AddX || o == Op::AddXPerLevel || o == Op::AddXPer5Levels || o == Op::AddXPer10Levels ||
           o == Op::AddXPer20Levels;
}
bool is_percent(Op o) {
    return o == Op::MultiplyX || o == Op::AddXPercentPerLevel || o == Op::AddXPercentPer5Levels ||
           o == Op::AddXPercentPer10Levels || o == Op::AddXPercentPer20Levels;
}

// The totals the head shows; their groups are left out below it.
bool in_head(Type t) {
    return t == Type::HpRegen || t == Type::HpMax || t == Type::GoldMultiplier || t == Type::MovementSpeed ||
           t == Type::PickupRange;
}

// "+a" and "+b%" of the two sums, each only when not zero.
std::string value_text(float a, float b) {
    // b is a fraction, so 0.1 stands for 10%. With a = 5 and b = 0.1 the two parts are joined
    // directly as "+5+10%"; with both zero the text is empty.
    std::string value;
    if (a != 0.0f) value += NumberFormat::Format(a, "+#.##;-#.##;0");
    if (b != 0.0f) value += NumberFormat::Format(b, "+#.#%;-#.#%;+0%");
    return value;
}

// "<icon> Term: value", the term's plain name without an icon, the type's own name
// without a term.
std::string labelled(Type type, const std::string& value) {
    const std::string name = CharacterUpgradeData::NameOf(type);
    const DataBase::CodeIconName* t = term(name);
    if (!t) return name + ": " + value;
    if (!t->icon.empty()) return icon_tag(t->icon) + " " + t->ElementName() + ": " + value;
    return t->ElementName() + ": " + value;
}

// The head of both stat summaries.
std::string stat_head(const PlayerLogic& p) {
    std::string out = LocalizationHelper::GetLocalization("PauseStats", "Stats") + ":\n";
    // The units in the player's language ("hp", "hp/s", "m/s", "m" in English).
    using L = LocalizationHelper;
    using T = PlayerStatText;
    // Health is kept at ten times the displayed number. The maximum is cut to a whole number, so
    // 1255 shows 125, while regeneration keeps a decimal: 15 shows 1.5.
    out += T::getSummaryStringWithIcon("max_hp", static_cast<float>(static_cast<int>(p.max_hp_c / 10.0f)),
                                       L::GetLocalization("unit_hp", "hp"));
    out += T::getSummaryStringWithIcon("hp_regen", p.hp_regen_c / 10.0f, L::GetLocalization("unit_hp_per_second", "hp/s"));
    out += T::getSummaryStringWithIcon("movement_speed", p.movement_speed_c,
                                       L::GetLocalization("unit_metres_per_second", "m/s"));
    out += T::getSummaryStringWithIcon("gold_multiplier", p.gold_multiplier_c, "");
    out += T::getSummaryStringWithIcon("pickup_range", p.pickup_range_c, L::GetLocalization("unit_metres", "m"));
    return out;
}

// The effects of the lists with ShowInSummary, out of the head, grouped by type.
using Groups = std::map<Type, std::vector<const CharacterUpgradeData*>>;
// The groups hold pointers into the given lists, so those lists must not change while the groups
// are in use. The map also sorts the groups by the type's enum value.
Groups summary_groups(std::initializer_list<const PlayerLogic::Effects*> lists) {
    Groups groups;
    for (const PlayerLogic::Effects* list : lists)
        for (const CharacterUpgradeData& e : *list)
            if (e.ShowInSummary && !in_head(e.type)) groups[e.type].push_back(&e);
    return groups;
}

// The step of a per-level operator (1, 5, 10 or 20 levels); 0 for the others.
int level_step(Op o) {
    switch (o) {
        case Op::AddXPercentPerLevel:
        case Op::AddXPerLevel: return 1;
        case Op::AddXPercentPer5Levels:
        case Op::AddXPer5Levels: return 5;
        case Op::AddXPercentPer10Levels:
        case Op::AddXPer10Levels: return 10;
        case Op::AddXPercentPer20Levels:
        case Op::AddXPer20Levels: return 20;
        default: return 0;
    }
}

}  // namespace

// Ends its line itself, unlike the group overload, whose callers add the line break. The term's
// own name is the fallback when the label has no translation.
std::string PlayerStatText::getSummaryStringWithIcon(const std::string& key, float value, const std::string& unit) {
    const DataBase::CodeIconName* t = term(key);
    if (!t) throw std::out_of_range("stat text: no term \"" + key + "\"");
    const std::string label = LocalizationHelper::GetLocalization(key, t->name);
    return icon_tag(t->icon) + " " + label + ": " + NumberFormat::Format(value, "0.#") + " " + unit + "\n";
}

// The effects in the group must share one type, because only the first one's is read for the label
// and the health scaling. An empty group gives an empty text.
std::string PlayerStatText::getSummaryStringWithIcon(const PlayerLogic& p, const std::vector<const CharacterUpgradeData*>& group) {
    if (group.empty()) return "";
    const Type type = group.front()->type;
    float a = 0.0f, b = 0.0f;
    for (const CharacterUpgradeData* e : group) {
        if (is_additive(e->operation)) a += e->CalcBonus(p.level);
        else if (is_percent(e->operation)) b += e->CalcBonus(p.level);
    }
    // Only the flat sum is scaled to displayed health: +50 shows as +5. A percentage means the
    // same on either scale.
    if (type == Type::HpMax || type == Type::HpRegen) a /= 10.0f;
    return labelled(type, value_text(a, b));
}

std::string PlayerStatText::getSummaryTraitStringWithIcon(const CharacterUpgradeData& trait) {
    const Op o = trait.operation;
    float a = is_additive(o) ? trait.X : 0.0f;
    if (trait.type == Type::HpMax || trait.type == Type::HpRegen) a /= 10.0f;
    float b = 0.0f;
    // A multiplier is shown as its difference from 1, so 1.5 gives +50%. It must be tested first,
    // because is_percent accepts MultiplyX too and would divide it by 100.
    if (o == Op::MultiplyX) b = trait.X - 1.0f;
    else if (is_percent(o)) b = trait.X / 100.0f;
    std::string value = value_text(a, b);
    // For AddXPercentPer5Levels with X = 3, the value "+3%" is followed by the text for
    // "every_5_levels". The key itself appears if that text has no translation.
    if (const int step = level_step(o)) {
        const std::string key = "every_" + std::to_string(step) + "_levels";
        value += LocalizationHelper::GetLocalization(key, key);
    }
    return labelled(trait.type, value);
}

std::string PlayerStatText::GetStatTextTitle(PlayerLogic& p) {
    // The order matters: refresh_player_stats applies the effect lists that the two calls before
    // it rebuild. Passing true keeps the change of health from popping up.
    p.refresh_persistency_effects();
    p.refresh_equip_effects();
    p.refresh_player_stats(true);
    std::string out = stat_head(p);
    // Each list is grouped on its own, so a type found in both gets two lines. The pause text
    // merges its lists into one line per type.
    for (const PlayerLogic::Effects* list : {&p.powerup_data_persistency, &p.class_n_temp_effects})
        for (auto& [type, group] : summary_groups({list})) out += getSummaryStringWithIcon(p, group) + "\n";
    return out;
}

std::string PlayerStatText::GetTraitsTextTitle(const PlayerLogic& p) {
    std::string out;
    for (const CharacterUpgradeData& t : p.hero_traits) out += getSummaryTraitStringWithIcon(t) + "\n";
    return out;
}

std::string PlayerStatText::GetWeaponEndingStats() {
    const Statistics::Run& r = Statistics::run;
    const int now = GameLogic::run.secondi_passati;
    auto line = [](int key, int time, int damage) {
        // An entry upgraded in the second it was taken has no time to divide by.
        const float dps = time > 0 ? static_cast<float>(damage) / static_cast<float>(time) : 0.0f;
        return "[" + std::to_string(key) + "] TIME USED: " + std::to_string(time) + " s, " +
               "TOT DMG: " + std::to_string(damage) + "  " + "DPS [" + NumberFormat::Format(dps, "0.00") + "]\n";
    };
    std::string out;
    if (GameLogic::advancedStatsEnabled)
        for (const auto& [key, acquired] : r.weapon_acquired_times_advanced) {
            // A weapon taken in the current second has no time in use yet and is left out.
            if (now - acquired <= 0) continue;
            auto up = r.weapon_upgraded_advanced.find(key);
            // An upgraded entry stops counting at its upgrade: taken at 60 and upgraded at 180 it
            // was used for 120 s, and 900 damage gives a DPS of 7.50. Without an upgrade the time
            // runs up to now.
            const int time = (up != r.weapon_upgraded_advanced.end() ? up->second : now) - acquired;
            out += line(key, time, r.weapon_damage_advanced.at(key));
        }
    for (const auto& [key, acquired] : r.weapon_acquired_times) {
        if (now - acquired <= 0) continue;
        // The lookup with at() relies on the damage table having an entry for each acquired
        // weapon.
        out += line(key, now - acquired, r.weapon_damage.at(key));
    }
    return out;
}

std::string PlayerStatText::GetStatTextPause(const PlayerLogic& p) {
    std::string out = stat_head(p);
    Groups groups = summary_groups({&p.hero_traits, &p.powerup_data_persistency, &p.powerup_data_level_effects, &p.class_n_temp_effects});
    std::vector<Type> order;
    for (auto& [type, _] : groups) order.push_back(type);
    auto priority = [](Type t) {
        const DataBase::CodeIconName* term_of = term(CharacterUpgradeData::NameOf(t));
        return term_of ? term_of->priority : 0;
    };
    // Lower priorities come first, and a type without a term counts as 0. The stable sort keeps
    // equal priorities in the enum order that the map supplied.
    std::stable_sort(order.begin(), order.end(), [&](Type x, Type y) { return priority(x) < priority(y); });
    for (Type t : order) out += getSummaryStringWithIcon(p, groups[t]) + "\n";
    return out;
}

}  // namespace vexlo
