/*
 * Counts update calls and, each time Now() passes the period's deadline, turns the count into a
 * frame rate, publishes it and rebuilds the text. The engine's frame settings are saved in begin
 * and restored in end, and running pairs the two so that a repeated enable, disable or destroy
 * changes nothing. The battery goes through a short-lived cache because update asks for it each
 * frame, and its log grows for as long as the component lives.
 */
#include "interface/Benchmarking.h"

#include <cmath>

#include "control/GameLogic.h"
#include "control/LevelSettings.h"
#include "engine/core/Device.h"
#include "engine/core/Engine.h"
#include "engine/ui/Text.h"
#include "foundations/GameOptions.h"
#include "foundations/NumberFormat.h"
#include "presentation/FadeInOut.h"

namespace vexlo {

VEXLO_REGISTER_COMPONENT(Benchmarking);

std::function<float()> Benchmarking::ReadBattery = [] { return eng::Device::battery_level(); };
// Without an engine the clock stands at 0, which is never past a deadline, so update then counts
// frames but writes no text.
std::function<double()> Benchmarking::Now = [] {
    eng::Engine* e = eng::Engine::current();
    return e ? e->clock().now() : 0.0;
};

// A number outside 0 to 4 gives "?"; update passes -1 when there are no game options.
const char* Benchmarking::ModeName(int mode) {
    static const char* const names[] = {"Performance", "Standard", "Quality", "Custom", "Automatic"};
    return mode >= 0 && mode < 5 ? names[mode] : "?";
}

std::string Benchmarking::Text(int fps, int enemies, int pickups, int decals, float battery, const std::string& mode,
                               const std::vector<std::pair<float, float>>& log) {
    // The order here must match the digits in display: "{4}" takes the fifth entry, where a charge
    // of 0.42 becomes 42.
    const std::string values[] = {NumberFormat::ToString(fps),     NumberFormat::ToString(enemies),
                                  NumberFormat::ToString(pickups), NumberFormat::ToString(decals),
                                  NumberFormat::ToString(battery * 100.0f), mode};
    std::string out;
    for (const char* p = display; *p; ++p) {
        // The tests run left to right, so a brace at the very end stops at the terminator before
        // p[2] is read. A match skips two characters here and the third in the loop's own step.
        if (*p == '{' && p[1] >= '0' && p[1] <= '5' && p[2] == '}') {
            out += values[p[1] - '0'];
            p += 2;
        } else {
            out += *p;
        }
    }
    out += '\n';
    for (const auto& [level, seconds] : log)
        out += NumberFormat::ToString(level) + " : " + NumberFormat::ToString(seconds) + ", ";
    out += '\n';
    return out;
}

void Benchmarking::awake() { m_Text = game_object().get_component<eng::ui::Text>(); }

void Benchmarking::on_enable() {
    if (!running) begin();
}

void Benchmarking::on_disable() {
    if (running) end();
}

void Benchmarking::on_destroy() {
    if (running) end();
}

// Must not run twice in a row: the second call would save its own 0 and 60 as the normal settings.
void Benchmarking::begin() {
    running = true;
    if (eng::Engine* e = eng::Engine::current()) {
        normalFrameRate = e->target_frame_rate();
        normalVsyncCount = e->vsync_count();
        e->set_vsync_count(0);
        e->set_target_frame_rate(60);
    }
    m_FpsNextPeriod = Now() + fpsMeasurePeriod;
}

void Benchmarking::end() {
    if (eng::Engine* e = eng::Engine::current()) {
        e->set_target_frame_rate(normalFrameRate);
        e->set_vsync_count(normalVsyncCount);
    }
    running = false;
}

float Benchmarking::battery() {
    const double now = Now();
    // A negative time means no read has happened yet, so the first call reads at once.
    if (next_battery_read_ < 0.0 || now >= next_battery_read_) {
        battery_ = ReadBattery ? ReadBattery() : -1.0f;
        next_battery_read_ = now + kBatteryReadPeriod;
    }
    return battery_;
}

void Benchmarking::update() {
    m_FpsAccumulator += 1;
    // With 0.80 logged last, 0.795 adds nothing and 0.79 adds an entry. A rising charge gives a
    // negative difference and adds nothing either.
    const float level = battery();
    // A full or unknown battery logs nothing.
    if (level >= 0.0f && level != 1.0f &&
        (seconds_changeLevelBattery.empty() || seconds_changeLevelBattery.back().first - level >= kBatteryStep))
        seconds_changeLevelBattery.emplace_back(level, GameLogic::run.total_seconds_passed_for_play_f);
    if (Now() <= m_FpsNextPeriod) return;
    // Frames divided by the period give frames per second: 29 frames in 0.5 s make 58.
    const int fps = static_cast<int>(std::trunc(static_cast<float>(m_FpsAccumulator) / fpsMeasurePeriod));
    LevelSettings::benchmark_current_fps = static_cast<float>(fps);
    m_FpsAccumulator = 0;
    // Stepping from the old deadline instead of from now keeps a late frame from shifting the
    // later ones.
    m_FpsNextPeriod += fpsMeasurePeriod;
    int enemies = 0, pickups = 0;
    if (const LevelSettings* l = LevelSettings::Instance.get()) {
        enemies = static_cast<int>(l->registry.enemies_toward_enemy_cap.size());
        pickups = static_cast<int>(l->drops.drop_exp_objects.size() + l->drops.drop_gold_objects.size() +
                                   l->drops.drop_other_objects.size());
    }
    const GameOptions* o = GameOptions::Instance();
    const std::string text = Text(fps, enemies, pickups, static_cast<int>(FadeInOut::allfaders.size()), level,
                                  ModeName(o ? static_cast<int>(o->performanceMode) : -1), seconds_changeLevelBattery);
    if (eng::ui::Text* t = m_Text.get()) t->set_text(text);
}

}  // namespace vexlo
