#pragma once
// Local-time stamps of the services' logs.
#include <ctime>
#include <string>

namespace vexlo {

struct ServiceTime {
    // " mm:ss": a blank, minutes and seconds.
    static std::string ShortStamp(std::time_t t);
    // "yyyy-MM-dd HH:mm:ss".
    static std::string LongStamp(std::time_t t);
    // "HH:mm", 24-hour.
    static std::string HoursMinutes(std::time_t t);
};

}  // namespace vexlo
