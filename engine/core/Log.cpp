/*
 * Sends each message to stderr, if its level is switched on, and then to every registered sink
 * whatever the level. The sinks sit in a map keyed by increasing ids, so they are called in the
 * order they were added, on the thread that logs.
 */
#include "engine/core/Log.h"

#include <cstdio>
#include <map>
#include <mutex>

namespace eng {
namespace {
std::map<int, LogSink>& sinks() {
    static std::map<int, LogSink> s;
    return s;
}
std::mutex& sinks_lock() {  // messages may come from several threads
    static std::mutex m;
    return m;
}
int next_sink_id = 1;
bool verbose = true;
bool debug_output = false;
}  // namespace

void log(LogLevel level, const std::string& message) {
    const bool print = level == LogLevel::Debug ? debug_output : level != LogLevel::Info || verbose;
    if (print) {
        const char* tag = level == LogLevel::Debug  ? "debug"
                          : level == LogLevel::Info ? "info"
                          : level == LogLevel::Warning ? "warning"
                                                       : "error";
        std::fprintf(stderr, "[%s] %s\n", tag, message.c_str());
    }
    // Copy: a sink may remove itself.
    std::map<int, LogSink> copy;
    {
        std::lock_guard lock(sinks_lock());
        copy = sinks();
    }
    // Called with the lock released: the mutex is not recursive, so a sink that adds or removes
    // sinks, or logs itself, would otherwise deadlock. A sink removed meanwhile by another thread
    // may still get this message.
    for (auto& [id, sink] : copy) sink(level, message);
}

int add_log_sink(LogSink sink) {
    std::lock_guard lock(sinks_lock());
    int id = next_sink_id++;
    sinks()[id] = std::move(sink);
    return id;
}

void remove_log_sink(int id) {
    std::lock_guard lock(sinks_lock());
    sinks().erase(id);
}
void set_log_verbose(bool v) { verbose = v; }
void set_log_debug(bool d) { debug_output = d; }

void log_exception(const char* what, const char* message) {
    log(LogLevel::Error, std::string("exception in ") + what + ": " + message);
}

}  // namespace eng
