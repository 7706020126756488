/*
 * Handles upgrade effects, each one a stat, an operator and a number X, limited to certain weapons
 * by a text filter. ListFromJson loads them and drops entries it cannot interpret;
 * process_weapon_filter must then turn the filter into ids before admits can accept a weapon.
 * CombineSimilarEffects folds effects of the same stat, operator and filter into one. CalcBonus
 * and ApplyOperator compute the effect at a level, while TraitBonus and ValueText prepare it for
 * display. The codec at the end stores lists of effects as component fields through the same JSON
 * functions.
 */
#include "foundations/CharacterUpgradeData.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <stdexcept>
#include <unordered_map>
#include <utility>

#include "engine/core/Log.h"
#include "foundations/LocalizationHelper.h"
#include "foundations/NumberFormat.h"

namespace vexlo {

using FT = CharacterUpgradeData::CharacterFeatureType;
using Op = CharacterUpgradeData::Operator;

namespace {

// These names are what JSON holds for a stat, so renaming one makes existing data with the old
// name unreadable.
constexpr EnumName kFeatureTypeNames[] = {
    {0, "Damage"},           {1, "AmmoInClip"},
    {2, "ManyShot"},         {3, "BulletLife"},
    {4, "BulletSpeed"},      {5, "ReloadTime"},
    {6, "TimeBtwShots"},     {7, "EquiSpread"},
    {8, "RandomSpread"},     {9, "Penetration"},
    {10, "AreaOfEffect"},    {11, "NormalSpeed"},
    {12, "WeaponLevel"},     {13, "WeaponSlots"},
    {14, "EquipmentSlots"},  {15, "HpMax"},
    {16, "HpRegen"},         {17, "Armor"},
    {18, "ExpMultiplier"},   {19, "GoldMultiplier"},
    {20, "HealMultiplier"},  {21, "Kickback"},
    {22, "ExplosionRadius"}, {23, "ExplosionDamage"},
    {24, "ScaleBullet"},     {25, "DurationOfEffect"},
    {26, "MoreProjectiles"}, {27, "MovementSpeed"},
    {28, "PickupRange"},     {29, "Luck"},
    {30, "CriticalChance"},  {31, "CriticalMultiplier"},
    {32, "CriticalBonus"},   {33, "ActivateGameObjectWithIdX"},
    {34, "Reroll"},          {35, "Banish"},
    {36, "ForgeProjectileDPSLimit"}, {37, "ForgeSupportDPSLimit"},
    {38, "ForgeOrbitingDPSLimit"},   {39, "FixedSpread"},
};

// IsAdditionalOperation, IsPercentAdd and TraitBonus test these numbers directly: 0 and 7 to 10
// add an amount, 1 and 3 to 6 change by a share. Renumbering the operators means changing those
// tests as well.
constexpr EnumName kOperatorNames[] = {
    {0, "AddX"},
    {1, "MultiplyX"},
    {2, "SetToX"},
    {3, "AddXPercentPerLevel"},
    {4, "AddXPercentPer5Levels"},
    {5, "AddXPercentPer10Levels"},
    {6, "AddXPercentPer20Levels"},
    {7, "AddXPerLevel"},
    {8, "AddXPer5Levels"},
    {9, "AddXPer10Levels"},
    {10, "AddXPer20Levels"},
};

// The one place stat texts turn numbers into text.
std::string FormatNumber(float v, const char* format) { return NumberFormat::Format(v, format); }

// Whole levels per step of a per-level operator; 0 for the others.
int32_t steps_of(Op op) {
    // The result is used as a divisor, so it may be divided by only for the per-level operators;
    // the others would divide by zero.
    switch (op) {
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

// Blank- and comma-separated tokens, empty ones dropped, lower-cased.
std::vector<std::string> filter_tokens(const std::string& filter) {
    std::vector<std::string> out;
    std::string cur;
    for (char c : filter) {
        if (c == ' ' || c == ',') {
            if (!cur.empty()) out.push_back(std::move(cur));
            // A moved-from string has no specified content, so it is cleared before the next
            // token.
            cur.clear();
        } else {
            // tolower is undefined for negative char values, hence the cast through unsigned char.
            cur.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(c))));
        }
    }
    if (!cur.empty()) out.push_back(std::move(cur));
    return out;
}

// An empty string counts as blank too, since all_of is true for an empty range.
bool blank(const std::string& s) {
    return std::all_of(s.begin(), s.end(), [](char c) { return std::isspace(static_cast<unsigned char>(c)); });
}

// A whole number, optionally signed; false for anything else.
bool parse_int(const std::string& s, int32_t& out) {
    const char* b = s.data();
    const char* e = b + s.size();
    if (b != e && *b == '+') ++b;
    if (b == e) return false;
    auto [p, ec] = std::from_chars(b, e, out);
    // Both tests are needed: "12x" parses as 12 but stops early, and a number beyond int32 reports
    // an error. out may already hold the 12 when the result is false.
    return ec == std::errc() && p == e;
}

// The filter as a merge key: two texts that admit the same weapons give one key.
std::string filter_key(const std::string& filter) {
    // Blank text, text with only separators and "ALL" share the key "all", and "1, 2" and "1 2"
    // both become "1,2". Tokens keep their order, so "2 1" has a key of its own.
    if (blank(filter)) return "all";
    auto tokens = filter_tokens(filter);
    if (tokens.empty()) return "all";
    std::string k;
    for (auto& t : tokens) {
        if (!k.empty()) k += ',';
        k += t;
    }
    return k;
}

}  // namespace

