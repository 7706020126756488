#include "control/TriggeredAction.h"

#include <cmath>

#include "engine/core/Scene.h"
#include "engine/render/Camera.h"

#include "control/GameLogic.h"
#include "engine/core/Log.h"
#include "foundations/DesignDataReader.h"
#include "foundations/NetworkLogic.h"
#include "foundations/NumberFormat.h"
#include "presentation/Camera_Effects.h"
#include "presentation/GameObjectPool.h"

namespace vexlo {

namespace {
constexpr EnumName kActionNames[] = {{0, "DestroySelf"}, {12, "ChangeWeatherToXPowerY"}};
constexpr EnumName kTriggerNames[] = {{6, "ElapsedTime"}};
}  // namespace

void TriggeredAction::describe(eng::Fields<TriggeredAction>& f) {
    f.add("value1", &TriggeredAction::value1)
        .add("repeat", &TriggeredAction::repeat)
        .add("canPoolOnDestroy", &TriggeredAction::canPoolOnDestroy)
        .custom(
            "trigger_type",
            [](TriggeredAction& t, const nlohmann::json& j) {
                DesignDataReader r(j, "trigger_type");
                int32_t v = static_cast<int32_t>(t.trigger_type);
                if (!r.as_enum(v, kTriggerNames)) eng::log_warning("TriggeredAction: unknown trigger type, elapsed time kept");
                else t.trigger_type = static_cast<TriggerType>(v);
            },
            [](const TriggeredAction& t) { return enum_to_json(kTriggerNames, static_cast<int32_t>(t.trigger_type)); })
        .custom(
            "actions",
            [](TriggeredAction& t, const nlohmann::json& j) {
                t.actions.clear();
                DesignDataReader list(j, "actions");
                if (!list.is_array()) {
                    list.warn("expected an array of actions");
                    return;
                }
                for (size_t i = 0; i < list.size(); ++i) {
                    DesignDataReader e = list.at(i);
                    ActivatedAction a;
                    if (!e.is_object() || !e.read_enum("action_type", a.action_type, kActionNames)) {
                        e.warn("action skipped");
                        continue;
                    }
                    e.read("X", a.X);
                    e.read("Y", a.Y);
                    e.read("Z", a.Z);
                    t.actions.push_back(a);
                }
            },
            [](const TriggeredAction& t) {
                auto a = nlohmann::json::array();
                for (auto& x : t.actions) {
                    nlohmann::json e = {{"action_type", enum_to_json(kActionNames, static_cast<int32_t>(x.action_type))}};
                    if (x.action_type == ActivatedAction::ActionType::ChangeWeatherToXPowerY)
                        e.update({{"X", x.X}, {"Y", x.Y}, {"Z", x.Z}});
                    a.push_back(std::move(e));
                }
                return a;
            });
}

VEXLO_REGISTER_COMPONENT(TriggeredAction);

bool TriggeredAction::has_destroy_self() const {
    for (auto& a : actions)
        if (a.action_type == ActivatedAction::ActionType::DestroySelf) return true;
    return false;
}

void TriggeredAction::start() {
    Triggered = false;
    temp_value1 = value1;
}

void TriggeredAction::fixed_update() {
    if (Triggered || temp_value1 <= 0.0f) return;
    temp_value1 -= GameLogic::process.GamePlayFixedDeltaTime;
    while (temp_value1 < 0.0f) {
        Activate();
        if (!repeat || value1 <= 0.0f) {
            Triggered = true;
            return;
        }
        temp_value1 += value1;
    }
}

void TriggeredAction::Activate() {
    for (auto& a : actions) {
        if (a.action_type == ActivatedAction::ActionType::ChangeWeatherToXPowerY) {
            // The camera effects of the first camera in the scene.
            eng::Scene* scene = game_object().scene();
            eng::Camera* cam = scene ? scene->find_object_of_type<eng::Camera>() : nullptr;
            const float type = std::trunc(a.X);
            if (!(type >= 0.0f && type <= 5.0f)) {
                eng::log_warning("TriggeredAction: no weather type " + NumberFormat::ToString(a.X) + "; change skipped");
                continue;
            }
            if (Camera_Effects* fx = cam ? cam->game_object().get_component<Camera_Effects>() : nullptr)
                fx->ChangeWeather(static_cast<WeatherType>(static_cast<int>(type)), a.Y, a.Z);
            continue;
        }
        if (a.action_type != ActivatedAction::ActionType::DestroySelf) continue;
        eng::GameObject* target = a.O ? a.O.get() : &game_object();
        GameObjectPool* pool = GameObjectPool::SharedInstance();
        if (canPoolOnDestroy && pool) pool->ReleaseObjectToDynamicPool(target->name(), target);
        else NetworkLogic::MyDestroy(eng::Ref<eng::GameObject>(target));
    }
}

}  // namespace vexlo
