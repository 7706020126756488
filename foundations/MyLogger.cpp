/*
 * Keeps the newest MaxLines messages in memory, dropping the oldest beyond that, and passes each
 * message to the engine log at its level.
 */
#include "foundations/MyLogger.h"

#include "engine/core/Log.h"

namespace vexlo {

void MyLogger::keep(const std::string& line) {
    lines_.push_back(line);
    while (lines_.size() > MaxLines) lines_.pop_front();
}

void MyLogger::Log(const std::string& message) {
    keep(message);
    eng::log_info(message);
}

void MyLogger::LogError(const std::string& message) {
    keep(message);
    eng::log_error(message);
}

}  // namespace vexlo
