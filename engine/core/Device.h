#pragma once
// What the game runs on, as feedback mails name it.
#include <string>

namespace eng {

struct Device {
    // "Unknown", "Handheld", "Console" or "Desktop".
    static std::string type();
    static std::string model();
    static std::string name();
};

}  // namespace eng
