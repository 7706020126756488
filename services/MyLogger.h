#pragma once
// A small log of recent lines: the cloud saves write their progress to one, and the
// cloud-save test screen shows it.
#include <deque>
#include <string>

#include "engine/core/Event.h"

namespace vexlo {

class MyLogger {
public:
    int maxLines = 16;
    // When set, every message is also appended to this file as a dated line.
    std::string LogFilePath;
    bool LogToConsole = false;
    std::deque<std::string> RecentMessages;
    // Raised after each message with RecentMessages itself.
    eng::Event<const std::deque<std::string>&> MessageLogged;

    void Log(const std::string& message);
    // Empties the lines without raising the event.
    void Clear() { RecentMessages.clear(); }
};

}  // namespace vexlo
