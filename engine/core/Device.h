#pragma once
// What the game runs on, as feedback mails name it.
#include <string>

namespace eng {

struct Device {
    // "Unknown", "Handheld", "Console" or "Desktop".
    static std::string type();
    static std::string model();
    static std::string name();
    // The battery's charge, 0..1; -1 when the machine reports no battery. Asks the
    // system each time: callers keep the value a while.
    static float battery_level();
};

}  // namespace eng
