#pragma once
// The debug mode's benchmark overlay ("Benchmark" under "xIngameUI"): the frame
// rate over each half second of real time, with the level's live enemies, pickups,
// fading decals, the battery charge and the quality preset, then a log of battery
// drops. While shown it lifts the frame cap to 60 with vertical sync off, and puts
// both back when hidden. The measured rate is LevelSettings::benchmark_current_fps,
// which the level's benchmark spawns read; it keeps its last value once hidden.
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Registry.h"

namespace eng::ui {
class Text;
}

namespace vexlo {

class Benchmarking : public eng::ComponentOf<Benchmarking> {
public:
    static constexpr const char* TypeName = "Benchmarking";
    static void describe(eng::Fields<Benchmarking>&) {}

    static constexpr float fpsMeasurePeriod = 0.5f;
    // Seconds of real time between two reads of the battery.
    static constexpr double kBatteryReadPeriod = 0.25;
    // A drop this large is logged: one percent, with room for the float steps of a
    // charge read in percent (0.80 - 0.79 is a hair below 0.01).
    static constexpr float kBatteryStep = 0.01f - 1e-5f;
    // {0} rate, {1} enemies, {2} pickups, {3} decals, {4} battery in percent, {5} preset.
    static constexpr const char* display = "FPS: {0}\nMode: {5}\nEnemies: {1}\nCollect: {2}\nDirt: {3}\nBattery: {4}\n";

    // The battery's charge 0..1, below 0 when unknown (tests replace it).
    static std::function<float()> ReadBattery;
    // Real time in seconds (tests replace it; by default the engine's clock).
    static std::function<double()> Now;

    Benchmarking() = default;
    // A copy starts idle, with its own text and an empty log.
    Benchmarking(const Benchmarking&) : eng::ComponentOf<Benchmarking>() {}

    int m_FpsAccumulator = 0;
    double m_FpsNextPeriod = 0.0;
    bool running = false;
    int normalFrameRate = 0, normalVsyncCount = 0;
    // (battery level, game seconds) at each drop of 0.01 or more.
    std::vector<std::pair<float, float>> seconds_changeLevelBattery;

    // The overlay's text for the given figures and the battery log.
    static std::string Text(int fps, int enemies, int pickups, int decals, float battery, const std::string& mode,
                            const std::vector<std::pair<float, float>>& log);
    static const char* ModeName(int mode);

    void awake() override;
    void on_enable() override;
    void on_disable() override;
    void on_destroy() override;
    void update() override;

private:
    void begin();
    void end();
    float battery();
    eng::Ref<eng::ui::Text> m_Text;
    float battery_ = -1.0f;
    double next_battery_read_ = -1.0;
};

}  // namespace vexlo
