/*
 * Turns a time into local-time text; the three stamps differ only in the pattern they hand to
 * format.
 */
#include "services/ServiceTime.h"

namespace vexlo {

namespace {
std::string format(std::time_t t, const char* fmt) {
    std::tm tm{};
    localtime_r(&t, &tm);
    char buf[64];
    // The count is 0 when the text does not fit, which gives an empty string.
    const size_t n = std::strftime(buf, sizeof buf, fmt, &tm);
    return std::string(buf, n);
}
}  // namespace

std::string ServiceTime::ShortStamp(std::time_t t) { return format(t, " %M:%S"); }
std::string ServiceTime::LongStamp(std::time_t t) { return format(t, "%Y-%m-%d %H:%M:%S"); }
std::string ServiceTime::HoursMinutes(std::time_t t) { return format(t, "%H:%M"); }

}  // namespace vexlo
