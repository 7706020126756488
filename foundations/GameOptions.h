#pragma once
// The user's options in memory, one record for the whole process.
#include <memory>
#include <string>

namespace vexlo {

class GameOptions {
public:
    enum class PerformanceMode { Performance = 0, Standard = 1, Quality = 2, Custom = 3, Automatic = 4 };

    float effect_volume = 0.0f;
    bool static_analog = false;
    PerformanceMode performanceMode = PerformanceMode::Standard;
    bool mute = false;
    bool fullscreen = false;
    float BG_volume = 0.0f;
    float brightness = 0.0f;
    float movementRange = 50.0f;
    float scaleAnalog = 1.0f;
    bool use_all_screen = false;

    // The record; none until Init and after Reset.
    static GameOptions* Instance() { return owned_.get(); }
    // Input binding overrides as JSON, in the input system's export format.
    static inline std::string json_string;

    // Creates the record; throws std::logic_error "Instance already initialized" the second time.
    static void Init();
    // Stores the overrides and loads them into the action set of the current UI event
    // system, replacing all of its overrides (an empty text leaves none).
    static void setInputJson(const std::string& v);
    // Drops the record (tests, shutdown).
    static void Reset();

private:
    static inline std::unique_ptr<GameOptions> owned_;
};

}  // namespace vexlo
