/*
 * Stamps each message once, then sends it to file, console, recent lines and event, using static
 * state shared by all callers.
 */
#include "services/NetLog.h"

#include <ctime>
#include <fstream>

#include "engine/core/Log.h"
#include "services/ServiceTime.h"

namespace vexlo {

void NetLog::Log(const std::string& message) {
    const std::time_t now = std::time(nullptr);
    const std::string long_line = ServiceTime::LongStamp(now) + " [Network]: " + message + "\n";
    const std::string short_line = ServiceTime::ShortStamp(now) + "> " + message + "\n";
    {
        std::ofstream out(logFilePath, std::ios::app);
        out << long_line;
        // A failed append is only reported; the message still reaches the other outputs.
        if (!out) eng::log_warning("NetLog: cannot append to " + logFilePath);
    }
    eng::log_info(long_line.substr(0, long_line.size() - 1));
    RecentMessages.push_back(short_line);
    while (RecentMessages.size() > static_cast<size_t>(maxLines < 0 ? 0 : maxLines)) RecentMessages.pop_front();
    // Handlers get the dated line with its newline, not the stored short one.
    MessageLogged(long_line);
}

}  // namespace vexlo