std::span<const EnumName> CharacterUpgradeData::FeatureTypeNames() { return kFeatureTypeNames; }
std::span<const EnumName> CharacterUpgradeData::OperatorNames() { return kOperatorNames; }

std::string CharacterUpgradeData::NameOf(CharacterFeatureType t) {
    const char* n = enum_name(kFeatureTypeNames, static_cast<int32_t>(t));
    return n ? n : std::to_string(static_cast<int32_t>(t));
}

std::string CharacterUpgradeData::NameOf(Operator o) {
    const char* n = enum_name(kOperatorNames, static_cast<int32_t>(o));
    return n ? n : std::to_string(static_cast<int32_t>(o));
}

std::string CharacterUpgradeData::ElementName() const {
    return LocalizationHelper::GetLocalizationKeepingBons(&nameLoc, name);
}

// Builds the set of admitted weapon ids from left to right. With usable weapons 1, 2 and 3,
// "all,-3" admits 1 and 2, while "-3,all" admits all three because "all" refills the set. A list
// that starts with plain ids starts from an empty set.
void CharacterUpgradeData::process_weapon_filter(const std::set<int32_t>& all_usable_weapons) {
    // The filter is worked out once; a later call with other usable weapons changes nothing.
    if (weapon_filter_processed) return;
    std::unordered_set<int32_t> usable(all_usable_weapons.begin(), all_usable_weapons.end());
    // Emplaced before parsing, so the filter counts as processed even when a token fails.
    auto& set = weapon_filter_processed.emplace();
    if (blank(weapon_filter)) {
        set = usable;
        return;
    }
    auto tokens = filter_tokens(weapon_filter);
    if (tokens.empty()) {
        set = usable;
        return;
    }
    try {
        for (const auto& token : tokens) {
            if (token == "all") {
                set = usable;
            } else if (token[0] == '-') {
                int32_t id = 0;
                if (!parse_int(token.substr(1), id))
                    throw std::invalid_argument("token " + token + " in weapon_filter is not a valid int");
                // Ids must be positive and usable, for removal as well as for adding.
                if (id <= 0 || !usable.count(id))
                    throw std::invalid_argument(std::to_string(id) +
                                                " is not a valid weapon in the CharacterUpgradeData with name " + name);
                set.erase(id);
            } else {
                int32_t id = 0;
                if (!parse_int(token, id))
                    throw std::invalid_argument("token " + token + " in weapon_filter is not a valid int");
                if (id <= 0 || !usable.count(id))
                    throw std::invalid_argument(token + " is not a valid weapon in the CharacterUpgradeData with name " +
                                                name);
                set.insert(id);
            }
        }
    } catch (const std::exception& e) {
        // The first bad token ends the parsing, and what came before it stays: "1,x,2" admits only
        // weapon 1.
        eng::log_error("Error in upgrade_data " + name + ", " + e.what());
    }
}

// Refuses every weapon until process_weapon_filter has run.
bool CharacterUpgradeData::admits(int32_t weapon_id) const {
    return weapon_filter_processed && weapon_filter_processed->count(weapon_id) > 0;
}

// SetToX belongs neither here nor to IsPercentAdd.
bool CharacterUpgradeData::IsAdditionalOperation() const {
    int32_t o = static_cast<int32_t>(operation);
    return o == 0 || (o >= 7 && o <= 10);
}

bool CharacterUpgradeData::IsPercentAdd() const {
    int32_t o = static_cast<int32_t>(operation);
    return o == 1 || (o >= 3 && o <= 6);
}

