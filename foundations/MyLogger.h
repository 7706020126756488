#pragma once
// In-memory log of the cloud saves, shown by their test screen; also written to the engine log.
#include <deque>
#include <string>

namespace vexlo {

class MyLogger {
public:
    static void Log(const std::string& message);
    static void LogError(const std::string& message);
    static const std::deque<std::string>& Lines() { return lines_; }
    static void Clear() { lines_.clear(); }
    static constexpr size_t MaxLines = 200;

private:
    static void keep(const std::string& line);
    static inline std::deque<std::string> lines_;
};

}  // namespace vexlo
