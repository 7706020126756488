#include "actors/PlayerStatText.h"

#include <algorithm>
#include <map>
#include <stdexcept>

#include "actors/PlayerLogic.h"
#include "control/GameLogic.h"
#include "foundations/LocalizationHelper.h"
#include "foundations/NumberFormat.h"

namespace vexlo {

namespace {

using Type = CharacterUpgradeData::CharacterFeatureType;
using Op = CharacterUpgradeData::Operator;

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

}  // namespace

std::string PlayerStatText::getSummaryStringWithIcon(const std::string& key, float value, const std::string& unit) {
    const DataBase::CodeIconName* t = term(key);
    if (!t) throw std::out_of_range("stat text: no term \"" + key + "\"");
    const std::string label = LocalizationHelper::GetLocalization(key, t->name);
    return icon_tag(t->icon) + " " + label + ": " + NumberFormat::Format(value, "0.#") + " " + unit + "\n";
}

std::string PlayerStatText::getSummaryStringWithIcon(const PlayerLogic& p, const std::vector<const CharacterUpgradeData*>& group) {
    if (group.empty()) return "";
    const Type type = group.front()->type;
    float a = 0.0f, b = 0.0f;
    for (const CharacterUpgradeData* e : group) {
        if (is_additive(e->operation)) a += e->CalcBonus(p.level);
        else if (is_percent(e->operation)) b += e->CalcBonus(p.level);
    }
    if (type == Type::HpMax || type == Type::HpRegen) a /= 10.0f;
    std::string value;
    if (a != 0.0f) value += NumberFormat::Format(a, "+#.##;-#.##;0");
    if (b != 0.0f) value += NumberFormat::Format(b, "+#.#%;-#.#%;+0%");
    const std::string name = CharacterUpgradeData::NameOf(type);
    const DataBase::CodeIconName* t = term(name);
    if (!t) return name + ": " + value;
    if (!t->icon.empty()) return icon_tag(t->icon) + " " + t->ElementName() + ": " + value;
    return t->ElementName() + ": " + value;
}

std::string PlayerStatText::GetStatTextPause(const PlayerLogic& p) {
    std::string out = LocalizationHelper::GetLocalization("PauseStats", "Stats") + ":\n";
    // The units in the player's language ("hp", "hp/s", "m/s", "m" in English).
    using L = LocalizationHelper;
    out += getSummaryStringWithIcon("max_hp", static_cast<float>(static_cast<int>(p.max_hp_c / 10.0f)),
                                    L::GetLocalization("unit_hp", "hp"));
    out += getSummaryStringWithIcon("hp_regen", p.hp_regen_c / 10.0f, L::GetLocalization("unit_hp_per_second", "hp/s"));
    out += getSummaryStringWithIcon("movement_speed", p.movement_speed_c,
                                    L::GetLocalization("unit_metres_per_second", "m/s"));
    out += getSummaryStringWithIcon("gold_multiplier", p.gold_multiplier_c, "");
    out += getSummaryStringWithIcon("pickup_range", p.pickup_range_c, L::GetLocalization("unit_metres", "m"));

    std::map<Type, std::vector<const CharacterUpgradeData*>> groups;
    for (const PlayerLogic::Effects* list : {&p.hero_traits, &p.powerup_data_persistency, &p.powerup_data_level_effects, &p.class_n_temp_effects})
        for (const CharacterUpgradeData& e : *list)
            if (e.ShowInSummary && !in_head(e.type)) groups[e.type].push_back(&e);
    std::vector<Type> order;
    for (auto& [type, _] : groups) order.push_back(type);
    auto priority = [](Type t) {
        const DataBase::CodeIconName* term_of = term(CharacterUpgradeData::NameOf(t));
        return term_of ? term_of->priority : 0;
    };
    std::stable_sort(order.begin(), order.end(), [&](Type x, Type y) { return priority(x) < priority(y); });
    for (Type t : order) out += getSummaryStringWithIcon(p, groups[t]) + "\n";
    return out;
}

}  // namespace vexlo