// The change an effect brings at a level, without the base value: an amount for the adding
// operators and a fraction for the percent ones. MultiplyX with 1.25 gives 0.25.
float CharacterUpgradeData::CalcBonus(int32_t level) const {
    const float L = static_cast<float>(level);
    switch (operation) {
        case Op::AddX: return X;
        case Op::MultiplyX: return X - 1.0f;
        case Op::AddXPercentPerLevel: return X * L / 100.0f;
        case Op::AddXPercentPer5Levels:
        case Op::AddXPercentPer10Levels:
        case Op::AddXPercentPer20Levels:
            // The integer division counts full steps only: X = 10 per 5 levels at level 12 gives
            // 12 / 5 = 2 steps, so 10 * 2 / 100 = 0.2. Below level 5 it gives 0.
            return X * static_cast<float>(level / steps_of(operation)) / 100.0f;
        case Op::AddXPerLevel: return X * L;
        case Op::AddXPer5Levels:
        case Op::AddXPer10Levels:
        case Op::AddXPer20Levels: return X * static_cast<float>(level / steps_of(operation));
        default: return 9999.0f;
    }
}

// Applies one effect to the value a. At level 12 with a = 50, AddXPercentPer5Levels with X = 10
// gives 50 * 1.2 = 60, and AddXPer5Levels with X = 3 gives 50 + 3 * 2 = 56. An unknown operator
// leaves a as it is.
float CharacterUpgradeData::ApplyOperator(Operator op, float a, float x, int32_t level) {
    const float L = static_cast<float>(level);
    switch (op) {
        case Op::AddX: return a + x;
        case Op::MultiplyX: return a * x;
        case Op::SetToX: return x;
        case Op::AddXPercentPerLevel: return a * (x * L / 100.0f + 1.0f);
        case Op::AddXPercentPer5Levels:
        case Op::AddXPercentPer10Levels:
        case Op::AddXPercentPer20Levels:
            return a * (x * static_cast<float>(level / steps_of(op)) / 100.0f + 1.0f);
        case Op::AddXPerLevel: return a + x * L;
        case Op::AddXPer5Levels:
        case Op::AddXPer10Levels:
        case Op::AddXPer20Levels: return a + x * static_cast<float>(level / steps_of(op));
        default: return a;
    }
}

// Merged effects come out in the order in which their stat, operator and filter first appeared.
// They carry no name, as only the operator, the stat, X, the filter text and the two display flags
// are taken over.
std::vector<CharacterUpgradeData> CharacterUpgradeData::CombineSimilarEffects(
    std::span<const CharacterUpgradeData> effects) {
    std::vector<CharacterUpgradeData> merged;
    std::vector<CharacterUpgradeData> activations;
    // The weapon filter is part of the key: effects meant for different weapons
    // must keep their own filters.
    std::unordered_map<int32_t, std::vector<std::pair<std::string, size_t>>> by_key;
    for (const auto& e : effects) {
        // X is not summed for these; each activation is kept whole and placed after the merged
        // effects.
        if (e.type == FT::ActivateGameObjectWithIdX) {
            activations.push_back(e);
            continue;
        }
        // Stat and operator share one integer, which stays unique while operator numbers are below
        // 65536: stat 2 with operator 3 gives 131075.
        const int32_t key = static_cast<int32_t>(e.type) * 65536 + static_cast<int32_t>(e.operation);
        std::string filter = filter_key(e.weapon_filter);
        auto& slots = by_key[key];
        auto slot = std::find_if(slots.begin(), slots.end(), [&](const auto& s) { return s.first == filter; });
        if (slot == slots.end()) {
            CharacterUpgradeData r;
            r.type = e.type;
            r.operation = e.operation;
            r.X = e.X;
            r.weapon_filter = e.weapon_filter;
            r.ShowInSummary = e.ShowInSummary;
            r.ShowInGameOver = e.ShowInGameOver;
            // Stores an index, not a pointer, because merged may move its elements as it grows.
            // The size must be read before the push_back below to point at the new entry.
            slots.emplace_back(std::move(filter), merged.size());
            merged.push_back(std::move(r));
            continue;
        }
        CharacterUpgradeData& r = merged[slot->second];
        // A merged effect is shown only if every effect in it allows that.
        if (!e.ShowInSummary) r.ShowInSummary = false;
        if (!e.ShowInGameOver) r.ShowInGameOver = false;
        switch (e.operation) {
            case Op::AddX:
            case Op::AddXPercentPerLevel:
            case Op::AddXPercentPer5Levels:
            case Op::AddXPercentPer10Levels:
            case Op::AddXPercentPer20Levels:
            case Op::AddXPerLevel:
            case Op::AddXPer5Levels:
            case Op::AddXPer10Levels:
            case Op::AddXPer20Levels: r.X += e.X; break;
            // Multipliers add their bonuses instead of multiplying: 1.2 and 1.5 become 1.2 + 0.5 =
            // 1.7.
            case Op::MultiplyX: r.X += e.X - 1.0f; break;
            // The last effect in the list wins, so the order of the input matters here.
            case Op::SetToX: r.X = e.X; break;
            default:
                // Reached only when a second effect with the same unknown operator, stat and
                // filter arrives; a single one passes through.
                throw std::logic_error("cannot merge effects with operator " +
                                       std::to_string(static_cast<int32_t>(e.operation)));
        }
    }
    for (auto& a : activations) merged.push_back(std::move(a));
    return merged;
}

