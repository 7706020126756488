#pragma once
// Engine-wide log. Messages go to stderr and to any installed sinks (tests read them);
// debug messages go to the sinks only, unless debug output is switched on.
#include <functional>
#include <string>

namespace eng {

enum class LogLevel { Debug, Info, Warning, Error };

void log(LogLevel level, const std::string& message);
inline void log_debug(const std::string& m) { log(LogLevel::Debug, m); }
inline void log_info(const std::string& m) { log(LogLevel::Info, m); }
inline void log_warning(const std::string& m) { log(LogLevel::Warning, m); }
inline void log_error(const std::string& m) { log(LogLevel::Error, m); }

using LogSink = std::function<void(LogLevel, const std::string&)>;
// Returns an id for remove_log_sink.
int add_log_sink(LogSink sink);
void remove_log_sink(int id);
// Info messages are quiet on stderr unless enabled (warnings and errors always print).
void set_log_verbose(bool verbose);
// Debug messages on stderr too (off by default).
void set_log_debug(bool debug);

// Runs fn; an exception escaping it is logged with `what` and swallowed.
template <class F>
bool safe_call(const char* what, F&& fn);

void log_exception(const char* what, const char* message);

template <class F>
bool safe_call(const char* what, F&& fn) {
    try {
        fn();
        return true;
    } catch (const std::exception& e) {
        log_exception(what, e.what());
    } catch (...) {
        log_exception(what, "unknown exception");
    }
    return false;
}

}  // namespace eng
