#pragma once
// Analytics events of a run: assembled by the builders below and handed to a sink
// that only logs them. Nothing leaves the machine.
#include <cstdint>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "engine/core/Event.h"
#include "engine/core/Registry.h"

namespace vexlo {

// One event: its name and its parameters in order, each an integer or a text.
struct AnalyticsEvent {
    using Value = std::variant<int32_t, std::string>;
    using Parameter = std::pair<std::string, Value>;
    std::string name;
    std::vector<Parameter> parameters;
    // Asks the sink to send at once rather than batch.
    bool force_flush = false;
};

class AnalitycsManager : public eng::ComponentOf<AnalitycsManager> {
public:
    static constexpr const char* TypeName = "AnalitycsManager";
    static void describe(eng::Fields<AnalitycsManager>&) {}

    using AnalyticsEvent = vexlo::AnalyticsEvent;
    using Value = AnalyticsEvent::Value;
    using Parameter = AnalyticsEvent::Parameter;

    bool Initialized = false;
    std::string StartErrorMessage;
    static inline bool collecting = false;
    // The error of the last failed start; cleared when the component becomes the instance.
    std::string StartError;
    static inline eng::Ref<AnalitycsManager> Instance;
    static inline bool Initializing = false;

    // Run events.
    static void RunStarted(int32_t actor_id, int32_t level_id, int32_t difficulty_id, int32_t total_unlock_count);
    static void MainWaveCompleted(int32_t wave_number, int32_t actor_id, int32_t level_id, int32_t difficulty_id,
                                  int32_t total_unlock_count, int32_t enemies_killed_this_wave,
                                  int32_t level_beginning_the_wave, int32_t weapon_level_beginning_the_wave);
    static void RunCompletedCustomEvent(const std::string& result, int32_t actor_id, int32_t level_id,
                                        int32_t difficulty_id, int32_t total_unlock_count, int32_t max_dps_weapon_id,
                                        int32_t max_dps_weapon_dps);
    static void WeaponNotChosen(int32_t unique_id);
    static void ClassNotChosen(int32_t unique_id);
    static void WeaponBanished(int32_t unique_id);
    static void ClassBanished(int32_t unique_id);

    // Dispatch: each hands one event to the sink.
    static void SingleParameterEventStatic(const std::string& event_name, const std::string& parameter_name,
                                           int32_t parameter_id, bool force_flush);
    void SingleParameterEvent(const std::string& event_name, const std::string& parameter_name, int32_t parameter_id,
                              bool force_flush);
    static void MultiParameterEventStatic(const std::string& event_name, bool force_flush,
                                          std::vector<Parameter> param_tuples);
    void MultiParameterEvent(const std::string& event_name, bool force_flush, std::vector<Parameter> param_tuples);

    // Every event handed to the sink, as it goes (the sink itself only logs).
    static inline eng::Event<const AnalyticsEvent&> Dispatched;
    // The last event assembled.
    static inline AnalyticsEvent LastEvent;

    // The log line of an event: its name and its parameters in order.
    static std::string Describe(const AnalyticsEvent& e);

    void start() override;
    void on_destroy() override;

private:
    static void Sink(AnalyticsEvent e);
};

}  // namespace vexlo
