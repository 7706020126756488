/*
 * Asks the operating system and SDL about the machine, turning failures into "Unknown" or -1.
 */
#include "engine/core/Device.h"

#include <SDL.h>
#include <sys/utsname.h>
#include <unistd.h>

namespace eng {

std::string Device::type() { return "Desktop"; }

std::string Device::model() {
    utsname u{};
    if (::uname(&u) != 0) return "Unknown";
    return std::string(u.sysname) + " " + u.machine;
}

std::string Device::name() {
    char host[256] = {};
    // The last byte stays zero, since a cut-off name may come without an end mark.
    if (::gethostname(host, sizeof host - 1) != 0) return "Unknown";
    return host;
}

float Device::battery_level() {
    int percent = -1;
    const SDL_PowerState state = SDL_GetPowerInfo(nullptr, &percent);
    if (state == SDL_POWERSTATE_NO_BATTERY || state == SDL_POWERSTATE_UNKNOWN || percent < 0) return -1.0f;
    // A charge of 57 percent gives 0.57.
    return static_cast<float>(percent) / 100.0f;
}

}  // namespace eng
