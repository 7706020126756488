#pragma once
// Text forms of time spans and dates, as composite texts show them.
#include <cstdint>
#include <string>
#include <string_view>

namespace vexlo {

// A duration in whole milliseconds.
struct TimeSpanValue {
    int64_t milliseconds = 0;
    static TimeSpanValue FromSeconds(double s);
};

// A calendar date and time of day.
struct DateTimeValue {
    int year = 1, month = 1, day = 1, hour = 0, minute = 0, second = 0, millisecond = 0;
    static DateTimeValue Now();  // local time
};

class TimeFormat {
public:
    TimeFormat() = delete;

    // Time spans: custom formats with d, h, hh, m, mm, s, ss, f.. and literals ("mm\\:ss");
    // an empty format or "c" gives [-][d.]hh:mm:ss[.fff].
    static std::string Format(TimeSpanValue v, std::string_view format);
    // Dates: yyyy, yy, MM, M, dd, d, HH, H, hh, h, mm, m, ss, s, fff, tt and literals.
    static std::string Format(const DateTimeValue& v, std::string_view format);
};

}  // namespace vexlo
