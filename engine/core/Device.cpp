#include "engine/core/Device.h"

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
    if (::gethostname(host, sizeof host - 1) != 0) return "Unknown";
    return host;
}

}  // namespace eng
