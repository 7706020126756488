#pragma once
#include <string>

namespace vexlo {

class StringHelper {
public:
    StringHelper() = delete;
    // Replaces every character not allowed in file names on any desktop system
    // (control characters and " * / : < > ? \ |) by "_".
    static std::string StringToFilename(const std::string& fileName);
};

}  // namespace vexlo
