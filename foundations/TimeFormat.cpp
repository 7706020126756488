/*
 * Builds text from durations and dates by walking a format from left to right. Each run of one
 * letter selects a field and its length the padding, while quoted or escaped parts are copied
 * literally. Both Format overloads share the same helpers, and durations are first split into
 * fields from their absolute value.
 */
#include "foundations/TimeFormat.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <ctime>

namespace vexlo {

namespace {

std::string pad2(int64_t v, size_t width = 2) {
    std::string s = std::to_string(v);
    // The width is a minimum: 7 becomes "07", but 123 stays whole.
    if (s.size() < width) s.insert(0, width - s.size(), '0');
    return s;
}

size_t run_length(std::string_view f, size_t i) {
    size_t j = i;
    while (j < f.size() && f[j] == f[i]) ++j;
    return j - i;
}

// Copies an escaped character (\x) or a quoted run ('...' or "...") of a date or time
// format and moves past it.
void copy_literal(std::string_view f, size_t& i, std::string& out) {
    const char c = f[i];
    if (c == '\\') {
        if (i + 1 < f.size()) out += f[i + 1];
        i += 2;
        return;
    }
    // A quote without its partner takes the rest of the format as literal text, and i then lies
    // past the end, which stops the caller's loop.
    const size_t end = f.find(c, i + 1);
    const size_t stop = end == std::string_view::npos ? f.size() : end;
    out.append(f.substr(i + 1, stop - i - 1));
    i = stop + 1;
}

}  // namespace

TimeSpanValue TimeSpanValue::FromSeconds(double s) {
    // Rounds to the nearest millisecond: 1.2346 seconds becomes 1235.
    return {static_cast<int64_t>(std::nearbyint(s * 1000.0))};
}

DateTimeValue DateTimeValue::Now() {
    using namespace std::chrono;
    const auto now = system_clock::now();
    const std::time_t t = system_clock::to_time_t(now);
    std::tm tm{};
    localtime_r(&t, &tm);
    const int ms = static_cast<int>(duration_cast<milliseconds>(now.time_since_epoch()).count() % 1000);
    return {tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec, ms};
}

std::string TimeFormat::Format(TimeSpanValue v, std::string_view f) {
    const bool negative = v.milliseconds < 0;
    // Adding 1 before negating avoids overflow for the smallest int64_t. For -1500 this gives 1499
    // + 1 = 1500.
    const uint64_t total = negative ? static_cast<uint64_t>(-(v.milliseconds + 1)) + 1 : static_cast<uint64_t>(v.milliseconds);
    const int64_t days = static_cast<int64_t>(total / 86400000u);
    const int64_t hours = static_cast<int64_t>(total / 3600000u % 24u);
    const int64_t minutes = static_cast<int64_t>(total / 60000u % 60u);
    const int64_t seconds = static_cast<int64_t>(total / 1000u % 60u);
    const int64_t millis = static_cast<int64_t>(total % 1000u);
    if (f.empty() || f == "c" || f == "t" || f == "T") {
        std::string out;
        if (negative) out.push_back('-');
        if (days) {
            out += std::to_string(days);
            out.push_back('.');
        }
        out += pad2(hours);
        out.push_back(':');
        out += pad2(minutes);
        out.push_back(':');
        out += pad2(seconds);
        if (millis) {
            out.push_back('.');
            out += pad2(millis, 3);
            // Milliseconds are widened to seven fraction digits: 90061001 ms gives
            // "1.01:01:01.0010000".
            out.append(4, '0');
        }
        return out;
    }
    // Custom formats write no sign: -1500 ms with "ss" gives "01".
    std::string out;
    for (size_t i = 0; i < f.size();) {
        const char c = f[i];
        const size_t n = run_length(f, i);
        switch (c) {
        // Days are padded to the full run length, unlike the other units, which stop at two
        // digits.
        case 'd': out += pad2(days, n); i += n; break;
        case 'h': out += pad2(hours, n >= 2 ? 2 : 1); i += n; break;
        case 'm': out += pad2(minutes, n >= 2 ? 2 : 1); i += n; break;
        case 's': out += pad2(seconds, n >= 2 ? 2 : 1); i += n; break;
        case 'f':
        case 'F': {
            // The run length cuts a seven-digit fraction: 250 ms gives "25" for "ff". F also drops
            // trailing zeros, so "FFF" gives "25" too, and nothing at all for 0 ms.
            std::string frac = pad2(millis, 3) + "0000";
            frac.resize(std::min<size_t>(n, 7));
            if (c == 'F')
                while (!frac.empty() && frac.back() == '0') frac.pop_back();
            out += frac;
            i += n;
            break;
        }
        case '\\':
        case '\'':
        case '"': copy_literal(f, i, out); break;
        // The percent sign is dropped, so "%h" formats like "h".
        case '%': ++i; break;
        default: out += c; ++i; break;
        }
    }
    return out;
}

std::string TimeFormat::Format(const DateTimeValue& v, std::string_view f) {
    std::string out;
    for (size_t i = 0; i < f.size();) {
        const char c = f[i];
        const size_t n = run_length(f, i);
        switch (c) {
        // One or two letters keep the last two digits of the year: 2005 gives "5" for "y", "05"
        // for "yy" and "2005" for "yyyy".
        case 'y': out += n <= 2 ? pad2(v.year % 100, n) : pad2(v.year, n); i += n; break;
        case 'M': out += pad2(v.month, n >= 2 ? 2 : 1); i += n; break;
        case 'd': out += pad2(v.day, n >= 2 ? 2 : 1); i += n; break;
        case 'H': out += pad2(v.hour, n >= 2 ? 2 : 1); i += n; break;
        // On the twelve-hour clock, hours 0 and 12 both show as 12, and 15 shows as 3.
        case 'h': out += pad2(v.hour % 12 == 0 ? 12 : v.hour % 12, n >= 2 ? 2 : 1); i += n; break;
        case 'm': out += pad2(v.minute, n >= 2 ? 2 : 1); i += n; break;
        case 's': out += pad2(v.second, n >= 2 ? 2 : 1); i += n; break;
        case 'f': {
            std::string frac = pad2(v.millisecond, 3) + "0000";
            frac.resize(std::min<size_t>(n, 7));
            out += frac;
            i += n;
            break;
        }
        case 't': out += n >= 2 ? (v.hour < 12 ? "AM" : "PM") : (v.hour < 12 ? "A" : "P"); i += n; break;
        case '\\':
        case '\'':
        case '"': copy_literal(f, i, out); break;
        default: out += c; ++i; break;
        }
    }
    return out;
}

}  // namespace vexlo
