/*
 * Applies an enemy's data-driven features at start and on each step, and moves the feature lists
 * between JSON and memory. start_features() changes the enemy's working values once and notes
 * which features need stepping; update_features() then visits only those. The two share the
 * temp_value fields of a feature, which hold countdowns, a starting angle or a partner. The codec
 * at the end reads, writes and remaps the list for templates, leaving the temp_value fields out of
 * the JSON.
 */
#include "actors/EnemyFeatures.h"

#include <algorithm>
#include <cmath>

#include "actors/EnemyLogic.h"
#include "actors/PlayerLogic.h"
#include "control/GameLogic.h"
#include "control/LevelSettings.h"
#include "engine/core/Templates.h"

namespace vexlo {

using eng::GameObject;
using Feature = EnemyLogic::EnemyFeature;
using FT = EnemyLogic::EnemyFeature::FeatureType;

// Expects max_hp_c and the camera allowances to be set already, and has to run before the current
// hit points are filled from max_hp_c. EnemyLogic::Initialize() keeps that order.
void EnemyFeatures::start_features(EnemyLogic& e) {
    LevelSettings* level = LevelSettings::Instance.get();
    for (size_t i = 0; i < e.features.size(); ++i) {
        Feature& f = e.features[i];
        switch (f.type) {
            case FT::HpXLevel: {
                // A missing upper limit is replaced in the feature itself, so the clamp below
                // needs no special case.
                if (f.value2 == 0.0f) f.value2 = 9999.0f;
                const PlayerLogic* h = EnemyLogic::current_hero();
                float lv = static_cast<float>(h ? h->level : 1);
                // Clamps the hero's level between value1 and value2: with limits 2 and 5, level 1
                // gives 2, level 3 gives 3 and level 7 gives 5. The lower limit is tested first
                // and wins if the two cross.
                float m = f.value1 > lv ? f.value1 : (f.value2 < lv ? f.value2 : lv);
                // With the default rounding mode, halves go to the even number: 5 hit points times
                // 2.5 is 12.5 and becomes 12.
                e.max_hp_c = static_cast<int>(std::nearbyint(static_cast<float>(e.max_hp_c) * m));
                break;
            }
            case FT::LeaveTrail:
            case FT::Rotation:
                // Stores the index, not a pointer, so the entry stays usable if the feature vector
                // reallocates.
                e.updatable_features.push_back(i);
                break;
            case FT::RotateAsDir: {
                e.updatable_features.push_back(i);
                GameObject* o = f.value3.get() ? f.value3.get() : &e.game_object();
                // Remembers the angle the object was placed with. update_features() adds the
                // heading to it, so art drawn at an angle keeps its offset.
                f.temp_value1 = o->transform().rotation();
                break;
            }
            case FT::ExpandedCameraAllowance: {
                // Starts from the level's value where there is one, so a repeated feature replaces
                // the earlier result and does not multiply it again.
                float bx = level ? static_cast<float>(level->x_camera_allowance) : e.x_camera_allowance;
                float by = level ? static_cast<float>(level->y_camera_allowance) : e.y_camera_allowance;
                e.x_camera_allowance = f.value1 * bx;
                e.y_camera_allowance = f.value2 * by;
                break;
            }
            case FT::SharedHp: {
                // A partner that started later may already have written itself in here; then the
                // link is kept.
                if (f.temp_value3.get() || !level) break;
                for (EnemyLogic* other : level->registry.all_enemies.live()) {
                    if (other == &e) continue;
                    auto it = std::find_if(other->features.begin(), other->features.end(),
                                           [](const Feature& g) { return g.type == FT::SharedHp; });
                    if (it == other->features.end()) continue;
                    // Both ends are linked at once, because the enemy that started first found no
                    // partner to link to. EnemyLogic::applyDamage() follows this link to pass on
                    // the hit points.
                    f.temp_value3 = &other->game_object();
                    it->temp_value3 = &e.game_object();
                    break;
                }
                break;
            }
            default:
                break;
        }
    }
}

void EnemyFeatures::update_features(EnemyLogic& e) {
    const float dt = GameLogic::process.GamePlayFixedDeltaTime;
    for (size_t idx : e.updatable_features) {
        // Guards against a feature list that has become shorter since the indices were stored.
        if (idx >= e.features.size()) continue;
        Feature& f = e.features[idx];
        GameObject* o = f.value3.get() ? f.value3.get() : &e.game_object();
        switch (f.type) {
            case FT::LeaveTrail: {
                f.temp_value1 -= dt;
                // The countdown has to fall below 0. With value1 at 0.05 and steps of 0.02 it goes
                // 0.03, 0.01, -0.01, so the third step leaves a trail object and restarts it.
                if (f.temp_value1 < 0.0f) {
                    f.temp_value1 = f.value1;
                    if (GameObject* t = f.value3.get())
                        LevelSettings::instantiate_with_scatter(*t, e.transform().position(), f.value2);
                }
                break;
            }
            case FT::RotateAsDir: {
                float z = o->transform().rotation();
                // The wanted angle is the starting angle plus the heading; a is what is still
                // missing. A zero control direction counts as heading 0.
                float a = f.temp_value1 + std::atan2(e.control_direction.y, e.control_direction.x) * eng::kRad2Deg - z;
                // Brings the difference into one turn, then the next line picks the shorter way
                // round. Wanted 10 and current 350 give -340, which wraps to 20; a difference of
                // 350 becomes -10.
                a = std::clamp(a - std::floor(a / 360.0f) * 360.0f, 0.0f, 360.0f);
                if (a > 180.0f) a -= 360.0f;
                // Differences of up to one degree are left alone, so the object does not keep
                // correcting itself around its goal.
                if (std::fabs(a) > 1.0f) {
                    // value1 is a turning speed in degrees per second: 90 with a step of 0.02
                    // allows 1.8 degrees either way.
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

}  // namespace vexlo

// ---- Feature lists in templates ------------------------------------------------

namespace eng {

using vexlo::EnemyLogic;

// The position of a name in this table is the numeric value of its feature type, so the table, the
// enum and the limits 12 and 13 below have to change together.
void FieldCodec<std::vector<EnemyLogic::EnemyFeature>>::read(V& v, const nlohmann::json& j, LoadContext& ctx) {
    static const char* names[] = {"HpXLevel",         "LeaveTrail",         "DeathSpawn",
                                  "DeathShader",      "RotateAsDir",        "Rotation",
                                  "ChangeMovement",   "ActivateChildHp",    "DeactivateChildHp",
                                  "ExpandedCameraAllowance", "TriggerGameoverOnDeath", "SharedHp",
                                  "DeactivateChildOnStart"};
    if (!j.is_array()) throw DataError("expected an array of features");
    // Replaces whatever the list held; keys absent from an entry keep the feature's default
    // values.
    v.assign(j.size(), EnemyLogic::EnemyFeature{});
    for (size_t i = 0; i < j.size(); ++i) {
        const auto& fj = j[i];
        auto& f = v[i];
        // Built in steps: g++ 12 at -O3 warns falsely on "[" + std::string.
        std::string where = "[";
        where += std::to_string(i);
        where += "]";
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
                // An unknown key is an error, so a misspelt field stops the load and is not
                // silently ignored.
                throw DataError(where + ": unknown field '" + k + "'");
            }
        }
    }
}

// Types go out as numbers, which read() accepts as well as names. The temp_value fields are
// run-time state and are not written.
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
        // Both references go through the clone map, including the run-time partner that write()
        // leaves out.
        FieldCodec<Ref<GameObject>>::remap(f.value3, map);
        FieldCodec<Ref<GameObject>>::remap(f.temp_value3, map);
    }
}

}  // namespace eng