// Splits the effect into a flat amount a and a fraction b. The per-level operators give the value
// of one step, and LevelStep tells how many levels that step takes. SetToX leaves both at 0.
void CharacterUpgradeData::TraitBonus(float& a, float& b) const {
    a = IsAdditionalOperation() ? X : 0.0f;
    // HpMax and HpRegen show a tenth of their flat amount: X = 25 gives 2.5. The fraction b is not
    // scaled.
    if (type == FT::HpMax || type == FT::HpRegen) a = a / 10.0f;
    const int32_t o = static_cast<int32_t>(operation);
    if (operation == Op::MultiplyX) b = X - 1.0f;
    else if (o >= 3 && o <= 6) b = X / 100.0f;
    else b = 0.0f;
}

int32_t CharacterUpgradeData::LevelStep() const { return steps_of(operation); }

// A part that is 0 is left out, so the text is empty when both are. b is passed as a fraction,
// 0.15 for 15 percent.
std::string CharacterUpgradeData::ValueText(float a, float b) {
    std::string s;
    if (a != 0.0f) s += FormatNumber(a, "+#.##;-#.##;0");
    if (b != 0.0f) s += FormatNumber(b, "+#.#%;-#.#%;+0%");
    return s;
}

CharacterUpgradeData CharacterUpgradeData::FromJson(const DesignDataReader& r, bool& ok) {
    r.expect_object();
    CharacterUpgradeData d;
    r.read("name", d.name);
    d.nameLoc = read_localized(r, "nameLoc");
    ok = r.read_enum("type", d.type, kFeatureTypeNames);
    // read_enum stands before && ok so that the operator is read even when the stat was bad.
    ok = r.read_enum("operation", d.operation, kOperatorNames) && ok;
    r.read("X", d.X);
    r.read("weapon_filter", d.weapon_filter);
    r.finish();
    return d;
}

// One bad entry costs only itself; the others keep their order.
std::vector<CharacterUpgradeData> CharacterUpgradeData::ListFromJson(const DesignDataReader& list) {
    std::vector<CharacterUpgradeData> out;
    for (size_t i = 0; i < list.size(); ++i) {
        DesignDataReader e = list.at(i);
        bool ok = true;
        CharacterUpgradeData d = FromJson(e, ok);
        // An effect on an unknown stat or with an unknown operator would change the wrong thing.
        if (ok) out.push_back(std::move(d));
        else e.warn("effect skipped");
    }
    return out;
}

// Writes the same six keys that FromJson reads. The display flags and the processed filter are not
// stored, so process_weapon_filter has to run again after loading.
nlohmann::json CharacterUpgradeData::ToJson() const {
    nlohmann::json j;
    j["name"] = name;
    j["nameLoc"] = localized_to_json(nameLoc);
    j["type"] = enum_to_json(kFeatureTypeNames, static_cast<int32_t>(type));
    j["operation"] = enum_to_json(kOperatorNames, static_cast<int32_t>(operation));
    j["X"] = X;
    j["weapon_filter"] = weapon_filter;
    return j;
}

}  // namespace vexlo

namespace eng {

void FieldCodec<std::vector<vexlo::CharacterUpgradeData>>::read(std::vector<vexlo::CharacterUpgradeData>& v,
                                                                 const nlohmann::json& j, LoadContext&) {
    vexlo::DesignDataReader r(j, "");
    // A null field means an empty list and is not passed on to the list reader.
    if (j.is_null()) {
        v.clear();
        return;
    }
    v = vexlo::CharacterUpgradeData::ListFromJson(r);
}

nlohmann::json FieldCodec<std::vector<vexlo::CharacterUpgradeData>>::write(
    const std::vector<vexlo::CharacterUpgradeData>& v, const SaveContext&) {
    // Starting from an array makes an empty list come out as [] and not as null.
    auto a = nlohmann::json::array();
    for (const auto& e : v) a.push_back(e.ToJson());
    return a;
}

}  // namespace eng
