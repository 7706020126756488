#pragma once
// The network log: every message appended as a dated line to "NetworkLog.txt" in the
// working folder and written to the console; the last 10 short lines kept.
#include <deque>
#include <string>

#include "engine/core/Event.h"

namespace vexlo {

class NetLog {
public:
    static inline int maxLines = 10;
    static inline std::string logFilePath = "NetworkLog.txt";
    static inline std::deque<std::string> RecentMessages;
    // Raised with each dated line.
    static inline eng::Event<const std::string&> MessageLogged;

    static void Log(const std::string& message);
    static void Clear() { RecentMessages.clear(); }
};

}  // namespace vexlo
