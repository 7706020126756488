/*
 * Replaces forbidden bytes one for one in a copy, so the length stays the same.
 */
#include "foundations/StringHelper.h"

#include <string_view>

namespace vexlo {

std::string StringHelper::StringToFilename(const std::string& fileName) {
    constexpr std::string_view invalid = "\"*/:<>?\\|";
    std::string out = fileName;
    // The cast keeps UTF-8 bytes above 127 from looking like control characters where char is
    // signed.
    for (char& c : out)
        if (static_cast<unsigned char>(c) < 32 || invalid.find(c) != std::string_view::npos) c = '_';
    return out;
}

}  // namespace vexlo
