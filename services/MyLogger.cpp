/*
 * Stamps a message, passes it to the optional file and console, then stores it and raises the
 * event.
 */
#include "services/MyLogger.h"

#include <ctime>
#include <fstream>

#include "engine/core/Log.h"
#include "services/ServiceTime.h"

namespace vexlo {

void MyLogger::Log(const std::string& message) {
    const std::string line = ServiceTime::ShortStamp(std::time(nullptr)) + "> " + message + "\n";
    if (!LogFilePath.empty()) {
        std::ofstream out(LogFilePath, std::ios::app);
        out << ServiceTime::LongStamp(std::time(nullptr)) << " [Network]: " << message << "\n";
        if (!out) eng::log_warning("Cannot append to the log file " + LogFilePath);
    }
    if (LogToConsole) eng::log_info(line.substr(0, line.size() - 1));
    // Trimming follows the push, so a maxLines of zero or less leaves the list empty, and handlers
    // see the trimmed list.
    RecentMessages.push_back(line);
    while (RecentMessages.size() > static_cast<size_t>(maxLines < 0 ? 0 : maxLines)) RecentMessages.pop_front();
    MessageLogged(RecentMessages);
}

}  // namespace vexlo
