/*
 * Registers a log sink on construction and removes it on destruction, so a test can search what
 * was logged within a scope.
 */
#pragma once
// Collects every log line while it lives.
#include <string>
#include <vector>

#include "engine/core/Log.h"

namespace testing_support {

struct LogCapture {
    std::vector<std::string> lines;
    // Declared after lines, so the list exists before the sink that fills it is registered.
    int id;
    LogCapture() : id(eng::add_log_sink([this](eng::LogLevel, const std::string& m) { lines.push_back(m); })) {}
    ~LogCapture() { eng::remove_log_sink(id); }
    // The sink holds this object's address, and a copy would remove the same id twice.
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;
    bool has(const std::string& part) const {
        for (auto& l : lines)
            if (l.find(part) != std::string::npos) return true;
        return false;
    }
    std::string all() const {
        std::string s;
        for (const auto& l : lines) s += l + "\n";
        return s;
    }
};

}  // namespace testing_support
