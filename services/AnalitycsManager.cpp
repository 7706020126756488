/*
 * Turns run milestones into named events with ordered parameters and passes them through one
 * private sink, which logs, remembers and publishes them. The builders go through the static
 * dispatchers, and the non-static dispatchers forward to the same ones. None of that path consults
 * Instance or Initialized, so events flow whether or not a component has started. The component
 * part only registers a single instance and records why a start failed.
 */
#include "services/AnalitycsManager.h"

#include <stdexcept>

#include "engine/core/Log.h"
#include "foundations/NumberFormat.h"

namespace vexlo {

VEXLO_REGISTER_COMPONENT(AnalitycsManager);

// Calls after a success return at once. A failure goes no further than the catch below, which
// stores and logs the message and leaves Initialized false, so a later start tries again.
void AnalitycsManager::start() {
    if (Initialized) return;
    try {
        if (Initializing) throw std::logic_error("Trying to initialize AnalitycsManager a second time");
        // The first instance stays in place; another component is refused while it is registered.
        if (Instance && Instance != this)
            throw std::logic_error("Trying to initialize AnalitycsManager when a second instance exists already");
        Instance = this;
        Initializing = false;
        StartError.clear();
        Initialized = true;
    } catch (const std::exception& e) {
        StartError = e.what();
        eng::log_error(e.what());
    }
}

// Only the registered instance clears the reference, so destroying a refused duplicate leaves the
// first one registered.
void AnalitycsManager::on_destroy() {
    if (Instance == this) Instance = nullptr;
}

// Parameters keep their order: a result of "win" gives a line beginning "Analytics event
// runCompleted2 Result=win actor_id=". The force_flush flag is not shown.
std::string AnalitycsManager::Describe(const AnalyticsEvent& e) {
    std::string line = "Analytics event " + e.name;
    for (const auto& [k, v] : e.parameters) {
        line += " " + k + "=";
        // Value holds either an integer or a text, so whatever is not int32_t is a string and
        // std::get finds it.
        if (const auto* i = std::get_if<int32_t>(&v)) line += NumberFormat::ToString(*i);
        else line += std::get<std::string>(v);
    }
    return line;
}

void AnalitycsManager::Sink(AnalyticsEvent e) {
    // Logged before the move below takes the contents of e. LastEvent is set before Dispatched
    // fires, and handlers are given that same object, so one that needs the event past the next
    // send must copy it.
    eng::log_info(Describe(e));
    LastEvent = std::move(e);
    Dispatched(LastEvent);
    // No analytics service: nothing is sent.
}

void AnalitycsManager::SingleParameterEventStatic(const std::string& event_name, const std::string& parameter_name,
                                                  int32_t parameter_id, bool force_flush) {
    Sink({event_name, {{parameter_name, parameter_id}}, force_flush});
}

void AnalitycsManager::SingleParameterEvent(const std::string& event_name, const std::string& parameter_name,
                                            int32_t parameter_id, bool force_flush) {
    SingleParameterEventStatic(event_name, parameter_name, parameter_id, force_flush);
}

void AnalitycsManager::MultiParameterEventStatic(const std::string& event_name, bool force_flush,
                                                 std::vector<Parameter> param_tuples) {
    Sink({event_name, std::move(param_tuples), force_flush});
}

void AnalitycsManager::MultiParameterEvent(const std::string& event_name, bool force_flush,
                                           std::vector<Parameter> param_tuples) {
    MultiParameterEventStatic(event_name, force_flush, std::move(param_tuples));
}

void AnalitycsManager::RunStarted(int32_t actor_id, int32_t level_id, int32_t difficulty_id, int32_t total_unlock_count) {
    MultiParameterEventStatic("runStarted1", false,
                              {{"actor_id", actor_id},
                               {"level_id", level_id},
                               {"difficulty_id", difficulty_id},
                               {"total_unlock_count", total_unlock_count}});
}

// Eight integers in a row: swapped arguments still compile, so callers must keep this order.
void AnalitycsManager::MainWaveCompleted(int32_t wave_number, int32_t actor_id, int32_t level_id, int32_t difficulty_id,
                                         int32_t total_unlock_count, int32_t enemies_killed_this_wave,
                                         int32_t level_beginning_the_wave, int32_t weapon_level_beginning_the_wave) {
    MultiParameterEventStatic("mainWaveCompleted0", false,
                              {{"wave_number", wave_number},
                               {"actor_id", actor_id},
                               {"level_id", level_id},
                               {"difficulty_id", difficulty_id},
                               {"total_unlock_count", total_unlock_count},
                               {"enemies_killed_this_wave", enemies_killed_this_wave},
                               {"level_beginning_the_wave", level_beginning_the_wave},
                               {"weapon_level_beginning_the_wave", weapon_level_beginning_the_wave}});
}

void AnalitycsManager::RunCompletedCustomEvent(const std::string& result, int32_t actor_id, int32_t level_id,
                                               int32_t difficulty_id, int32_t total_unlock_count,
                                               int32_t max_dps_weapon_id, int32_t max_dps_weapon_dps) {
    // The result is a text while the rest are integers, which the Parameter list allows side by
    // side; its key alone starts with a capital.
    MultiParameterEventStatic("runCompleted2", false,
                              {{"Result", result},
                               {"actor_id", actor_id},
                               {"level_id", level_id},
                               {"difficulty_id", difficulty_id},
                               {"total_unlock_count", total_unlock_count},
                               {"max_dps_weapon_id", max_dps_weapon_id},
                               {"max_dps_weapon_dps", max_dps_weapon_dps}});
}

// These four differ only in event name and key: weapons use weapon_id, classes class_id.
void AnalitycsManager::WeaponNotChosen(int32_t id) { SingleParameterEventStatic("weaponNotChosen0", "weapon_id", id, false); }
void AnalitycsManager::ClassNotChosen(int32_t id) { SingleParameterEventStatic("classNotChosen0", "class_id", id, false); }
void AnalitycsManager::WeaponBanished(int32_t id) { SingleParameterEventStatic("weaponBanished0", "weapon_id", id, false); }
void AnalitycsManager::ClassBanished(int32_t id) { SingleParameterEventStatic("classBanished0", "class_id", id, false); }

}  // namespace vexlo
